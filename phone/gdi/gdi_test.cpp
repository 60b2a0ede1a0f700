#include "phone/gdi/engine.h"

#include <gtest/gtest.h>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "phone/gdi/surface.h"
#include "phone/kernel/utf.h"
#include "phone/testing/scratch_folder.h"

namespace phone::gdi {
namespace {

constexpr DWORD kAlarms = 0x100;
constexpr DWORD kSettings = 0x101;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kLink = RGB(0, 0x33, 0x99);

struct Box {
    int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;  // right, bottom exclusive
    bool empty() const { return left > right; }
};

// A white screen and a DC on it belonging to the alarm editor.
class GdiTest : public ::testing::Test {
protected:
    Config config;
    Engine gdi{config};
    Surface screen{80, 60};
    HDC dc = gdi.create_surface_dc(kAlarms, screen.get(), {0, 0}, {0, 0, 80, 60});

    ~GdiTest() override { gdi.release_dc(dc); }

    // Pixels that are no longer white, within a region.
    std::set<std::pair<int, int>> painted(RECT r = {0, 0, 80, 60}) const {
        std::set<std::pair<int, int>> out;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (screen.pixel(x, y) != kWhite) out.insert({x, y});
        return out;
    }
    Box ink(RECT r = {0, 0, 80, 60}) const {
        Box b;
        for (auto [x, y] : painted(r)) {
            b.left = std::min(b.left, x);
            b.top = std::min(b.top, y);
            b.right = std::max(b.right, x + 1);
            b.bottom = std::max(b.bottom, y + 1);
        }
        return b;
    }
    HFONT font(LONG height, LONG weight = FW_NORMAL, BYTE underline = 0, DWORD pid = kAlarms) {
        LOGFONTW lf{};
        lf.lfHeight = height;
        lf.lfWeight = weight;
        lf.lfUnderline = underline;
        std::memcpy(lf.lfFaceName, u"Tahoma", 7 * sizeof(WCHAR));
        return gdi.create_font(pid, &lf);
    }
    TEXTMETRICW metrics() {
        TEXTMETRICW tm{};
        EXPECT_TRUE(gdi.text_metrics(dc, &tm));
        return tm;
    }
};

// ---------------------------------------------------------------- objects per process

TEST_F(GdiTest, CountsEachProcesssLiveObjectsAndNotStockOnes) {
    const std::size_t alarms_before = gdi.object_count(kAlarms);  // the fixture's DC
    EXPECT_EQ(alarms_before, 1u);
    HPEN pen = gdi.create_pen(kAlarms, PS_SOLID, 1, kLink);
    HBRUSH brush = gdi.create_solid_brush(kAlarms, kLink);
    HFONT f = font(-16);
    HDC mem = gdi.create_compatible_dc(kSettings, nullptr);
    gdi.stock_object(BLACK_PEN);
    gdi.sys_colour_brush(COLOR_WINDOW | SYS_COLOR_INDEX_FLAG);
    EXPECT_EQ(gdi.object_count(kAlarms), alarms_before + 3);
    EXPECT_EQ(gdi.object_count(kSettings), 1u);
    EXPECT_EQ(gdi.object_count(0), 0u);

    EXPECT_TRUE(gdi.delete_object(pen));
    EXPECT_TRUE(gdi.delete_object(brush));
    EXPECT_TRUE(gdi.delete_object(f));
    EXPECT_TRUE(gdi.delete_dc(mem));
    EXPECT_EQ(gdi.object_count(kAlarms), alarms_before);
    EXPECT_EQ(gdi.object_count(kSettings), 0u);
    EXPECT_EQ(gdi.object_type(pen), 0u) << "a deleted pen's handle is dead";
}

TEST_F(GdiTest, ProcessExitFreesWhatItLeftAndNothingElse) {
    HPEN pen = gdi.create_pen(kSettings, PS_DASH, 1, kLink);
    HFONT f = font(-12, FW_BOLD, 0, kSettings);
    HDC mem = gdi.create_compatible_dc(kSettings, nullptr);
    gdi.select_object(mem, pen);
    HBRUSH mine = gdi.create_solid_brush(kAlarms, kLink);
    // The dying process's font is selected into another process's DC.
    gdi.select_object(dc, f);

    gdi.release_process(kSettings);
    EXPECT_EQ(gdi.object_count(kSettings), 0u);
    for (HGDIOBJ gone : {static_cast<HGDIOBJ>(pen), static_cast<HGDIOBJ>(f), static_cast<HGDIOBJ>(mem)})
        EXPECT_EQ(gdi.object_type(gone), 0u);
    EXPECT_EQ(gdi.object_type(mine), static_cast<DWORD>(OBJ_BRUSH));
    // The survivor's DC went back to the system font and still draws text.
    EXPECT_EQ(gdi.select_object(dc, gdi.stock_object(SYSTEM_FONT)), gdi.stock_object(SYSTEM_FONT));
    RECT r{0, 0, 80, 60};
    EXPECT_GT(gdi.draw_text(dc, u"x", -1, &r, 0), 0);
    gdi.delete_object(mine);
}

TEST_F(GdiTest, HandlesAreSmallDistinctValuesWithTheLowBitsClear) {
    std::set<std::uintptr_t> seen;
    std::vector<HGDIOBJ> made = {gdi.create_pen(kAlarms, PS_SOLID, 1, 0),
                                 gdi.create_solid_brush(kAlarms, 0),
                                 font(-12),
                                 gdi.create_compatible_dc(kAlarms, nullptr),
                                 gdi.stock_object(SYSTEM_FONT),
                                 gdi.stock_object(WHITE_BRUSH),
                                 dc};
    for (HGDIOBJ h : made) {
        auto v = reinterpret_cast<std::uintptr_t>(h);
        EXPECT_NE(v, 0u);
        EXPECT_LE(v, 0xFFFFFFFFu);
        EXPECT_EQ(v & 3u, 0u);
        EXPECT_TRUE(seen.insert(v).second);
    }
    gdi.release_process(kAlarms);
}

TEST_F(GdiTest, StockObjectsSurviveDeleteObject) {
    for (int i : {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH, WHITE_PEN, BLACK_PEN,
                  NULL_PEN, SYSTEM_FONT}) {
        HGDIOBJ h = gdi.stock_object(i);
        ASSERT_NE(h, nullptr) << i;
        EXPECT_TRUE(gdi.delete_object(h)) << i;
        EXPECT_NE(gdi.object_type(h), 0u) << i;
        EXPECT_EQ(gdi.stock_object(i), h) << i;
    }
    HBRUSH window = gdi.sys_colour_brush(COLOR_WINDOW | SYS_COLOR_INDEX_FLAG);
    EXPECT_TRUE(gdi.delete_object(window));
    EXPECT_EQ(gdi.object_type(window), static_cast<DWORD>(OBJ_BRUSH));
    EXPECT_EQ(gdi.stock_object(99), nullptr);
}

TEST_F(GdiTest, ObjectTypes) {
    HDC mem = gdi.create_compatible_dc(kAlarms, dc);
    HBITMAP bmp = gdi.create_bitmap_argb(kAlarms, 1, 1, {0xFF000000u});
    const std::pair<HGDIOBJ, DWORD> cases[] = {{gdi.create_pen(kAlarms, PS_SOLID, 1, 0), OBJ_PEN},
                                               {gdi.create_solid_brush(kAlarms, 0), OBJ_BRUSH},
                                               {font(-12), OBJ_FONT},
                                               {bmp, OBJ_BITMAP},
                                               {mem, OBJ_MEMDC},
                                               {dc, OBJ_DC},
                                               {reinterpret_cast<HGDIOBJ>(std::uintptr_t{0x7ffc}), 0}};
    for (auto [h, type] : cases) EXPECT_EQ(gdi.object_type(h), type);
    gdi.release_process(kAlarms);
}

// ---------------------------------------------------------------- selection

TEST_F(GdiTest, SelectObjectReturnsThePreviousObjectOfThatKind) {
    struct Kind {
        const char *name;
        HGDIOBJ stock_default;
        HGDIOBJ first, second;
    };
    const Kind kinds[] = {
        {"pen", gdi.stock_object(BLACK_PEN), gdi.create_pen(kAlarms, PS_SOLID, 1, kLink),
         gdi.create_pen(kAlarms, PS_DASH, 1, kLink)},
        {"brush", gdi.stock_object(WHITE_BRUSH), gdi.create_solid_brush(kAlarms, kLink), gdi.stock_object(BLACK_BRUSH)},
        {"font", gdi.stock_object(SYSTEM_FONT), font(-16), font(-16, FW_BOLD)},
    };
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(gdi.select_object(dc, k.first), k.stock_default);
        EXPECT_EQ(gdi.select_object(dc, k.second), k.first);
        EXPECT_EQ(gdi.select_object(dc, k.stock_default), k.second);
    }
    // Selecting a pen leaves the font alone.
    HFONT f = font(-12);
    gdi.select_object(dc, f);
    gdi.select_object(dc, gdi.create_pen(kAlarms, PS_SOLID, 2, 0));
    EXPECT_EQ(gdi.select_object(dc, gdi.stock_object(SYSTEM_FONT)), f);
    EXPECT_EQ(gdi.select_object(dc, reinterpret_cast<HGDIOBJ>(std::uintptr_t{0x7ffc})), nullptr);
}

TEST_F(GdiTest, ASelectedObjectCannotBeDeleted) {
    HPEN pen = gdi.create_pen(kAlarms, PS_DASH, 1, kLink);
    HGDIOBJ old = gdi.select_object(dc, pen);
    EXPECT_FALSE(gdi.delete_object(pen));
    EXPECT_EQ(gdi.object_type(pen), static_cast<DWORD>(OBJ_PEN));
    gdi.select_object(dc, old);
    EXPECT_TRUE(gdi.delete_object(pen));
}

TEST_F(GdiTest, DeletingADcReleasesWhatWasSelectedIntoIt) {
    HDC mem = gdi.create_compatible_dc(kAlarms, nullptr);
    HFONT f = font(-12);
    gdi.select_object(mem, f);
    EXPECT_FALSE(gdi.delete_object(f));
    EXPECT_TRUE(gdi.delete_dc(mem));
    EXPECT_TRUE(gdi.delete_object(f));
    EXPECT_FALSE(gdi.delete_dc(dc)) << "a window's DC is released, not deleted";
}

TEST_F(GdiTest, ABitmapGoesIntoOneMemoryDcAtATime) {
    HDC a = gdi.create_compatible_dc(kAlarms, nullptr);
    HDC b = gdi.create_compatible_dc(kAlarms, nullptr);
    HBITMAP bmp = gdi.create_bitmap_argb(kAlarms, 2, 2, std::vector<std::uint32_t>(4, 0xFFFFFFFFu));
    HGDIOBJ one_pixel = gdi.select_object(a, bmp);
    EXPECT_EQ(gdi.object_type(one_pixel), static_cast<DWORD>(OBJ_BITMAP));
    EXPECT_EQ(gdi.select_object(b, bmp), nullptr);
    EXPECT_EQ(gdi.select_object(dc, bmp), nullptr) << "a window's DC takes no bitmap";
    gdi.select_object(a, one_pixel);
    EXPECT_NE(gdi.select_object(b, bmp), nullptr);
    gdi.release_process(kAlarms);
}

// ---------------------------------------------------------------- object records

TEST_F(GdiTest, GetObjectOfAFontRoundTripsItsLogfont) {
    LOGFONTW lf{};
    lf.lfHeight = -16;
    lf.lfWidth = 7;
    lf.lfEscapement = 1;
    lf.lfOrientation = 2;
    lf.lfWeight = FW_BOLD;
    lf.lfItalic = 1;
    lf.lfUnderline = 1;
    lf.lfStrikeOut = 1;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = 3;
    lf.lfClipPrecision = 2;
    lf.lfQuality = CLEARTYPE_QUALITY;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    std::memcpy(lf.lfFaceName, u"Nina", 5 * sizeof(WCHAR));
    lf.lfFaceName[LF_FACESIZE - 1] = u'z';  // bytes after the name come back too
    HFONT f = gdi.create_font(kAlarms, &lf);

    EXPECT_EQ(gdi.get_object(f, 0, nullptr), 92);
    LOGFONTW back;
    std::memset(&back, 0xAB, sizeof back);
    ASSERT_EQ(gdi.get_object(f, sizeof back, &back), 92);
    EXPECT_EQ(std::memcmp(&back, &lf, sizeof lf), 0);

    // A short buffer takes the start of the record: here all but the face name.
    LOGFONTW part;
    std::memset(&part, 0, sizeof part);
    EXPECT_EQ(gdi.get_object(f, 28, &part), 28);
    EXPECT_EQ(part.lfHeight, -16);
    EXPECT_EQ(part.lfPitchAndFamily, VARIABLE_PITCH | FF_SWISS);
    EXPECT_EQ(part.lfFaceName[0], 0) << "beyond the 28 bytes asked for";
    gdi.delete_object(f);
}

TEST_F(GdiTest, TheSystemFontIsNinaAtNinePoints) {
    struct DpiCase {
        int dpi;
        LONG height;
    };
    for (DpiCase c : {DpiCase{96, -12}, DpiCase{131, -16}, DpiCase{192, -24}}) {
        Config cfg;
        cfg.dpi = c.dpi;
        Engine e(cfg);
        LOGFONTW lf{};
        ASSERT_EQ(e.get_object(e.stock_object(SYSTEM_FONT), sizeof lf, &lf), 92);
        EXPECT_EQ(lf.lfHeight, c.height) << c.dpi;
        EXPECT_EQ(lf.lfWeight, FW_NORMAL);
        EXPECT_EQ(lf.lfUnderline, 0);
        EXPECT_EQ(std::u16string(lf.lfFaceName), u"Nina");
        HDC mem = e.create_compatible_dc(kAlarms, nullptr);
        EXPECT_EQ(e.device_caps(mem, LOGPIXELSY), c.dpi);
        EXPECT_EQ(e.device_caps(mem, LOGPIXELSX), c.dpi);
        e.delete_dc(mem);
    }
}

TEST_F(GdiTest, DeviceCapsComeFromTheScreen) {
    config.screen_width = 320;
    config.screen_height = 240;
    EXPECT_EQ(gdi.device_caps(dc, HORZRES), 320);
    EXPECT_EQ(gdi.device_caps(dc, VERTRES), 240);
    EXPECT_EQ(gdi.device_caps(dc, BITSPIXEL), 16);
    EXPECT_EQ(gdi.device_caps(nullptr, LOGPIXELSY), 0);
}

TEST_F(GdiTest, GetObjectOfPensBrushesAndBitmaps) {
    LOGPEN pen{};
    ASSERT_EQ(gdi.get_object(gdi.create_pen(kAlarms, PS_DASH, 1, kLink), sizeof pen, &pen), (int)sizeof pen);
    EXPECT_EQ(pen.lopnStyle, static_cast<UINT>(PS_DASH));
    EXPECT_EQ(pen.lopnWidth.x, 1);
    EXPECT_EQ(pen.lopnColor, kLink);
    // A dashed pen wider than one pixel comes out solid.
    ASSERT_EQ(gdi.get_object(gdi.create_pen(kAlarms, PS_DASH, 3, kLink), sizeof pen, &pen), (int)sizeof pen);
    EXPECT_EQ(pen.lopnStyle, static_cast<UINT>(PS_SOLID));
    EXPECT_EQ(gdi.create_pen(kAlarms, 2 /* PS_DOT */, 1, kLink), nullptr);

    LOGBRUSH brush{};
    ASSERT_EQ(gdi.get_object(gdi.create_solid_brush(kAlarms, kLink), sizeof brush, &brush), (int)sizeof brush);
    EXPECT_EQ(brush.lbColor, kLink);

    BITMAP bm{};
    HBITMAP bmp = gdi.create_bitmap_argb(kAlarms, 3, 2, std::vector<std::uint32_t>(6, 0xFF000000u));
    ASSERT_EQ(gdi.get_object(bmp, sizeof bm, &bm), (int)sizeof bm);
    EXPECT_EQ(bm.bmWidth, 3);
    EXPECT_EQ(bm.bmHeight, 2);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    EXPECT_EQ(gdi.get_object(dc, sizeof bm, &bm), 0);
    gdi.release_process(kAlarms);
}

// ---------------------------------------------------------------- lines

class FrameTest : public GdiTest {
protected:
    static constexpr RECT kItem{10, 8, 50, 30};
    // The polyline of a focused link: along the inside edge of the item rectangle.
    void draw_frame(int style, int bk_mode) {
        HPEN pen = gdi.create_pen(kAlarms, style, 1, kLink);
        HGDIOBJ old = gdi.select_object(dc, pen);
        gdi.set_bk_mode(dc, bk_mode);
        gdi.set_bk_colour(dc, RGB(255, 0, 0));
        const POINT pts[5] = {{kItem.left, kItem.top},
                              {kItem.right - 1, kItem.top},
                              {kItem.right - 1, kItem.bottom - 1},
                              {kItem.left, kItem.bottom - 1},
                              {kItem.left, kItem.top}};
        EXPECT_TRUE(gdi.polyline(dc, pts, 5));
        gdi.select_object(dc, old);
        EXPECT_TRUE(gdi.delete_object(pen));
    }
    static bool on_frame(int x, int y) {
        bool in = x >= kItem.left && x < kItem.right && y >= kItem.top && y < kItem.bottom;
        return in && (x == kItem.left || x == kItem.right - 1 || y == kItem.top || y == kItem.bottom - 1);
    }
    static int frame_pixels() { return 2 * (kItem.right - kItem.left) + 2 * (kItem.bottom - kItem.top) - 4; }
};

TEST_F(FrameTest, DashedFrameLiesOnTheInsideEdge) {
    draw_frame(PS_DASH, TRANSPARENT);
    auto px = painted();
    ASSERT_FALSE(px.empty());
    bool right = false, bottom = false, left = false, top = false;
    for (auto [x, y] : px) {
        EXPECT_TRUE(on_frame(x, y)) << x << "," << y;
        EXPECT_EQ(screen.pixel(x, y), kLink) << x << "," << y;
        right |= x == kItem.right - 1;
        bottom |= y == kItem.bottom - 1;
        left |= x == kItem.left;
        top |= y == kItem.top;
    }
    EXPECT_TRUE(right && bottom && left && top) << "every side has dashes";
    EXPECT_LT(static_cast<int>(px.size()), frame_pixels()) << "a dashed frame has gaps";
    for (int y = 0; y < 60; ++y) EXPECT_EQ(screen.pixel(kItem.right, y), kWhite) << "right edge is outside";
    for (int x = 0; x < 80; ++x) EXPECT_EQ(screen.pixel(x, kItem.bottom), kWhite) << "bottom edge is outside";
}

TEST_F(FrameTest, SolidFrameSetsEveryPixelOfTheInsideEdgeOnce) {
    draw_frame(PS_SOLID, TRANSPARENT);
    auto px = painted();
    EXPECT_EQ(static_cast<int>(px.size()), frame_pixels());
    for (auto [x, y] : px) EXPECT_TRUE(on_frame(x, y)) << x << "," << y;
}

TEST_F(FrameTest, OpaqueBackgroundFillsTheGapsOfADash) {
    draw_frame(PS_DASH, OPAQUE);
    auto px = painted();
    EXPECT_EQ(static_cast<int>(px.size()), frame_pixels());
    int gaps = 0;
    for (auto [x, y] : px) {
        COLORREF c = screen.pixel(x, y);
        EXPECT_TRUE(c == kLink || c == RGB(255, 0, 0)) << x << "," << y;
        gaps += c == RGB(255, 0, 0);
    }
    EXPECT_GT(gaps, 0);
}

TEST_F(GdiTest, NullPenDrawsNothing) {
    gdi.select_object(dc, gdi.stock_object(NULL_PEN));
    const POINT pts[2] = {{0, 5}, {40, 5}};
    EXPECT_TRUE(gdi.polyline(dc, pts, 2));
    EXPECT_TRUE(painted().empty());
}

TEST_F(GdiTest, LineToDrawsFromTheCurrentPositionAndMovesIt) {
    POINT was{-1, -1};
    gdi.move_to(dc, 3, 4, nullptr);
    EXPECT_TRUE(gdi.line_to(dc, 7, 4));
    EXPECT_TRUE(gdi.line_to(dc, 7, 6));
    gdi.move_to(dc, 0, 0, &was);
    EXPECT_EQ(was.x, 7);
    EXPECT_EQ(was.y, 6);
    std::set<std::pair<int, int>> expected = {{3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4}, {7, 5}};
    EXPECT_EQ(painted(), expected);
}

TEST_F(GdiTest, RectangleFramesWithThePenAndFillsWithTheBrush) {
    HBRUSH red = gdi.create_solid_brush(kAlarms, RGB(255, 0, 0));
    gdi.select_object(dc, red);
    EXPECT_TRUE(gdi.rectangle(dc, 2, 2, 6, 5));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bool inside = x >= 2 && x < 6 && y >= 2 && y < 5;
            bool edge = inside && (x == 2 || x == 5 || y == 2 || y == 4);
            COLORREF want = !inside ? kWhite : edge ? RGB(0, 0, 0) : RGB(255, 0, 0);
            EXPECT_EQ(screen.pixel(x, y), want) << x << "," << y;
        }
    // Without a pen the filled area is one pixel narrower and lower.
    gdi.select_object(dc, gdi.stock_object(NULL_PEN));
    EXPECT_TRUE(gdi.rectangle(dc, 20, 20, 24, 23));
    Box b = ink({16, 16, 30, 30});
    EXPECT_EQ(b.left, 20);
    EXPECT_EQ(b.top, 20);
    EXPECT_EQ(b.right, 23);
    EXPECT_EQ(b.bottom, 22);
    gdi.select_object(dc, gdi.stock_object(WHITE_BRUSH));
    gdi.delete_object(red);
}

