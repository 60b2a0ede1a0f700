// The vertical scroll bar of a window with WS_VSCROLL: the client area it takes, what it
// draws, and a dialog that scrolls its controls into view as the focus moves.
#include <gtest/gtest.h>

#include <vector>

#include "phone/device/phone.h"
#include "phone/gdi/surface.h"
#include "phone/testing/byte_builder.h"
#include "phone/user/dialog.h"
#include "phone/user/window_manager.h"
#include "phone/testing/host_window.h"

namespace {

HWND g_scrolled, g_plain;

int ScrolledMain(HINSTANCE inst, HINSTANCE, LPWSTR, int) {
    const phone::testing::HostWindow plain{
        .class_name = u"Scrolled", .height = 80, .background = GetSysColorBrush(COLOR_WINDOW | SYS_COLOR_INDEX_FLAG)};
    phone::testing::HostWindow scrolled = plain;
    scrolled.style |= WS_VSCROLL;
    g_plain = phone::testing::create_host_window(inst, plain);
    g_scrolled = phone::testing::create_host_window(inst, scrolled);
    return phone::testing::run_message_loop();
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
    EXPECT_EQ(phone::surface_pixel(s, 100 - bar / 2, bar + 2), GetSysColor(COLOR_BTNFACE | SYS_COLOR_INDEX_FLAG))
        << "the thumb under the top arrow";
    EXPECT_EQ(phone::surface_pixel(s, 100 - bar, bar + 2), GetSysColor(COLOR_BTNSHADOW | SYS_COLOR_INDEX_FLAG))
        << "the thumb's frame";
    EXPECT_EQ(phone::surface_pixel(s, 100 - bar / 2, bar / 2), GetSysColor(COLOR_BTNTEXT | SYS_COLOR_INDEX_FLAG))
        << "the arrow";

    RECT plain;
    GetClientRect(g_plain, &plain);
    EXPECT_EQ(plain.right, 100) << "no scroll bar, no narrower client area";
}

// A WS_VSCROLL dialog 100 units high with five owner-drawn tab stops 40 units apart; the
// first is as wide as the dialog, under its scroll bar.
constexpr int kStops = 5;

std::vector<std::uint8_t> scrolling_template() {
    phone::testing::Bytes b;
    b.u32(WS_POPUP | WS_VISIBLE | WS_VSCROLL | DS_SETFONT).u32(0).u16(kStops).u16(0).u16(0).u16(100).u16(100);
    b.u16(0).u16(0).str(u"").u16(10).str(u"Nina");
    for (int i = 0; i < kStops; ++i) {
        b.align(4).u32(BS_OWNERDRAW | WS_TABSTOP | WS_CHILD | WS_VISIBLE).u32(0);
        b.u16(0).u16(40 * i).u16(i == 0 ? 100 : 50).u16(10).u16(100 + i);
        b.ord(0x80).str(u"").u16(0);
    }
    return b.vec();
}

INT_PTR CALLBACK BlackItemsProc(HWND, UINT msg, WPARAM, LPARAM lp) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg != WM_DRAWITEM) return FALSE;
    auto *item = reinterpret_cast<const DRAWITEMSTRUCT *>(lp);
    FillRect(item->hDC, &item->rcItem, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    return TRUE;
}

int ScrollingDialogMain(HINSTANCE inst, HINSTANCE, LPWSTR, int) {
    static std::vector<std::uint8_t> tmpl = scrolling_template();
    return static_cast<int>(
        DialogBoxIndirectParamW(inst, reinterpret_cast<LPCDLGTEMPLATE>(tmpl.data()), NULL, BlackItemsProc, 0));
}

struct ScrollingDialogTest : ::testing::Test {
    phone::Phone phone;
    HWND dlg = nullptr;
    std::vector<int> unscrolled_top;  // each stop's top in the dialog before any scroll
    int view = 0, content = 0;
    void SetUp() override {
        phone.add_program({"scrolling", &ScrollingDialogMain});
        phone.launch("scrolling");
        dlg = phone.find_window(u"#32770");
        ASSERT_NE(dlg, nullptr);
        for (int i = 0; i < kStops; ++i) unscrolled_top.push_back(place(i).top);
        RECT client;
        GetClientRect(dlg, &client);
        view = client.bottom;
        content = place(kStops - 1).bottom;
        ASSERT_GT(content, view) << "the last stops start out of view";
    }
    void TearDown() override { phone.kernel().power_off(100); }
    RECT place(int i) {
        RECT d, c;
        GetWindowRect(dlg, &d);
        GetWindowRect(GetDlgItem(dlg, 100 + i), &c);
        OffsetRect(&c, -d.left, -d.top);
        return c;
    }
    COLORREF pixel(int x, int y) { return phone::surface_pixel(phone.window(dlg)->surface, x, y); }
};

TEST_F(ScrollingDialogTest, MovingTheFocusScrollsTheFocusedControlIntoView) {
    const int height = place(0).bottom - place(0).top;
    struct Step {
        BYTE key;
        int focus;
        int scroll;  // expected, from the stops' places: -1 for "its bottom at the view's"
    };
    const Step steps[] = {{VK_DOWN, 1, 0}, {VK_DOWN, 2, 0},  {VK_DOWN, 3, -1}, {VK_DOWN, 4, -1},
                          {VK_UP, 3, -2},  {VK_DOWN, 4, -1}, {VK_DOWN, 0, 0},  {VK_UP, 4, -1}};
    int scroll = 0;
    for (const Step &s : steps) {
        phone.press(s.key);
        SCOPED_TRACE(s.focus);
        ASSERT_EQ(phone.focus(), GetDlgItem(dlg, 100 + s.focus));
        if (s.scroll == -1)
            scroll = unscrolled_top[s.focus] + height - view;
        else if (s.scroll == 0)
            scroll = 0;  // -2: already in view, stays
        for (int i = 0; i < kStops; ++i) EXPECT_EQ(place(i).top, unscrolled_top[i] - scroll) << "stop " << i;
        RECT f = place(s.focus);
        EXPECT_GE(f.top, 0);
        EXPECT_LE(f.bottom, view);
    }
}

TEST_F(ScrollingDialogTest, TheThumbShowsWhereTheViewIsAndControlsStayOffTheBar) {
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    RECT d;
    GetWindowRect(dlg, &d);
    const int x = d.right - d.left - bar / 2, height = d.bottom - d.top;
    const COLORREF face = GetSysColor(COLOR_BTNFACE | SYS_COLOR_INDEX_FLAG);
    const COLORREF track = GetSysColor(COLOR_SCROLLBAR | SYS_COLOR_INDEX_FLAG);
    EXPECT_EQ(pixel(x, bar + 1), face) << "at the top";
    EXPECT_EQ(pixel(x, height - bar - 2), track);
    EXPECT_EQ(pixel(x - bar / 2, place(0).top + 2), face) << "the wide control is not drawn on the bar's arrow";
    EXPECT_EQ(pixel(x - bar / 2 - 1, place(0).top + 2), RGB(0, 0, 0)) << "but up to it";

    phone.press({VK_UP});  // the last stop: the end of the content
    EXPECT_EQ(pixel(x, bar + 1), track);
    EXPECT_EQ(pixel(x, height - bar - 3), face) << "at the bottom";
}

}  // namespace
