#include "phone/gdi/raster.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace phone::gdi {

namespace {
// A cosmetic dashed pen draws 18 pixels and skips 6.
constexpr int kDash[] = {18, 6};

// Rounds n / d (n >= 0, d > 0) to the nearest integer, an exact half downward.
long round_div(long n, long d) { return (2 * n + d - 1) / (2 * d); }
}  // namespace

DashPattern dash_pattern() { return kDash; }

std::vector<RECT> pixel_spans(std::vector<Pixel> pixels) {
    auto by_row = [](const Pixel &a, const Pixel &b) { return std::tie(a.y, a.x) < std::tie(b.y, b.x); };
    std::sort(pixels.begin(), pixels.end(), by_row);
    pixels.erase(std::unique(pixels.begin(), pixels.end()), pixels.end());
    std::vector<RECT> rows;  // one pixel high
    for (const Pixel &p : pixels) {
        if (!rows.empty() && rows.back().top == p.y && rows.back().right == p.x)
            ++rows.back().right;
        else
            rows.push_back({p.x, p.y, p.x + 1, p.y + 1});
    }
    auto by_column = [](const RECT &a, const RECT &b) {
        return std::tie(a.left, a.right, a.top) < std::tie(b.left, b.right, b.top);
    };
    std::sort(rows.begin(), rows.end(), by_column);
    std::vector<RECT> out;
    for (const RECT &r : rows) {
        if (!out.empty() && out.back().left == r.left && out.back().right == r.right && out.back().bottom == r.top)
            out.back().bottom = r.bottom;
        else
            out.push_back(r);
    }
    return out;
}

std::vector<RECT> frame_spans(const RECT &r) {
    std::vector<RECT> out;
    // One pixel square, the polyline's points all coincide and it sets nothing.
    if (r.right <= r.left || r.bottom <= r.top || (r.right - r.left == 1 && r.bottom - r.top == 1)) return out;
    out.push_back({r.left, r.top, r.right, r.top + 1});
    if (r.bottom - r.top > 1) out.push_back({r.left, r.bottom - 1, r.right, r.bottom});
    if (r.bottom - r.top > 2) {
        out.push_back({r.left, r.top + 1, r.left + 1, r.bottom - 1});
        if (r.right - r.left > 1) out.push_back({r.right - 1, r.top + 1, r.right, r.bottom - 1});
    }
    return out;
}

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
