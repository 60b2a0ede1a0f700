#include "phone/gdi/raster.h"

#include <gtest/gtest.h>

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

INSTANTIATE_TEST_SUITE_P(
    Lines, LinePixelsTest,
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

}  // namespace
}  // namespace phone::gdi
