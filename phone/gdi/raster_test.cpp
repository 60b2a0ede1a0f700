#include "phone/gdi/raster.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

namespace phone::gdi {
namespace {

struct LineCase {
    const char *name;
    POINT from, to;
    std::vector<Pixel> pixels;
};
void PrintTo(const LineCase &c, std::ostream *os) { *os << c.name; }

class LinePixelsTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LinePixelsTest, SetsThePixelsUpToButNotIncludingTheEnd) {
    const LineCase &c = GetParam();
    LineRasterizer r;
    r.segment(c.from, c.to);
    EXPECT_EQ(r.pixels().on, c.pixels);
    EXPECT_TRUE(r.pixels().off.empty());
}

INSTANTIATE_TEST_SUITE_P(Lines, LinePixelsTest,
                         ::testing::Values(LineCase{"right", {2, 3}, {6, 3}, {{2, 3}, {3, 3}, {4, 3}, {5, 3}}},
                                           LineCase{"left", {6, 3}, {2, 3}, {{6, 3}, {5, 3}, {4, 3}, {3, 3}}},
                                           LineCase{"down", {1, 0}, {1, 3}, {{1, 0}, {1, 1}, {1, 2}}},
                                           LineCase{"up", {1, 3}, {1, 0}, {{1, 3}, {1, 2}, {1, 1}}},
                                           LineCase{"diagonal", {0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
                                           LineCase{"anti_diagonal", {3, 0}, {0, 3}, {{3, 0}, {2, 1}, {1, 2}}},
                                           LineCase{"shallow", {0, 0}, {4, 1}, {{0, 0}, {1, 0}, {2, 0}, {3, 1}}},
                                           LineCase{"steep", {0, 0}, {1, 4}, {{0, 0}, {0, 1}, {0, 2}, {1, 3}}},
                                           LineCase{"one_pixel", {5, 5}, {6, 5}, {{5, 5}}},
                                           LineCase{"empty", {5, 5}, {5, 5}, {}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(DashedLine, DashRunsOnAcrossTheSegmentsOfAPolyline) {
    // 18 on and 6 off: a 20-pixel side and a 10-pixel side share one pattern.
    LineRasterizer r(dash_pattern());
    r.segment({0, 0}, {20, 0});
    r.segment({20, 0}, {20, 10});
    std::vector<Pixel> on, off;
    for (int x = 0; x < 18; ++x) on.push_back({x, 0});
    off.push_back({18, 0});
    off.push_back({19, 0});
    for (int y = 0; y < 4; ++y) off.push_back({20, y});
    for (int y = 4; y < 10; ++y) on.push_back({20, y});
    EXPECT_EQ(r.pixels().on, on);
    EXPECT_EQ(r.pixels().off, off);
}

TEST(DashedLine, EveryPixelOfTheLineIsEitherOnOrOff) {
    LineRasterizer dashed(dash_pattern());
    LineRasterizer solid;
    for (LineRasterizer *r : {&dashed, &solid}) r->segment({0, 0}, {100, 37});
    EXPECT_EQ(dashed.pixels().on.size() + dashed.pixels().off.size(), solid.pixels().on.size());
    EXPECT_FALSE(dashed.pixels().off.empty());
}

using Box = std::array<LONG, 4>;  // left, top, right, bottom
std::vector<Box> boxes(const std::vector<RECT> &rects) {
    std::vector<Box> out;
    for (const RECT &r : rects) out.push_back({r.left, r.top, r.right, r.bottom});
    return out;
}

std::vector<Pixel> frame_pixels(POINT a, POINT b) {
    LineRasterizer r;
    const POINT corners[] = {a, {b.x, a.y}, b, {a.x, b.y}, a};
    for (int i = 1; i < 5; ++i) r.segment(corners[i - 1], corners[i]);
    return r.pixels().on;
}

TEST(PixelSpans, JoinRunsAlongRowsAndStackEqualRunsOfConsecutiveRows) {
    struct Case {
        const char *name;
        std::vector<Pixel> pixels;
        std::vector<Box> spans;
    };
    const Case cases[] = {
        {"frame", frame_pixels({0, 0}, {4, 3}), {{0, 1, 1, 3}, {0, 0, 5, 1}, {0, 3, 5, 4}, {4, 1, 5, 3}}},
        {"diagonal", {{0, 0}, {1, 1}, {2, 2}}, {{0, 0, 1, 1}, {1, 1, 2, 2}, {2, 2, 3, 3}}},
        {"filled block", {{3, 5}, {4, 5}, {3, 6}, {4, 6}}, {{3, 5, 5, 7}}},
        {"a pixel twice", {{7, 1}, {8, 1}, {7, 1}}, {{7, 1, 9, 2}}},
        {"rows of other widths", {{0, 0}, {1, 0}, {0, 1}}, {{0, 1, 1, 2}, {0, 0, 2, 1}}},
        {"nothing", {}, {}},
    };
    for (const Case &c : cases) EXPECT_EQ(boxes(pixel_spans(c.pixels)), c.spans) << c.name;
}

TEST(FrameSpans, SetThePixelsOfTheFramingPolylineEachOnce) {
    const RECT sizes[] = {{0, 0, 5, 4}, {2, 3, 3, 9}, {2, 3, 9, 4}, {0, 0, 2, 2},
                          {0, 0, 1, 1}, {1, 1, 3, 3}, {4, 4, 4, 8}};
    for (const RECT &r : sizes) {
        std::set<std::pair<int, int>> want, got;
        if (r.right > r.left && r.bottom > r.top)
            for (const Pixel &p : frame_pixels({r.left, r.top}, {r.right - 1, r.bottom - 1})) want.insert({p.x, p.y});
        std::size_t area = 0;
        for (const RECT &s : frame_spans(r)) {
            area += static_cast<std::size_t>((s.right - s.left) * (s.bottom - s.top));
            for (int y = s.top; y < s.bottom; ++y)
                for (int x = s.left; x < s.right; ++x) got.insert({x, y});
        }
        EXPECT_EQ(got, want) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        EXPECT_EQ(area, got.size()) << "no pixel twice";
    }
}

TEST(PixelSpans, CoverEveryPixelOfALineOnceAndNothingElse) {
    LineRasterizer r(dash_pattern());
    const POINT path[] = {{0, 0}, {60, 0}, {60, 25}, {5, 40}, {5, 2}};
    for (int i = 1; i < 5; ++i) r.segment(path[i - 1], path[i]);
    const std::vector<Pixel> &pixels = r.pixels().on;
    std::set<std::pair<int, int>> want, got;
    for (const Pixel &p : pixels) want.insert({p.x, p.y});
    std::size_t area = 0;
    for (const RECT &s : pixel_spans(pixels)) {
        area += static_cast<std::size_t>((s.right - s.left) * (s.bottom - s.top));
        for (int y = s.top; y < s.bottom; ++y)
            for (int x = s.left; x < s.right; ++x) got.insert({x, y});
    }
    EXPECT_EQ(got, want);
    EXPECT_EQ(area, want.size());  // no pixel covered twice
}

}  // namespace
}  // namespace phone::gdi
