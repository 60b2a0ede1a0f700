// GDI on a running phone: objects belong to the process that makes them, go with it, and
// a window's painting lands on its backing surface.
#include <gtest/gtest.h>

#include "phone/device/phone.h"
#include "phone/gdi/gdi.h"
#include "phone/gdi/surface.h"
#include "phone/user/window_manager.h"
#include "phone/testing/host_window.h"

namespace {

constexpr COLORREF kLink = RGB(0, 0x33, 0x99);

// Makes four objects, deletes none and waits for messages that never come.
int LeakerMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    HDC mem = CreateCompatibleDC(NULL);
    HPEN pen = CreatePen(PS_DASH, 1, kLink);
    SelectObject(mem, pen);
    LOGFONTW lf{};
    GetObjectW(GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
    CreateFontIndirectW(&lf);
    CreateSolidBrush(kLink);
    MSG msg;
    while (GetMessageW(&msg, NULL, 0, 0)) DispatchMessageW(&msg);
    return 0;
}

TEST(GdiOnThePhone, ObjectsBelongToTheirProcessAndAreFreedWhenItEnds) {
    phone::Phone phone;
    phone.add_program({"leaker", &LeakerMain});
    phone::Process *first = phone.launch("leaker");
    phone::Process *second = phone.launch("leaker");
    EXPECT_EQ(phone.gdi_objects(first->pid), 4u);
    EXPECT_EQ(phone.gdi_objects(second->pid), 4u);

    // The driver's own objects are process 0's.
    HPEN mine = CreatePen(PS_SOLID, 1, 0);
    EXPECT_EQ(phone.gdi_objects(0), 1u);

    phone.kernel().kill(*first);
    phone.run();
    EXPECT_FALSE(first->running);
    EXPECT_EQ(phone.gdi_objects(first->pid), 0u);
    EXPECT_EQ(phone.gdi_objects(second->pid), 4u);
    EXPECT_TRUE(DeleteObject(mine));
    phone.kernel().power_off(100);
    EXPECT_EQ(phone.gdi_objects(second->pid), 0u);
}

TEST(GdiOnThePhone, IconsAreDrawnAndDestroyedThroughThePlatformsFunctions) {
    phone::Phone phone;
    phone::Surface screen(4, 4);
    phone::Gdi &gdi = phone.gdi();
    HICON icon = gdi.create_icon_argb(2, 2, std::vector<std::uint32_t>(4, 0xFF003399u));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(gdi.icon_count(0), 1u);
    HDC dc = gdi.create_surface_dc(screen.get(), {1, 1}, {0, 0, 4, 4});
    EXPECT_TRUE(DrawIcon(dc, 0, 0, icon));
    EXPECT_EQ(screen.pixel(1, 1), kLink);
    EXPECT_EQ(screen.pixel(3, 3), RGB(255, 255, 255));
    gdi.release_dc(dc);
    EXPECT_FALSE(DeleteObject(icon)) << "an icon is not a GDI object";
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_EQ(gdi.icon_count(0), 0u);
}

int g_colour_error;

int ColoursMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    SetLastError(0);
    // Without the flag the device does not know the index.
    if (GetSysColor(COLOR_WINDOW) != 0) return 1;
    g_colour_error = static_cast<int>(GetLastError());
    if (GetSysColorBrush(COLOR_WINDOW) != NULL) return 2;
    if (GetSysColor(COLOR_WINDOW | SYS_COLOR_INDEX_FLAG) != RGB(255, 255, 255)) return 3;
    if (GetSysColorBrush(COLOR_WINDOW | SYS_COLOR_INDEX_FLAG) == NULL) return 4;
    return 0;
}

TEST(GdiOnThePhone, SystemColoursWithoutTheFlagFailWithAnError) {
    phone::Phone phone;
    phone.add_program({"colours", &ColoursMain});
    EXPECT_EQ(phone.exit_code(phone.launch("colours")), 0);
    EXPECT_EQ(g_colour_error, ERROR_INVALID_PARAMETER);
}

// A window that paints the focus frame of a link over its whole client area.
LRESULT CALLBACK FrameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m != WM_PAINT) return DefWindowProcW(h, m, w, l);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT rc;
    GetClientRect(h, &rc);
    FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW | SYS_COLOR_INDEX_FLAG));
    HPEN pen = CreatePen(PS_DASH, 1, kLink);
    HGDIOBJ old = SelectObject(dc, pen);
    SetBkMode(dc, TRANSPARENT);
    const POINT pts[5] = {{rc.left, rc.top},
                          {rc.right - 1, rc.top},
                          {rc.right - 1, rc.bottom - 1},
                          {rc.left, rc.bottom - 1},
                          {rc.left, rc.top}};
    Polyline(dc, pts, 5);
    SelectObject(dc, old);
    DeleteObject(pen);
    EndPaint(h, &ps);
    return 0;
}

int FrameMain(HINSTANCE inst, HINSTANCE, LPWSTR, int) {
    phone::testing::create_host_window(
        inst, {.class_name = u"Frame", .proc = FrameProc, .x = 10, .y = 20, .width = 60, .height = 30});
    return phone::testing::run_message_loop();
}

TEST(GdiOnThePhone, PaintingLandsOnTheWindowsSurfaceAndLeavesNoObjectBehind) {
    phone::Phone phone;
    phone.add_program({"frame", &FrameMain});
    phone::Process *p = phone.launch("frame");
    HWND h = phone.find_window(u"Frame");
    ASSERT_NE(h, nullptr);
    cairo_surface_t *s = phone.window(h)->surface;
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(cairo_image_surface_get_width(s), 60);
    // The dash starts at the top-left corner; the right and bottom sides lie one pixel inside.
    EXPECT_EQ(phone::surface_pixel(s, 0, 0), kLink);
    EXPECT_EQ(phone::surface_pixel(s, 1, 1), RGB(255, 255, 255));
    int right = 0, bottom = 0;
    for (int y = 0; y < 30; ++y) right += phone::surface_pixel(s, 59, y) == kLink;
    for (int x = 0; x < 60; ++x) bottom += phone::surface_pixel(s, x, 29) == kLink;
    EXPECT_GT(right, 0);
    EXPECT_GT(bottom, 0);
    EXPECT_LT(right, 30) << "dashed, not solid";
    EXPECT_EQ(phone.gdi_objects(p->pid), 0u) << "the paint DC and the pen are gone";
    phone.kernel().power_off(100);
}

int g_release_result;

// Draws into its window outside WM_PAINT, through GetDC and ReleaseDC.
int WindowDcMain(HINSTANCE inst, HINSTANCE, LPWSTR, int) {
    HWND h = phone::testing::create_host_window(inst, {.class_name = u"Plain", .width = 20, .height = 20});
    HDC dc = GetDC(h);
    RECT rc{0, 0, 5, 5};
    FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW | SYS_COLOR_INDEX_FLAG));
    g_release_result = ReleaseDC(h, dc);
    return phone::testing::run_message_loop();
}

TEST(GdiOnThePhone, AWindowsDcIsGivenBackWithReleaseDC) {
    phone::Phone phone;
    phone.add_program({"windowdc", &WindowDcMain});
    g_release_result = 0;
    phone::Process *p = phone.launch("windowdc");
    EXPECT_EQ(g_release_result, 1);
    EXPECT_EQ(phone.gdi_objects(p->pid), 0u) << "the window's DC is gone while the program runs on";
    phone.kernel().power_off(100);
}

}  // namespace
