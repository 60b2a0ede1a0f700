// Image statics: the size they take and where their image lands on the window's surface.
#include <gtest/gtest.h>

#include "phone/device/phone.h"
#include "phone/gdi/gdi.h"
#include "phone/gdi/surface.h"
#include "phone/user/window_manager.h"
#include "phone/testing/host_window.h"

namespace {

// Runs a small program with two bitmap statics, hands each a solid blue 7 x 3 bitmap, and checks
// the window sizes and the painted pixels. ImagesMain leaves the two handles in globals, and the
// test reads them after SetUp has launched the program.
constexpr COLORREF kBlue = RGB(0, 0x33, 0x99);
// The same blue in ARGB order; a COLORREF keeps red in its low byte, so kBlue is 0x00993300.
constexpr std::uint32_t kBlueArgb = 0xFF003399u;

HWND g_plain, g_centred;

// A window with two bitmap statics of 20 x 10 given a 7 x 3 image, one of them with
// SS_CENTERIMAGE.
int ImagesMain(HINSTANCE inst, HINSTANCE, LPWSTR, int) {
    HWND top = phone::testing::create_host_window(
        inst,
        {.class_name = u"Images", .height = 60, .background = GetSysColorBrush(COLOR_WINDOW | SYS_COLOR_INDEX_FLAG)});
    // Empty text means nothing is loaded at creation; the image comes from STM_SETIMAGE below.
    g_plain =
        CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE | SS_BITMAP, 5, 5, 20, 10, top, NULL, inst, NULL);
    g_centred = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE | SS_BITMAP | SS_CENTERIMAGE, 5, 30, 20, 10,
                                top, NULL, inst, NULL);
    for (HWND h : {g_plain, g_centred}) {
        // 7 x 3 pixels need the 21 values.
        HBITMAP image =
            phone::Gdi::of_calling_thread().create_bitmap_argb(7, 3, std::vector<std::uint32_t>(21, kBlueArgb));
        SendMessageW(h, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(image));
    }
    return phone::testing::run_message_loop();
}

struct ImagesTest : ::testing::Test {
    phone::Phone phone;
    void SetUp() override {
        phone.add_program({"images", &ImagesMain});
        phone.launch("images");
    }
    void TearDown() override { phone.kernel().power_off(100); }
    SIZE size_of(HWND h) {
        RECT r;
        GetWindowRect(h, &r);
        return SIZE{r.right - r.left, r.bottom - r.top};
    }
    // Children paint on their top-level window's surface, so one surface serves both statics, and
    // pixel positions count from that window's corner.
    cairo_surface_t *surface_of(HWND h) { return phone.window(phone.windows().top_level_of(h))->surface; }
};

TEST_F(ImagesTest, ABitmapStaticTakesItsImagesSizeUnlessItCentresTheImage) {
    EXPECT_EQ(size_of(g_plain).cx, 7);
    EXPECT_EQ(size_of(g_plain).cy, 3);
    EXPECT_EQ(size_of(g_centred).cx, 20);
    EXPECT_EQ(size_of(g_centred).cy, 10);
    cairo_surface_t *s = surface_of(g_plain);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(phone::surface_pixel(s, 5, 5), kBlue) << "the plain one draws from its corner";
    // The centred one: 20 x 10 around 7 x 3 leaves 6 on the left and 3 above.
    EXPECT_EQ(phone::surface_pixel(s, 5 + 5, 30 + 3), RGB(255, 255, 255));
    // The image covers columns 6 to 12 and rows 3 to 5 of the static, so this is its first pixel,
    // the next check its last, and column 13 is background again.
    EXPECT_EQ(phone::surface_pixel(s, 5 + 6, 30 + 3), kBlue);
    EXPECT_EQ(phone::surface_pixel(s, 5 + 12, 30 + 5), kBlue);
    EXPECT_EQ(phone::surface_pixel(s, 5 + 13, 30 + 5), RGB(255, 255, 255));
}

}  // namespace