TEST_F(GdiTest, FillRectCoversTheRectangleWithoutItsRightAndBottomEdges) {
    RECT r{5, 6, 9, 8};
    EXPECT_TRUE(gdi.fill_rect(dc, &r, static_cast<HBRUSH>(gdi.stock_object(BLACK_BRUSH))));
    Box b = ink();
    EXPECT_EQ(b.left, 5);
    EXPECT_EQ(b.top, 6);
    EXPECT_EQ(b.right, 9);
    EXPECT_EQ(b.bottom, 8);
    EXPECT_EQ(painted().size(), 8u);
    EXPECT_FALSE(gdi.fill_rect(dc, &r, reinterpret_cast<HBRUSH>(std::uintptr_t{0x7ffc})));
}

// ---------------------------------------------------------------- surface DCs

TEST_F(GdiTest, SurfaceDcDrawsAtItsOriginAndOnlyInsideItsClip) {
    HDC child = gdi.create_surface_dc(kAlarms, screen.get(), {20, 10}, {20, 10, 30, 15});
    RECT all{-5, -5, 100, 100};
    gdi.fill_rect(child, &all, static_cast<HBRUSH>(gdi.stock_object(BLACK_BRUSH)));
    Box b = ink();
    EXPECT_EQ(b.left, 20);
    EXPECT_EQ(b.top, 10);
    EXPECT_EQ(b.right, 30);
    EXPECT_EQ(b.bottom, 15);
    EXPECT_EQ(gdi.get_pixel(child, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(gdi.get_pixel(child, 10, 0), CLR_INVALID) << "outside the clip";
    EXPECT_EQ(gdi.object_count(kAlarms), 2u);
    gdi.release_dc(child);
    gdi.release_dc(child);  // a second release is harmless
    EXPECT_EQ(gdi.object_count(kAlarms), 1u);
}

TEST_F(GdiTest, MemoryDcDrawsIntoItsBitmap) {
    HDC mem = gdi.create_compatible_dc(kAlarms, dc);
    HBITMAP bmp = gdi.create_bitmap_argb(kAlarms, 4, 4, std::vector<std::uint32_t>(16, 0xFFFFFFFFu));
    HGDIOBJ old = gdi.select_object(mem, bmp);
    RECT r{1, 1, 3, 3};
    gdi.fill_rect(mem, &r, static_cast<HBRUSH>(gdi.stock_object(BLACK_BRUSH)));
    EXPECT_EQ(gdi.get_pixel(mem, 1, 1), RGB(0, 0, 0));
    EXPECT_EQ(gdi.get_pixel(mem, 0, 0), kWhite);
    EXPECT_EQ(gdi.get_pixel(mem, 4, 0), CLR_INVALID);
    gdi.select_object(mem, old);
    gdi.delete_dc(mem);

    gdi.draw_bitmap(dc, 10, 20, bmp);
    EXPECT_EQ(screen.pixel(11, 21), RGB(0, 0, 0));
    EXPECT_EQ(screen.pixel(10, 20), kWhite);
    EXPECT_EQ(painted().size(), 4u);
    EXPECT_TRUE(gdi.delete_object(bmp));
}

TEST_F(GdiTest, ImagesBlendByAlphaAndRejectAWrongPixelCount) {
    // Premultiplied: opaque blue, half-transparent black, fully transparent.
    HICON icon = gdi.create_icon_argb(kAlarms, 3, 1, {0xFF0000FFu, 0x80000000u, 0x00000000u});
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(gdi.icon_size(icon).cx, 3);
    EXPECT_TRUE(gdi.draw_icon(dc, 0, 0, icon));
    EXPECT_EQ(screen.pixel(0, 0), RGB(0, 0, 255));
    COLORREF half = screen.pixel(1, 0);
    EXPECT_NEAR(GetRValue(half), 127, 2);
    EXPECT_EQ(screen.pixel(2, 0), kWhite);
    EXPECT_EQ(gdi.icon_count(kAlarms), 1u);
    EXPECT_EQ(gdi.object_count(kAlarms), 1u) << "icons are not GDI objects";
    EXPECT_TRUE(gdi.destroy_icon(icon));
    EXPECT_EQ(gdi.icon_count(kAlarms), 0u);

    EXPECT_EQ(gdi.create_bitmap_argb(kAlarms, 2, 2, {1, 2, 3}), nullptr);
    EXPECT_EQ(gdi.create_icon_argb(kAlarms, 0, 0, {}), nullptr);
}

// ---------------------------------------------------------------- text

TEST_F(GdiTest, TextMetricsAgreeWithExtents) {
    gdi.select_object(dc, font(-16));
    TEXTMETRICW tm = metrics();
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_GE(tm.tmHeight, 16);
    EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 16);
    EXPECT_GT(tm.tmAveCharWidth, 0);
    EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
    SIZE one{}, two{};
    ASSERT_TRUE(gdi.text_extent(dc, u"Alarm", 5, &one));
    ASSERT_TRUE(gdi.text_extent(dc, u"AlarmAlarm", 10, &two));
    EXPECT_EQ(one.cy, tm.tmHeight);
    EXPECT_GT(one.cx, 0);
    EXPECT_NEAR(two.cx, 2 * one.cx, 1);

    HFONT bold = font(-16, FW_BOLD);
    gdi.select_object(dc, bold);
    SIZE wide{};
    gdi.text_extent(dc, u"Alarm", 5, &wide);
    EXPECT_GT(wide.cx, one.cx) << "bold is wider";
    EXPECT_EQ(metrics().tmWeight, FW_BOLD);
}

TEST_F(GdiTest, TextMetricsWidthsAreThoseOfTheCharactersLaidOut) {
    // The face's advances, read without laying anything out, are the widths of x (the
    // average) and of the widest of W, M, @ and an em dash, each measured as a line.
    const std::pair<const char16_t *, const char *> faces[] = {
        {u"Tahoma", "Tahoma"}, {u"Nina", "Nina"}, {u"MS Gothic", "MS Gothic"}, {u"DejaVu Serif", "DejaVu Serif"}};
    for (auto [face, name] : faces)
        for (LONG weight : {FW_NORMAL, FW_BOLD})
            for (BYTE italic : {0, 1})
                for (LONG height : {-7, -11, -13, -16, -23, -40, 15, 0}) {
                    LOGFONTW lf{};
                    lf.lfHeight = height;
                    lf.lfWeight = weight;
                    lf.lfItalic = italic;
                    std::copy_n(face, std::char_traits<char16_t>::length(face), lf.lfFaceName);
                    HGDIOBJ old = gdi.select_object(dc, gdi.create_font(kAlarms, &lf));
                    TEXTMETRICW tm = metrics();
                    auto width = [&](const char16_t *line) {
                        SIZE size{};
                        EXPECT_TRUE(gdi.text_extent(dc, line, 1, &size));
                        return size.cx;
                    };
                    SCOPED_TRACE(::testing::Message() << name << ", weight " << weight << ", italic " << int(italic)
                                                      << ", height " << height);
                    EXPECT_EQ(tm.tmAveCharWidth, width(u"x"));
                    EXPECT_EQ(tm.tmMaxCharWidth, std::max({width(u"W"), width(u"M"), width(u"@"), width(u"\u2014")}));
                    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
                    gdi.delete_object(gdi.select_object(dc, old));
                }
}

TEST_F(GdiTest, NinaIsNarrowEnoughForTheDialogsLaidOutInIt) {
    // Dialog templates 126 units wide are made for the screen's 240 pixels at 131 dpi.
    LOGFONTW lf{};
    lf.lfHeight = -(10 * 131 + 36) / 72;
    std::memcpy(lf.lfFaceName, u"Nina", 5 * sizeof(WCHAR));
    gdi.select_object(dc, gdi.create_font(kAlarms, &lf));
    SIZE letters{};
    ASSERT_TRUE(gdi.text_extent(dc, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters));
    int base_x = (letters.cx / 26 + 1) / 2;
    EXPECT_LE(126 * base_x / 4, 240);
    EXPECT_GE(126 * base_x / 4, 200) << "and not so narrow that the text cannot be read";
}

TEST_F(GdiTest, PositiveHeightIsTheCellHeight) {
    gdi.select_object(dc, font(20));
    EXPECT_NEAR(metrics().tmHeight, 20, 1);
}

struct AlignCase {
    const char *name;
    UINT format;
    int dx_num, dx_den;  // horizontal offset as a fraction of the free width
    bool vertical;       // offset vertically by half the free height
};
void PrintTo(const AlignCase &c, std::ostream *os) { *os << c.name; }

class DrawTextAlignTest : public GdiTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(DrawTextAlignTest, PlacesTheLineInsideTheRectangle) {
    const AlignCase &c = GetParam();
    gdi.select_object(dc, font(-12));
    gdi.set_bk_mode(dc, TRANSPARENT);
    const std::u16string text = u"Help";
    SIZE ext{};
    gdi.text_extent(dc, text.c_str(), static_cast<int>(text.size()), &ext);
    const RECT box{4, 6, 74, 50};

    RECT r = box;
    gdi.draw_text(dc, text.c_str(), -1, &r, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    Box reference = ink();
    ASSERT_FALSE(reference.empty());
    screen.clear(kWhite);

    r = box;
    int result = gdi.draw_text(dc, text.c_str(), -1, &r, c.format | DT_SINGLELINE | DT_NOPREFIX);
    Box placed = ink();
    int free_w = box.right - box.left - ext.cx;
    int free_h = box.bottom - box.top - ext.cy;
    int dx = free_w * c.dx_num / c.dx_den;
    int dy = c.vertical ? free_h / 2 : 0;
    EXPECT_EQ(placed.left, reference.left + dx);
    EXPECT_EQ(placed.right, reference.right + dx);
    EXPECT_EQ(placed.top, reference.top + dy);
    EXPECT_EQ(placed.bottom, reference.bottom + dy);
    // With DT_VCENTER the result is where the text ends below the top.
    EXPECT_EQ(result, dy + ext.cy);
}

INSTANTIATE_TEST_SUITE_P(Alignments, DrawTextAlignTest,
                         ::testing::Values(AlignCase{"center", DT_CENTER, 1, 2, false},
                                           AlignCase{"right", DT_RIGHT, 1, 1, false},
                                           AlignCase{"vcenter", DT_VCENTER, 0, 1, true},
                                           AlignCase{"link", DT_CENTER | DT_VCENTER | DT_EXPANDTABS, 1, 2, true}),
                         [](const auto &info) { return std::string(info.param.name); });

struct CalcCase {
    const char *name;
    std::u16string text;
    UINT format;
    int width;
    int lines;
};
void PrintTo(const CalcCase &c, std::ostream *os) { *os << c.name; }

class DrawTextCalcTest : public GdiTest, public ::testing::WithParamInterface<CalcCase> {};

TEST_P(DrawTextCalcTest, FitsTheRectangleToTheTextAndDrawsNothing) {
    const CalcCase &c = GetParam();
    gdi.select_object(dc, font(-12));
    TEXTMETRICW tm = metrics();
    RECT r{3, 5, 3 + c.width, 5 + 200};
    int h = gdi.draw_text(dc, c.text.c_str(), static_cast<int>(c.text.size()), &r, c.format | DT_CALCRECT);
    EXPECT_EQ(h, c.lines * tm.tmHeight);
    EXPECT_EQ(r.left, 3);
    EXPECT_EQ(r.top, 5);
    EXPECT_EQ(r.bottom, 5 + c.lines * tm.tmHeight);
    EXPECT_TRUE(painted().empty());
    if (c.lines == 1) {
        SIZE ext{};
        gdi.text_extent(dc, c.text.c_str(), static_cast<int>(c.text.size()), &ext);
        EXPECT_EQ(r.right, 3 + ext.cx);
    } else if (c.lines == 0) {
        EXPECT_EQ(r.right, 3);
    } else {
        EXPECT_LE(r.right, 3 + c.width);
        EXPECT_GT(r.right, 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, DrawTextCalcTest,
                         ::testing::Values(CalcCase{"single", u"Alarms", DT_SINGLELINE, 70, 1},
                                           CalcCase{"single_wider_than_box", u"Alarms management", DT_SINGLELINE, 10,
                                                    1},
                                           CalcCase{"two_paragraphs", u"Help\r\nsupport", 0, 70, 2},
                                           CalcCase{"empty", u"", DT_SINGLELINE, 70, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(GdiTest, CalcRectOfWrappedTextTakesTheWidestLine) {
    gdi.select_object(dc, font(-12));
    SIZE both{}, first{}, second{};
    gdi.text_extent(dc, u"Alarms management", 17, &both);
    gdi.text_extent(dc, u"Alarms", 6, &first);
    gdi.text_extent(dc, u"management", 10, &second);
    // One pixel too narrow for both words on one line.
    RECT r{3, 5, 3 + both.cx - 1, 500};
    int h = gdi.draw_text(dc, u"Alarms management", -1, &r, DT_WORDBREAK | DT_CENTER | DT_CALCRECT);
    EXPECT_EQ(h, 2 * both.cy);
    EXPECT_EQ(r.bottom, 5 + 2 * both.cy);
    EXPECT_EQ(r.right, 3 + std::max(first.cx, second.cx));
    r = {3, 5, 3 + both.cx, 500};
    EXPECT_EQ(gdi.draw_text(dc, u"Alarms management", -1, &r, DT_WORDBREAK | DT_CALCRECT), both.cy);
}

TEST_F(GdiTest, CalcRectWidensTheBoxForAWordLongerThanIt) {
    gdi.select_object(dc, font(-12));
    SIZE ext{};
    gdi.text_extent(dc, u"Management", 10, &ext);
    RECT r{0, 0, 10, 100};
    gdi.draw_text(dc, u"Management", -1, &r, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(r.right, ext.cx);
}

// Ink below the baseline, in the rows of the descent.
int ink_below_baseline(const Surface &s, int top, const TEXTMETRICW &tm, int width) {
    int n = 0;
    for (int y = top + tm.tmAscent; y < top + tm.tmHeight; ++y)
        for (int x = 0; x < width; ++x) n += s.pixel(x, y) != RGB(255, 255, 255);
    return n;
}

TEST_F(GdiTest, UnderlinedFontDrawsALineUnderTheBaseline) {
    // "nnn" has nothing below its baseline of its own.
    for (BYTE underline : {0, 1}) {
        SCOPED_TRACE(underline);
        screen.clear(kWhite);
        HFONT f = font(-16, FW_NORMAL, underline);
        HGDIOBJ old = gdi.select_object(dc, f);
        TEXTMETRICW tm = metrics();
        RECT r{0, 0, 80, 60};
        gdi.draw_text(dc, u"nnn", -1, &r, DT_SINGLELINE | DT_NOPREFIX);
        EXPECT_FALSE(painted().empty());
        int below = ink_below_baseline(screen, 0, tm, 80);
        if (underline)
            EXPECT_GT(below, 10);
        else
            EXPECT_EQ(below, 0);
        gdi.select_object(dc, old);
        gdi.delete_object(f);
    }
}

TEST_F(GdiTest, AmpersandUnderlinesTheNextCharacterUnlessNoPrefix) {
    gdi.select_object(dc, font(-16));
    TEXTMETRICW tm = metrics();
    RECT r{0, 0, 80, 60};
    gdi.draw_text(dc, u"&nn", -1, &r, DT_SINGLELINE);
    EXPECT_GT(ink_below_baseline(screen, 0, tm, 80), 0);

    RECT a{0, 0, 80, 60}, b{0, 0, 80, 60}, c{0, 0, 80, 60};
    gdi.draw_text(dc, u"&nn", -1, &a, DT_SINGLELINE | DT_CALCRECT);
    gdi.draw_text(dc, u"nn", -1, &b, DT_SINGLELINE | DT_CALCRECT);
    gdi.draw_text(dc, u"&nn", -1, &c, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    EXPECT_EQ(a.right, b.right);
    EXPECT_GT(c.right, b.right);
}

TEST_F(GdiTest, OpaqueModeFillsTheTextBackground) {
    gdi.select_object(dc, font(-12));
    gdi.set_bk_colour(dc, RGB(255, 0, 0));
    SIZE ext{};
    gdi.text_extent(dc, u"Hi", 2, &ext);
    for (int mode : {TRANSPARENT, OPAQUE}) {
        SCOPED_TRACE(mode);
        screen.clear(kWhite);
        EXPECT_NE(gdi.set_bk_mode(dc, mode), 0);
        EXPECT_EQ(gdi.bk_mode(dc), mode);
        EXPECT_TRUE(gdi.ext_text_out(dc, 5, 5, 0, nullptr, u"Hi", 2, nullptr));
        int red = 0;
        for (auto [x, y] : painted()) red += screen.pixel(x, y) == RGB(255, 0, 0);
        if (mode == OPAQUE) {
            EXPECT_GT(red, ext.cx * ext.cy / 2);
            Box b = ink();
            EXPECT_EQ(b.left, 5);
            EXPECT_EQ(b.top, 5);
            EXPECT_EQ(b.right, 5 + ext.cx);
            EXPECT_EQ(b.bottom, 5 + ext.cy);
        } else {
            EXPECT_EQ(red, 0);
        }
    }
}

// A pictograph that no text face has (an alarm clock, a bell, a sunrise) comes from the
// colour emoji face, not as the box of hex digits that stands for a missing glyph, which
// is drawn in the text colour. One DejaVu has (a smiling face) keeps DejaVu's.
TEST_F(GdiTest, AnEmojiDrawsInColour) {
    gdi.select_object(dc, font(-24));
    gdi.set_bk_mode(dc, TRANSPARENT);
    gdi.set_text_colour(dc, RGB(0, 0, 0));
    for (std::u16string emoji : {u"\u23F0", u"\U0001F514", u"\U0001F305"}) {
        SCOPED_TRACE(to_utf8(emoji));
        screen.clear(kWhite);
        ASSERT_TRUE(gdi.ext_text_out(dc, 5, 5, 0, nullptr, emoji.c_str(), static_cast<int>(emoji.size()), nullptr));
        int coloured = 0;
        for (auto [x, y] : painted()) {
            COLORREF c = screen.pixel(x, y);
            int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
            coloured += std::max({r, g, b}) - std::min({r, g, b}) > 80;
        }
        EXPECT_GT(coloured, 40) << "the emoji is drawn from a colour face";
        // Its bitmaps are scaled to the font's size, not drawn at the size they are stored in.
        Box b = ink();
        EXPECT_LE(b.bottom - b.top, 30);
        EXPECT_LE(b.right - b.left, 32);
    }
}

TEST_F(GdiTest, ExtTextOutPlacesCharactersAtTheGivenAdvancesAndFillsAnOpaqueRectangle) {
    gdi.select_object(dc, font(-12));
    gdi.set_bk_mode(dc, TRANSPARENT);
    gdi.set_bk_colour(dc, RGB(255, 0, 0));
    const int dx[] = {30, 30};
    RECT r{0, 40, 10, 50};
    EXPECT_TRUE(gdi.ext_text_out(dc, 2, 2, ETO_OPAQUE, &r, u"ll", 2, dx));
    // Two narrow strokes 30 pixels apart, and the rectangle in the background colour.
    Box first = ink({0, 0, 30, 30}), second = ink({30, 0, 80, 30});
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second.left - first.left, 30);
    EXPECT_EQ(screen.pixel(0, 40), RGB(255, 0, 0));
    EXPECT_EQ(screen.pixel(9, 49), RGB(255, 0, 0));
    EXPECT_EQ(screen.pixel(10, 49), kWhite);
}

TEST_F(GdiTest, TextIsClippedToTheRectangleUnlessNoClip) {
    gdi.select_object(dc, font(-16));
    gdi.set_bk_mode(dc, TRANSPARENT);
    for (UINT noclip : {0u, static_cast<UINT>(DT_NOCLIP)}) {
        screen.clear(kWhite);
        RECT r{10, 10, 20, 30};
        gdi.draw_text(dc, u"Management", -1, &r, DT_SINGLELINE | noclip);
        Box b = ink();
        if (noclip)
            EXPECT_GT(b.right, 20);
        else
            EXPECT_LE(b.right, 20);
    }
}

// A line drawn again where it was drawn before keeps the pixels it gave then, and on other
// pixels comes out as a line drawn there for the first time.
TEST_F(GdiTest, TextDrawnAgainComesOutAsDrawnAfreshOnWhateverLiesUnderIt) {
    constexpr COLORREF kGrey = RGB(200, 210, 220);
    auto pixels = [](const Surface &s) {
        std::vector<COLORREF> out;
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x) out.push_back(s.pixel(x, y));
        return out;
    };
    auto draw = [](Engine &engine, HDC into, HFONT f) {
        engine.select_object(into, f);
        engine.set_bk_mode(into, TRANSPARENT);
        engine.set_text_colour(into, kLink);
        RECT r{4, 4, 70, 30};
        engine.draw_text(into, u"Wake up", -1, &r, DT_SINGLELINE | DT_VCENTER);
    };
    const RECT bar{0, 15, 80, 17};
    auto fresh_on = [&](COLORREF under, bool with_bar) {
        Engine engine{config};
        Surface s{80, 60, under};
        HDC into = engine.create_surface_dc(kAlarms, s.get(), {0, 0}, {0, 0, 80, 60});
        LOGFONTW lf{};
        lf.lfHeight = -16;
        lf.lfWeight = FW_NORMAL;
        std::memcpy(lf.lfFaceName, u"Tahoma", 7 * sizeof(WCHAR));
        HFONT f = engine.create_font(kAlarms, &lf);
        if (with_bar) engine.fill_rect(into, &bar, engine.sys_colour_brush(COLOR_WINDOWTEXT | SYS_COLOR_INDEX_FLAG));
        draw(engine, into, f);
        engine.release_dc(into);
        engine.delete_object(f);
        return pixels(s);
    };
    const std::vector<COLORREF> on_white = fresh_on(kWhite, false), on_grey = fresh_on(kGrey, false);
    ASSERT_NE(on_white, std::vector<COLORREF>(on_white.size(), kWhite));
    ASSERT_NE(on_white, fresh_on(kWhite, true));
    HFONT f = font(-16);
    for (int round = 0; round < 3; ++round) {
        screen.clear(kWhite);
        draw(gdi, dc, f);
        EXPECT_EQ(pixels(screen), on_white) << "round " << round;
        screen.clear(kGrey);
        draw(gdi, dc, f);
        EXPECT_EQ(pixels(screen), on_grey) << "round " << round;
    }
    // What was drawn under the line beforehand stays under it.
    screen.clear(kWhite);
    gdi.fill_rect(dc, &bar, gdi.sys_colour_brush(COLOR_WINDOWTEXT | SYS_COLOR_INDEX_FLAG));
    draw(gdi, dc, f);
    EXPECT_EQ(pixels(screen), fresh_on(kWhite, true));
}

TEST_F(GdiTest, ColoursAndModesReturnTheirPreviousValue) {
    EXPECT_EQ(gdi.text_colour(dc), RGB(0, 0, 0));
    EXPECT_EQ(gdi.bk_colour(dc), kWhite);
    EXPECT_EQ(gdi.bk_mode(dc), OPAQUE);
    EXPECT_EQ(gdi.set_text_colour(dc, kLink), RGB(0, 0, 0));
    EXPECT_EQ(gdi.set_text_colour(dc, 0), kLink);
    EXPECT_EQ(gdi.set_bk_colour(dc, kLink), kWhite);
    EXPECT_EQ(gdi.set_bk_mode(dc, TRANSPARENT), OPAQUE);
    EXPECT_EQ(gdi.set_bk_mode(dc, 7), 0);
    EXPECT_EQ(gdi.bk_mode(dc), TRANSPARENT);
    EXPECT_EQ(gdi.set_text_colour(nullptr, 0), CLR_INVALID);
}

// ---------------------------------------------------------------- system colours

TEST_F(GdiTest, SystemColoursNeedTheIndexFlag) {
    struct ColourCase {
        int index;
        COLORREF colour;
    };
    for (ColourCase c : {ColourCase{COLOR_WINDOW, kWhite}, ColourCase{COLOR_WINDOWTEXT, RGB(0, 0, 0)},
                         ColourCase{COLOR_HIGHLIGHTTEXT, kWhite}}) {
        EXPECT_EQ(gdi.sys_colour(c.index | SYS_COLOR_INDEX_FLAG), c.colour) << c.index;
        EXPECT_EQ(gdi.sys_colour(c.index), 0u) << c.index;
        EXPECT_EQ(gdi.sys_colour_brush(c.index), nullptr) << c.index;
        HBRUSH b = gdi.sys_colour_brush(c.index | SYS_COLOR_INDEX_FLAG);
        LOGBRUSH lb{};
        ASSERT_EQ(gdi.get_object(b, sizeof lb, &lb), (int)sizeof lb);
        EXPECT_EQ(lb.lbColor, c.colour);
    }
    COLORREF highlight = gdi.sys_colour(COLOR_HIGHLIGHT | SYS_COLOR_INDEX_FLAG);
    EXPECT_GT(GetBValue(highlight), GetRValue(highlight)) << "the highlight is blue";
    EXPECT_EQ(gdi.sys_colour((COLOR_STATICTEXT + 1) | SYS_COLOR_INDEX_FLAG), 0u);
    EXPECT_EQ(gdi.sys_colour_brush(COLOR_WINDOW | SYS_COLOR_INDEX_FLAG),
              gdi.sys_colour_brush(COLOR_WINDOW | SYS_COLOR_INDEX_FLAG));
}

TEST_F(GdiTest, FailuresReportTheirError) {
    std::vector<DWORD> errors;
    gdi.set_error_sink([&](DWORD e) { errors.push_back(e); });
    gdi.sys_colour(COLOR_WINDOW);
    gdi.delete_object(reinterpret_cast<HGDIOBJ>(std::uintptr_t{0x7ffc}));
    gdi.create_font(kAlarms, nullptr);
    EXPECT_EQ(errors, (std::vector<DWORD>{ERROR_INVALID_PARAMETER, ERROR_INVALID_HANDLE, ERROR_INVALID_PARAMETER}));
}

// ---------------------------------------------------------------- the program's font set-up

TEST_F(GdiTest, SharedFontsOfTheProgramLeaveNothingBehind) {
    // What the editor does at start: read the stock font, scale it, make three fonts.
    HDC mem = gdi.create_compatible_dc(kAlarms, nullptr);
    LOGFONTW lf{};
    ASSERT_EQ(gdi.get_object(gdi.stock_object(SYSTEM_FONT), sizeof lf, &lf), 92);
    lf.lfQuality = CLEARTYPE_QUALITY;
    lf.lfHeight = (-9 * gdi.device_caps(mem, LOGPIXELSY)) / 72;
    HFONT normal = gdi.create_font(kAlarms, &lf);
    lf.lfUnderline = 1;
    HFONT link = gdi.create_font(kAlarms, &lf);
    lf.lfUnderline = 0;
    lf.lfWeight = FW_BOLD;
    HFONT bold = gdi.create_font(kAlarms, &lf);
    EXPECT_TRUE(gdi.delete_dc(mem));
    EXPECT_EQ(gdi.object_count(kAlarms), 4u);  // with the fixture's DC
    for (HFONT f : {bold, normal, link}) EXPECT_TRUE(gdi.delete_object(f));
    EXPECT_EQ(gdi.object_count(kAlarms), 1u);
}

// ---------------------------------------------------------------- surfaces

TEST(Surface, WritesAPngThatReadsBack) {
    Surface s(7, 5, RGB(10, 20, 30));
    const phone::testing::ScratchFolder scratch("surface");
    const auto &dir = scratch.path();
    auto file = dir / "shot.png";
    ASSERT_TRUE(s.write_png(file));
    cairo_surface_t *back = cairo_image_surface_create_from_png(file.c_str());
    ASSERT_EQ(cairo_surface_status(back), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(back), 7);
    EXPECT_EQ(surface_pixel(back, 6, 4), RGB(10, 20, 30));
    cairo_surface_destroy(back);

    EXPECT_FALSE(s.write_png(dir / "missing" / "shot.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

// A window's surface is filled straight to its colour: it holds what cairo's own surface
// painted that colour holds, and whatever is drawn on it comes out the same.
TEST(Surface, AFilledSurfaceIsWhatCairoPaintsAndDrawsTheSame) {
    auto bytes = [](cairo_surface_t *s) {
        cairo_surface_flush(s);
        const unsigned char *data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s), width = cairo_image_surface_get_width(s);
        std::vector<unsigned char> out;
        for (int y = 0; y < cairo_image_surface_get_height(s); ++y)
            out.insert(out.end(), data + y * stride, data + y * stride + width * 4);
        return out;
    };
    auto draw_on = [](cairo_surface_t *s) {
        cairo_t *cr = cairo_create(s);
        cairo_set_source_rgba(cr, 0.9, 0.2, 0.1, 0.6);
        cairo_arc(cr, 6.3, 3.7, 4.2, 0, 6.3);
        cairo_fill(cr);
        cairo_destroy(cr);
    };
    for (COLORREF colour : {RGB(255, 255, 255), RGB(10, 20, 30), RGB(0, 0, 0)}) {
        SCOPED_TRACE(colour);
        cairo_surface_t *filled = filled_surface(13, 7, colour);  // a row of 13 pixels, not a round stride
        ASSERT_EQ(cairo_surface_status(filled), CAIRO_STATUS_SUCCESS);
        cairo_surface_t *painted = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 13, 7);
        cairo_t *cr = cairo_create(painted);
        cairo_set_source_rgb(cr, GetRValue(colour) / 255.0, GetGValue(colour) / 255.0, GetBValue(colour) / 255.0);
        cairo_paint(cr);
        cairo_destroy(cr);
        EXPECT_EQ(surface_pixel(filled, 12, 6), colour);
        EXPECT_EQ(bytes(filled), bytes(painted));
        draw_on(filled);
        draw_on(painted);
        EXPECT_EQ(bytes(filled), bytes(painted));
        cairo_surface_destroy(painted);
        cairo_surface_destroy(filled);
    }
    // A size cairo refuses gives its error state, never a null surface (an empty one is cairo's
    // own empty surface).
    for (auto [w, h] : {std::pair{-3, 4}, {4, -1}, {1 << 16, 1}, {1 << 30, 1 << 30}}) {
        cairo_surface_t *refused = filled_surface(w, h, RGB(255, 255, 255));
        ASSERT_NE(refused, nullptr);
        EXPECT_NE(cairo_surface_status(refused), CAIRO_STATUS_SUCCESS) << w << " x " << h;
        cairo_surface_destroy(refused);
    }
    cairo_surface_t *empty = filled_surface(0, 5, RGB(255, 255, 255));
    EXPECT_EQ(cairo_surface_status(empty), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_height(empty), 5);
    cairo_surface_destroy(empty);
}

// A window's new surface is white, and a white fill over it is skipped as changing nothing:
// whatever drew on it since (a fill of another colour too) is still erased by the next white
// fill.
TEST(Surface, AFillOverANewSurfaceStillErasesWhatWasDrawnOnIt) {
    struct Case {
        const char *name;
        std::function<void(Engine &, HDC)> draw;
    };
    const RECT all{0, 0, 40, 30};
    for (const Case &c : {
             Case{"text",
                  [](Engine &e, HDC dc) {
                      RECT r{2, 2, 38, 28};
                      e.draw_text(dc, u"Wake up", -1, &r, DT_SINGLELINE);
                  }},
             Case{"line",
                  [](Engine &e, HDC dc) {
                      e.move_to(dc, 1, 1, nullptr);
                      e.line_to(dc, 30, 20);
                  }},
             Case{"fill_of_a_part",
                  [](Engine &e, HDC dc) {
                      RECT r{5, 5, 9, 9};
                      e.fill_rect(dc, &r, e.sys_colour_brush(COLOR_WINDOWTEXT | SYS_COLOR_INDEX_FLAG));
                  }},
             Case{"fill_of_the_whole",
                  [&](Engine &e, HDC dc) {
                      e.fill_rect(dc, &all, e.sys_colour_brush(COLOR_WINDOWTEXT | SYS_COLOR_INDEX_FLAG));
                  }},
         }) {
        SCOPED_TRACE(c.name);
        Config config;
        Engine engine{config};
        cairo_surface_t *s = filled_surface(40, 30, kWhite);
        HDC dc = engine.create_surface_dc(kAlarms, s, {0, 0}, all);
        auto white = static_cast<HBRUSH>(engine.stock_object(WHITE_BRUSH));
        auto count = [&](COLORREF colour) {
            int n = 0;
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 40; ++x) n += surface_pixel(s, x, y) == colour;
            return n;
        };
        engine.fill_rect(dc, &all, white);
        c.draw(engine, dc);
        ASSERT_LT(count(kWhite), 40 * 30) << "it drew";
        const RECT part{0, 0, 40, 15};
        engine.fill_rect(dc, &part, white);
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 40; ++x) ASSERT_EQ(surface_pixel(s, x, y), kWhite) << x << ", " << y;
        if (std::string_view(c.name) == "fill_of_the_whole") {
            EXPECT_EQ(count(RGB(0, 0, 0)), 40 * 15) << "the half not filled again";
            engine.fill_rect(dc, &all, white);
            EXPECT_EQ(count(kWhite), 40 * 30);
        }
        engine.release_dc(dc);
        cairo_surface_destroy(s);
    }
}

// Labels side by side on a new surface: each one's white background is skipped beside what
// the others drew, and a white fill that reaches into any of it (text, a fill of another
// colour) still erases it.
TEST(Surface, AFillBesideWhatWasDrawnIsSkippedAndOneOverItStillErases) {
    Config config;
    Engine engine{config};
    cairo_surface_t *s = filled_surface(40, 40, kWhite);
    auto white = static_cast<HBRUSH>(engine.stock_object(WHITE_BRUSH));
    auto black = static_cast<HBRUSH>(engine.stock_object(BLACK_BRUSH));
    auto white_rows = [&](int from, int to) {
        for (int y = from; y < to; ++y)
            for (int x = 0; x < 40; ++x)
                if (surface_pixel(s, x, y) != kWhite) return false;
        return true;
    };
    // Two labels, each drawn through a DC of its own clipped to it.
    for (int top : {0, 12}) {
        const RECT label{0, top, 40, top + 10};
        HDC dc = engine.create_surface_dc(kAlarms, s, {0, top}, label);
        RECT box{0, 0, 40, 10};
        engine.fill_rect(dc, &box, white);
        engine.draw_text(dc, u"Wake", -1, &box, DT_SINGLELINE);
        engine.release_dc(dc);
        ASSERT_FALSE(white_rows(top, top + 10)) << "the label at " << top << " drew";
    }
    HDC dc = engine.create_surface_dc(kAlarms, s, {0, 0}, RECT{0, 0, 40, 40});
    const RECT black_box{30, 30, 40, 36};
    engine.fill_rect(dc, &black_box, black);
    EXPECT_EQ(surface_pixel(s, 35, 33), RGB(0, 0, 0));
    // Across the bottom of the first label and the top of the second.
    const RECT across{0, 5, 40, 17};
    engine.fill_rect(dc, &across, white);
    EXPECT_TRUE(white_rows(5, 17));
    EXPECT_FALSE(white_rows(17, 22)) << "the second label's bottom is not filled";
    const RECT bottom{0, 28, 40, 40};
    engine.fill_rect(dc, &bottom, white);
    EXPECT_TRUE(white_rows(28, 40)) << "the black box is erased";
    engine.release_dc(dc);
    cairo_surface_destroy(s);
}

// A window's label: its text over the background it just filled is drawn again from what it
// gave over that colour, on a new surface as on one drawn on before, and afresh over another
// colour or over what was drawn under it.
TEST(Surface, TextOverAKnownBackgroundComesOutAsDrawnAfresh) {
    constexpr COLORREF kGrey = RGB(200, 210, 220);
    const RECT label{0, 0, 80, 30}, bar{0, 15, 80, 17};
    struct Under {
        COLORREF colour;
        bool bar;
    };
    // The label drawn through a DC of its own, on `s`, over what `under` says.
    auto draw = [&](Engine &engine, cairo_surface_t *s, Under under) {
        HDC dc = engine.create_surface_dc(kAlarms, s, {0, 0}, label);
        HBRUSH back = engine.create_solid_brush(kAlarms, under.colour);
        engine.fill_rect(dc, &label, back);
        if (under.bar) engine.fill_rect(dc, &bar, static_cast<HBRUSH>(engine.stock_object(BLACK_BRUSH)));
        engine.set_bk_mode(dc, TRANSPARENT);
        RECT r{4, 4, 70, 30};
        engine.draw_text(dc, u"Wake up", -1, &r, DT_SINGLELINE | DT_VCENTER);
        engine.release_dc(dc);
        engine.delete_object(back);
    };
    auto pixels = [](cairo_surface_t *s) {
        std::vector<COLORREF> out;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 80; ++x) out.push_back(surface_pixel(s, x, y));
        return out;
    };
    // Drawn once by an engine of its own, on a surface that knows nothing of its colour.
    auto fresh = [&](Under under) {
        Config config;
        Engine engine{config};
        Surface s{80, 30};
        draw(engine, s.get(), under);
        return pixels(s.get());
    };
    Config config;
    Engine engine{config};
    cairo_surface_t *s = filled_surface(80, 30, kWhite);
    for (Under under : {Under{kWhite, false}, Under{kGrey, false}, Under{kWhite, false}, Under{kWhite, true},
                        Under{kGrey, false}, Under{kWhite, false}}) {
        SCOPED_TRACE(std::to_string(under.colour) + (under.bar ? " with the bar" : ""));
        draw(engine, s, under);
        EXPECT_EQ(pixels(s), fresh(under));
    }
    cairo_surface_destroy(s);
}

TEST(Surface, RejectsANonPositiveSize) {
    EXPECT_THROW(Surface(0, 5), std::invalid_argument);
    EXPECT_THROW(Surface(5, -1), std::invalid_argument);
}

}  // namespace
}  // namespace phone::gdi

namespace phone::gdi {
namespace {

// BitBlt copies a part of one DC's pixels to another; with the source's own surface as the
// target it reads them as they were, and it draws no raster operation but SRCCOPY.
TEST_F(GdiTest, BitBltCopiesTheAskedPartOfTheSourceAndOnlyWithSrcCopy) {
    HDC mem = gdi.create_compatible_dc(kAlarms, dc);
    // A 4 x 2 bitmap: a black column at x = 1.
    std::vector<std::uint32_t> pixels(8, 0xFFFFFFFFu);
    pixels[1] = pixels[5] = 0xFF000000u;
    HBITMAP bmp = gdi.create_bitmap_argb(kAlarms, 4, 2, pixels);
    HGDIOBJ old = gdi.select_object(mem, bmp);

    EXPECT_TRUE(gdi.bit_blt(dc, 10, 20, 2, 2, mem, 1, 0, SRCCOPY));
    EXPECT_EQ(painted(), (std::set<std::pair<int, int>>{{10, 20}, {10, 21}})) << "columns 1 and 2, no more";

    EXPECT_TRUE(gdi.bit_blt(dc, 11, 20, 1, 2, dc, 10, 20, SRCCOPY)) << "within one surface";
    EXPECT_EQ(screen.pixel(11, 21), RGB(0, 0, 0));

    for (DWORD rop : {0x00000042u, 0x00EE0086u})  // BLACKNESS, SRCPAINT
        EXPECT_FALSE(gdi.bit_blt(dc, 0, 0, 4, 2, mem, 0, 0, rop)) << rop;
    EXPECT_FALSE(gdi.bit_blt(dc, 0, 0, 4, 2, nullptr, 0, 0, SRCCOPY));
    EXPECT_EQ(painted().size(), 4u) << "a refused copy draws nothing";
    gdi.select_object(mem, old);
    gdi.delete_dc(mem);
    EXPECT_TRUE(gdi.delete_object(bmp));
}

// GetIconInfo gives new bitmaps of an icon's size, the mask one bit a pixel and set where
// the icon is transparent; the caller deletes them.
TEST_F(GdiTest, IconInfoGivesBitmapsOfTheIconsSizeAndItsMask) {
    HICON icon = gdi.create_icon_argb(kAlarms, 3, 2, {0xFF0000FFu, 0x00000000u, 0xFF0000FFu, 0, 0, 0});
    ASSERT_NE(icon, nullptr);
    const std::size_t before = gdi.object_count(kAlarms);
    ICONINFO info{};
    ASSERT_TRUE(gdi.icon_info(kAlarms, icon, &info));
    EXPECT_TRUE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 1u);
    EXPECT_EQ(info.yHotspot, 1u);
    BITMAP colour{}, mask{};
    ASSERT_TRUE(gdi.get_object(info.hbmColor, sizeof colour, &colour));
    ASSERT_TRUE(gdi.get_object(info.hbmMask, sizeof mask, &mask));
    EXPECT_EQ(colour.bmWidth, 3);
    EXPECT_EQ(colour.bmHeight, 2);
    EXPECT_EQ(mask.bmBitsPixel, 1);
    HDC mem = gdi.create_compatible_dc(kAlarms, dc);
    HGDIOBJ old = gdi.select_object(mem, info.hbmMask);
    EXPECT_EQ(gdi.get_pixel(mem, 0, 0), RGB(0, 0, 0)) << "opaque";
    EXPECT_EQ(gdi.get_pixel(mem, 1, 0), kWhite) << "transparent";
    gdi.select_object(mem, old);
    gdi.delete_dc(mem);
    EXPECT_EQ(gdi.object_count(kAlarms), before + 2);
    EXPECT_TRUE(gdi.delete_object(info.hbmColor));
    EXPECT_TRUE(gdi.delete_object(info.hbmMask));
    EXPECT_EQ(gdi.object_count(kAlarms), before);
    EXPECT_FALSE(gdi.icon_info(kAlarms, nullptr, &info));
    EXPECT_TRUE(gdi.destroy_icon(icon));
}

}  // namespace
}  // namespace phone::gdi
