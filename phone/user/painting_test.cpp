// Painting: one WM_PAINT for what was asked however often, parents before their children,
// the background erased only when asked for, nothing while WM_SETREDRAW holds it; a
// top-level window wholly behind others gets no WM_PAINT until part of it shows again, and
// then paints what it was asked to meanwhile.
#include <gtest/gtest.h>

#include <vector>

#include "phone/device/phone.h"
#include "phone/user/window_manager.h"
#include "phone/testing/message_sequence.h"
#include "phone/testing/stage.h"
#include "phone/testing/host_window.h"

namespace phone {
namespace {

// One entry for each WM_PAINT, in the order they came, so both a missing paint and an extra one
// show.
std::vector<HWND> g_painted;
HWND g_back, g_left, g_right;

LRESULT CALLBACK CountingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_PAINT) g_painted.push_back(h);
    // The default procedure begins and ends the paint, which clears the request.
    return DefWindowProcW(h, m, w, l);
}

// A window with two windows in front of it, each covering one half of it.
int HalvesMain(HINSTANCE inst, HINSTANCE, LPWSTR, int) {
    auto make = [&](int x, int width) {
        return testing::create_host_window(inst,
                                           {.class_name = u"Counting", .proc = CountingProc, .x = x, .width = width});
    };
    // The order of creation matters: the later windows come to stand in front. The back one spans
    // 0 to 100, the others 0 to 50 and 50 to 100, so neither hides it alone but both together do.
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
    // Forgets the paints of the launch.
    g_painted.clear();

    InvalidateRect(g_back, nullptr, TRUE);
    phone.run();
    EXPECT_TRUE(g_painted.empty()) << "the two halves in front hide all of it";
    // The request is still pending here, yet no thread may keep running for it: a covered window's
    // paint must not keep the phone busy.
    EXPECT_TRUE(phone.kernel().idle());

    InvalidateRect(g_left, nullptr, TRUE);
    phone.run();
    EXPECT_EQ(g_painted, std::vector<HWND>{g_left}) << "a window in front paints as before";

    // A strip of ten pixels comes out from behind the right half.
    g_painted.clear();
    // The right window goes from 50..100 to 60..110 and bares 50..60 of the back one. FALSE asks
    // for no repaint, so the paint that follows can come only from the request made while it was
    // covered.
    MoveWindow(g_right, 60, 0, 50, 100, FALSE);
    phone.run();
    EXPECT_EQ(g_painted, std::vector<HWND>{g_back}) << "what it was asked to paint, once it shows";

    InvalidateRect(g_back, nullptr, TRUE);
    phone.run();
    // The list was not cleared since the last check, so the second entry is the new paint.
    EXPECT_EQ(g_painted, (std::vector<HWND>{g_back, g_back})) << "partly covered, it paints";
    phone.kernel().power_off(100);
}

using testing::ExpectedMessage;
using testing::kAnyWParam;

BOOL g_erase_asked;               // what the last BeginPaint said of the background
bool g_leave_background = false;  // WM_ERASEBKGND answered 0: the background left to WM_PAINT

LRESULT CALLBACK ErasingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        // BeginPaint sends WM_ERASEBKGND to this same procedure before it returns, so fErase
        // already tells how that was answered.
        BeginPaint(h, &ps);
        g_erase_asked = ps.fErase;
        EndPaint(h, &ps);
        return 0;
    }
    if (m == WM_ERASEBKGND && g_leave_background) return 0;
    return DefWindowProcW(h, m, w, l);
}

// Keeps its last value when no paint comes, so a test that expects none empties it first.
RECT g_paint_rect;
HBRUSH g_fill;

// Fills all of its client area, as far as the paint lets it.
LRESULT CALLBACK FillingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m != WM_PAINT) return DefWindowProcW(h, m, w, l);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    g_paint_rect = ps.rcPaint;
    RECT all;
    GetClientRect(h, &all);
    // The fill asks for the whole client area on purpose: what stays unchanged afterwards shows
    // that the device context was clipped to the requested part.
    FillRect(dc, &all, g_fill);
    EndPaint(h, &ps);
    return 0;
}

