// The vertical scroll bar of a window with WS_VSCROLL: the client area it takes and what
// it draws.
#include <gtest/gtest.h>

#include "phone/device/phone.h"
#include "phone/gdi/surface.h"
#include "phone/user/window_manager.h"

namespace {

LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

HWND g_scrolled, g_plain;

int ScrolledMain(HINSTANCE inst, HINSTANCE, LPWSTR, int) {
    WNDCLASS wc{};
    wc.lpfnWndProc = PlainProc;
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW | SYS_COLOR_INDEX_FLAG);
    wc.lpszClassName = u"Scrolled";
    RegisterClassW(&wc);
    g_plain = CreateWindowExW(0, u"Scrolled", u"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 80, NULL, NULL, inst, NULL);
    g_scrolled = CreateWindowExW(0, u"Scrolled", u"", WS_POPUP | WS_VISIBLE | WS_VSCROLL, 0, 0, 100, 80, NULL,
                                 NULL, inst, NULL);
    MSG msg;
    while (GetMessageW(&msg, NULL, 0, 0)) DispatchMessageW(&msg);
    return 0;
}

struct ScrollBarTest : ::testing::Test {
    phone::Phone phone;
    void SetUp() override {
        phone.add_program({"scrolled", &ScrolledMain});
        phone.launch("scrolled");
    }
    void TearDown() override { phone.kernel().power_off(100); }
};

TEST_F(ScrollBarTest, AVerticalScrollBarTakesItsWidthOffTheClientAreaAndIsDrawnThere) {
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    ASSERT_EQ(bar, 20) << "the phone's scroll bar at 131 dpi";
    RECT client;
    ASSERT_TRUE(GetClientRect(g_scrolled, &client));
    EXPECT_EQ(client.right, 100 - bar);
    EXPECT_EQ(client.bottom, 80);
    cairo_surface_t *s = phone.window(g_scrolled)->surface;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(phone::surface_pixel(s, 100 - bar - 1, 50), RGB(255, 255, 255)) << "the client area";
    EXPECT_EQ(phone::surface_pixel(s, 100 - bar, 50), GetSysColor(COLOR_SCROLLBAR | SYS_COLOR_INDEX_FLAG))
        << "the track";
    EXPECT_EQ(phone::surface_pixel(s, 100 - bar, bar + 2), GetSysColor(COLOR_BTNFACE | SYS_COLOR_INDEX_FLAG))
        << "the thumb under the top arrow";
    EXPECT_EQ(phone::surface_pixel(s, 100 - bar / 2, bar / 2), GetSysColor(COLOR_BTNTEXT | SYS_COLOR_INDEX_FLAG))
        << "the arrow";

    RECT plain;
    GetClientRect(g_plain, &plain);
    EXPECT_EQ(plain.right, 100) << "no scroll bar, no narrower client area";
}

}  // namespace
