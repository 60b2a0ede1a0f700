// Painting: a top-level window wholly behind others gets no WM_PAINT until part of it
// shows again, and then paints what it was asked to meanwhile.
#include <gtest/gtest.h>

#include <vector>

#include "phone/device/phone.h"
#include "phone/testing/host_window.h"

namespace phone {
namespace {

std::vector<HWND> g_painted;
HWND g_back, g_left, g_right;

LRESULT CALLBACK CountingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_PAINT) g_painted.push_back(h);
    return DefWindowProcW(h, m, w, l);
}

// A window with two windows in front of it, each covering one half of it.
int HalvesMain(HINSTANCE inst, HINSTANCE, LPWSTR, int) {
    auto make = [&](int x, int width) {
        return testing::create_host_window(inst,
                                           {.class_name = u"Counting", .proc = CountingProc, .x = x, .width = width});
    };
    g_back = make(0, 100);
    g_left = make(0, 50);
    g_right = make(50, 50);
    return testing::run_message_loop();
}

TEST(Painting, AWindowWhollyCoveredPaintsOnlyOnceItShowsAgain) {
    Phone phone;
    phone.add_program({"halves", &HalvesMain});
    phone.launch("halves");
    ASSERT_TRUE(g_back && g_left && g_right);
    g_painted.clear();

    InvalidateRect(g_back, nullptr, TRUE);
    phone.run();
    EXPECT_TRUE(g_painted.empty()) << "the two halves in front hide all of it";
    EXPECT_TRUE(phone.kernel().idle());

    InvalidateRect(g_left, nullptr, TRUE);
    phone.run();
    EXPECT_EQ(g_painted, std::vector<HWND>{g_left}) << "a window in front paints as before";

    // A strip of ten pixels comes out from behind the right half.
    g_painted.clear();
    MoveWindow(g_right, 60, 0, 50, 100, FALSE);
    phone.run();
    EXPECT_EQ(g_painted, std::vector<HWND>{g_back}) << "what it was asked to paint, once it shows";

    InvalidateRect(g_back, nullptr, TRUE);
    phone.run();
    EXPECT_EQ(g_painted, (std::vector<HWND>{g_back, g_back})) << "partly covered, it paints";
    phone.kernel().power_off(100);
}

}  // namespace
}  // namespace phone