TEST(Painting, APartAskedForIsWhatThePaintGetsAndAllItChanges) {
    Phone phone;
    testing::Stage stage{phone};
    HWND h = nullptr;
    g_fill = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    stage.run(
        [&] { h = testing::create_host_window(stage.instance(), {.class_name = u"Filling", .proc = FillingProc}); });
    auto painted = [](RECT r) { return EqualRect(&g_paint_rect, &r) != 0; };
    // Reads what is on the window's surface without asking for a paint; the drawing calls run on
    // the stage's thread.
    auto pixel = [&](int x, int y) {
        COLORREF c = 0;
        stage.run([&] {
            HDC dc = GetDC(h);
            c = GetPixel(dc, x, y);
            ReleaseDC(h, dc);
        });
        return c;
    };
    // The first paint made all of it black, the ground against which the later fills are told
    // apart.
    ASSERT_EQ(pixel(50, 50), RGB(0, 0, 0));

    // A new colour for each step, so that a pixel tells which paint touched it last.
    g_fill = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    stage.run([&] {
        const RECT part{10, 10, 30, 20};
        InvalidateRect(h, &part, TRUE);
    });
    EXPECT_TRUE(painted({10, 10, 30, 20}));
    EXPECT_EQ(pixel(15, 15), RGB(255, 255, 255));
    // The right and bottom edges of a rectangle lie outside it: for {10, 10, 30, 20}, x = 30 and y
    // = 20 are the first column and row that must stay black.
    for (POINT outside : {POINT{5, 5}, POINT{30, 15}, POINT{15, 20}, POINT{50, 50}})
        EXPECT_EQ(pixel(outside.x, outside.y), RGB(0, 0, 0)) << outside.x << "," << outside.y;

    // Two parts are painted as one rectangle holding both; the whole asked for with a part is
    // all of it; a part beyond the client area asks for nothing.
    g_fill = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    stage.run([&] {
        const RECT a{0, 0, 10, 10}, b{40, 50, 60, 70};
        InvalidateRect(h, &a, TRUE);
        InvalidateRect(h, &b, TRUE);
    });
    // The smallest left and top and the largest right and bottom of the two: 0, 0, 60, 70. Pixel
    // (5, 5) is now gray, and (80, 80), outside, is still black.
    EXPECT_TRUE(painted({0, 0, 60, 70}));
    EXPECT_NE(pixel(80, 80), pixel(5, 5));
    stage.run([&] {
        const RECT a{0, 0, 10, 10};
        InvalidateRect(h, &a, TRUE);
        // A null rectangle asks for the whole window and overrides the part asked for just before.
        InvalidateRect(h, nullptr, TRUE);
    });
    EXPECT_TRUE(painted({0, 0, 100, 100}));
    EXPECT_EQ(pixel(80, 80), pixel(5, 5));
    g_paint_rect = RECT{};
    stage.run([&] {
        // It does not meet the client area of 100 by 100, so invalidate returns before it marks
        // the window.
        const RECT beyond{200, 200, 300, 300};
        InvalidateRect(h, &beyond, TRUE);
    });
    EXPECT_TRUE(IsRectEmpty(&g_paint_rect)) << "no paint";
}

// The parent painted and erased, then its child.
const ExpectedMessage kBothErased[] = {
    {WM_PAINT, 0, 0, 0, 0},
    {WM_ERASEBKGND, 0, 0, kAnyWParam, 0},
    {WM_PAINT, 0, 0, 0, 1},
    {WM_ERASEBKGND, 0, 0, kAnyWParam, 1},
};

struct PaintingTest : ::testing::Test {
    // Declared before the stage, which is built on it; members are made in this order and
    // destroyed in reverse.
    Phone phone;
    testing::Stage stage{phone};
    HWND parent = nullptr, child = nullptr;
    // The last number of an expected message is an index into this list: 0 the parent, 1 the
    // child.
    std::vector<HWND> windows;

    void SetUp() override {
        stage.run([&] {
            parent = testing::create_host_window(stage.instance(),
                                                 {.class_name = u"Erasing",
                                                  .proc = ErasingProc,
                                                  .background = GetSysColorBrush(COLOR_WINDOW | SYS_COLOR_INDEX_FLAG)});
            // Uses the class that creating the parent registered, so the parent must come first.
            // Made visible, as a hidden window is passed over when paints are sought.
            child = CreateWindowExW(0, u"Erasing", u"", WS_CHILD | WS_VISIBLE, 10, 10, 40, 40, parent, nullptr,
                                    stage.instance(), nullptr);
        });
        windows = {parent, child};
        // Watched only after the stage has run, so the first paints stay out of the journal.
        for (HWND h : windows) phone.windows().journal().watch(h);
    }
    std::vector<JournalEntry> painting() {
        return testing::only(phone.windows().journal().entries(), {WM_PAINT, WM_ERASEBKGND});
    }
};

