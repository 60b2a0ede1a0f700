#include "phone/gdi/raster.h"

#include <cstdlib>

namespace phone::gdi {

namespace {
// A cosmetic dashed pen draws 18 pixels and skips 6.
constexpr int kDash[] = {18, 6};

// Rounds n / d (n >= 0, d > 0) to the nearest integer, an exact half downward.
long round_div(long n, long d) { return (2 * n + d - 1) / (2 * d); }
}  // namespace

DashPattern dash_pattern() { return kDash; }

void LineRasterizer::plot(int x, int y) {
    if (dash_.empty()) {
        out_.on.push_back({x, y});
        return;
    }
    if (dash_left_ < 0) {
        dash_index_ = 0;
        dash_left_ = dash_[0];
    }
    while (dash_left_ == 0) {
        dash_index_ = (dash_index_ + 1) % dash_.size();
        dash_left_ = dash_[dash_index_];
    }
    (dash_index_ % 2 == 0 ? out_.on : out_.off).push_back({x, y});
    --dash_left_;
}

void LineRasterizer::segment(POINT a, POINT b) {
    long dx = static_cast<long>(b.x) - a.x;
    long dy = static_cast<long>(b.y) - a.y;
    long adx = std::labs(dx), ady = std::labs(dy);
    if (adx == 0 && ady == 0) return;
    if (adx >= ady) {
        int step = dx > 0 ? 1 : -1;
        for (long i = 0; i < adx; ++i) {
            long y = a.y + (dy >= 0 ? round_div(i * ady, adx) : -round_div(i * ady, adx));
            plot(static_cast<int>(a.x + step * i), static_cast<int>(y));
        }
    } else {
        int step = dy > 0 ? 1 : -1;
        for (long i = 0; i < ady; ++i) {
            long x = a.x + (dx >= 0 ? round_div(i * adx, ady) : -round_div(i * adx, ady));
            plot(static_cast<int>(x), static_cast<int>(a.y + step * i));
        }
    }
}

}  // namespace phone::gdi