TEST_F(PaintingTest, OnePaintForWhatWasAskedParentFirstErasedOnlyWhenAskedFor) {
    stage.run([&] {
        // The child is first asked without an erase, then again with one through its parent.
        // Requests add up and an erase once asked for stays, so the three calls end in one erased
        // paint for each window.
        InvalidateRect(child, nullptr, FALSE);
        InvalidateRect(parent, nullptr, TRUE);  // its children too
        InvalidateRect(parent, nullptr, TRUE);
    });
    EXPECT_TRUE(testing::matches_sequence(painting(), kBothErased, windows));

    phone.windows().journal().clear();
    stage.run([&] { InvalidateRect(child, nullptr, FALSE); });
    static const ExpectedMessage kNoErase[] = {{WM_PAINT, 0, 0, 0, 1}};
    EXPECT_TRUE(testing::matches_sequence(painting(), kNoErase, windows));
    EXPECT_FALSE(g_erase_asked);

    phone.windows().journal().clear();
    stage.run([&] {
        InvalidateRect(parent, nullptr, TRUE);
        // Validating clears the parent's own request; the one it passed down to the child, erase
        // included, stands.
        ValidateRect(parent, nullptr);
    });
    static const ExpectedMessage kChildOnly[] = {{WM_PAINT, 0, 0, 0, 1}, {WM_ERASEBKGND, 0, 0, kAnyWParam, 1}};
    EXPECT_TRUE(testing::matches_sequence(painting(), kChildOnly, windows)) << "the parent validated, not its child";
}

TEST_F(PaintingTest, ABackgroundLeftUnerasedIsSaidSoToThePaint) {
    stage.run([&] {
        // A global, so it outlasts this test's fixture; the second half sets it back for the tests
        // that follow.
        g_leave_background = true;
        InvalidateRect(child, nullptr, TRUE);
    });
    EXPECT_TRUE(g_erase_asked) << "WM_ERASEBKGND answered 0: the paint must erase";
    stage.run([&] {
        g_leave_background = false;
        InvalidateRect(child, nullptr, TRUE);
    });
    EXPECT_FALSE(g_erase_asked);
}

TEST_F(PaintingTest, NothingIsPaintedWhileRedrawIsOffAndWhatWasAskedComesWhenItIsOn) {
    stage.run([&] {
        // Sent on the window's own thread, so redraw is off before the next line asks for a paint.
        // The child is marked too, but the search stops at its parent.
        SendMessageW(parent, WM_SETREDRAW, FALSE, 0);
        InvalidateRect(parent, nullptr, TRUE);
    });
    EXPECT_TRUE(painting().empty());
    // Turning redraw on makes the default procedure ask for the whole parent with an erase, and
    // its children with it, hence both paints are erased.
    stage.run([&] { SendMessageW(parent, WM_SETREDRAW, TRUE, 0); });
    EXPECT_TRUE(testing::matches_sequence(painting(), kBothErased, windows));
}

TEST_F(PaintingTest, AWindowDestroyedBeforeItsPaintLeavesTheOthersOfItsTreeTheirs) {
    HWND doomed = nullptr, grandchild = nullptr;
    stage.run([&] {
        // Hidden, so that its going repaints nothing else.
        doomed = CreateWindowExW(0, u"Erasing", u"", WS_CHILD, 0, 0, 5, 5, child, nullptr, stage.instance(), nullptr);
        grandchild = CreateWindowExW(0, u"Erasing", u"", WS_CHILD | WS_VISIBLE, 5, 5, 10, 10, child, nullptr,
                                     stage.instance(), nullptr);
    });
    windows.push_back(grandchild);
    phone.windows().journal().watch(grandchild);
    // Index 2 is the grandchild, added to the list above. No erase is asked for, so WM_PAINT
    // stands alone.
    static const ExpectedMessage kGrandchild[] = {{WM_PAINT, 0, 0, 0, 2}};

    phone.windows().journal().clear();
    stage.run([&] {
        InvalidateRect(doomed, nullptr, FALSE);
        InvalidateRect(grandchild, nullptr, FALSE);
        // The child's count of paints in its tree goes to 1 for the doomed window and 2 for the
        // grandchild; the destruction must take off just one. At 0 the search would skip the tree
        // and the grandchild's paint would be lost.
        DestroyWindow(doomed);
    });
    EXPECT_TRUE(testing::matches_sequence(painting(), kGrandchild, windows));

    phone.windows().journal().clear();
    // A second round, since a count left wrong by the first may show only at the next request.
    stage.run([&] { InvalidateRect(grandchild, nullptr, FALSE); });
    EXPECT_TRUE(testing::matches_sequence(painting(), kGrandchild, windows)) << "and its next paint";
}

}  // namespace
}  // namespace phone
