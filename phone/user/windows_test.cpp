// Windows: the order a tree of windows is destroyed in, the z-order of owners and the windows
// they own, creation that fails, and moving a window with its children.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "phone/device/phone.h"
#include "phone/user/window_manager.h"
#include "phone/testing/host_window.h"
#include "phone/testing/message_sequence.h"
#include "phone/testing/stage.h"

namespace phone {
namespace {

using testing::ExpectedMessage;
using testing::HostWindow;
using testing::Stage;

// The stage is built on the phone, so the phone must be declared before it: members are
// constructed in declaration order and destroyed in reverse.
struct WindowsTest : ::testing::Test {
    Phone phone;
    Stage stage{phone};

    HWND top_level(HostWindow host) { return testing::create_host_window(stage.instance(), host); }
    // The parent is passed on unchecked, which lets a test hand in a handle that belongs to no
    // window. Position and size matter only to the test that moves windows; the others take the
    // defaults.
    HWND child(HWND parent, int x = 0, int y = 0, int width = 20, int height = 10) {
        return CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE, x, y, width, height, parent, nullptr,
                               stage.instance(), nullptr);
    }
    // The windows given, in the phone's z-order, front first.
    std::vector<HWND> in_z_order(std::vector<HWND> windows) {
        std::vector<HWND> out;
        // The order comes from the phone's list and not from the argument, so a caller may name
        // its windows in whatever order it likes. Windows it did not name are dropped, and a named
        // one that is not in the list is simply absent, which makes the comparison fail.
        for (HWND h : phone.top_level())
            if (std::find(windows.begin(), windows.end(), h) != windows.end()) out.push_back(h);
        return out;
    }
};

TEST_F(WindowsTest, DestroyingAWindowDestroysWhatItOwnsFirstThenItselfThenItsChildren) {
    HWND owner = nullptr, first = nullptr, grandchild = nullptr, second = nullptr, owned = nullptr,
         owned_child = nullptr;
    stage.run([&] {
        owner = top_level({.class_name = u"Owner"});
        first = child(owner);
        grandchild = child(first);
        second = child(owner, 0, 20);
        owned = top_level({.class_name = u"Owned", .owner = owner});
        owned_child = child(owned);
    });
    // The last field of each expected message below is an index into this list: 4 is the owned
    // window, 5 its child, 0 the owner. Reordering the list changes what the table means.
    const std::vector<HWND> windows{owner, first, grandchild, second, owned, owned_child};
    for (HWND h : windows) phone.windows().journal().watch(h);

    stage.run([&] { EXPECT_TRUE(DestroyWindow(owner)); });
    // Each window hears of it before its children, in the order they were made; the windows
    // it owns are gone before it hears of it.
    static const ExpectedMessage kDestroyed[] = {
        {WM_DESTROY, 0, 0, 0, 4}, {WM_DESTROY, 0, 0, 0, 5}, {WM_DESTROY, 0, 0, 0, 0},
        {WM_DESTROY, 0, 0, 0, 1}, {WM_DESTROY, 0, 0, 0, 2}, {WM_DESTROY, 0, 0, 0, 3},
    };
    // Other messages sent during destruction are filtered out first, so the table fixes only the
    // relative order of the WM_DESTROY ones.
    EXPECT_TRUE(testing::matches_sequence(testing::only(phone.windows().journal().entries(), {WM_DESTROY}), kDestroyed,
                                          windows));
    for (HWND h : windows) EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(phone.windows_of(stage.process()->pid), 1u) << "the stage's own window is all that is left";
    stage.run([&] {
        // Cleared so that the code read below can only have been set by the call in between.
        SetLastError(0);
        EXPECT_FALSE(DestroyWindow(owner)) << "a handle is invalid once its window is gone";
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    });
}

TEST_F(WindowsTest, OwnedWindowsStayAboveTheirOwnerWhicheverOfThemIsRaised) {
    HWND main = nullptr, popup = nullptr, other = nullptr, owned_by_child = nullptr, inner = nullptr;
    stage.run([&] {
        main = top_level({.class_name = u"Main"});
        inner = child(main);
        popup = top_level({.class_name = u"Popup", .owner = main});
        other = top_level({.class_name = u"Other"});
    });
    EXPECT_EQ(in_z_order({main, popup, other}), (std::vector<HWND>{other, popup, main})) << "each new one in front";
    EXPECT_EQ(phone.foreground(), other);

    stage.run([&] { SetForegroundWindow(main); });
    EXPECT_EQ(in_z_order({main, popup, other}), (std::vector<HWND>{popup, main, other}))
        << "the owner comes forward with the window it owns still above it";
    EXPECT_EQ(phone.foreground(), main);

    // Puts the other window in front again. Without this step the order expected after raising the
    // popup would already hold, and the check would prove nothing.
    stage.run([&] { SetForegroundWindow(other); });
    stage.run([&] { SetForegroundWindow(popup); });
    EXPECT_EQ(in_z_order({main, popup, other}), (std::vector<HWND>{popup, main, other}))
        << "an owned window brings its owner";

    // A child cannot own a window: its top-level window does.
    stage.run([&] { owned_by_child = top_level({.class_name = u"Popup", .owner = inner}); });
    // The window was created with the inner child as its owner, yet the owner it reports is the
    // top-level window above that child.
    EXPECT_EQ(GetWindow(owned_by_child, GW_OWNER), main);
    EXPECT_EQ(in_z_order({main, popup, other, owned_by_child}),
              (std::vector<HWND>{owned_by_child, popup, main, other}));

    // The front goes back to the owner of a window that hides, not to the window behind it.
    stage.run([&] { SetForegroundWindow(other); });
    // The low bit is a flag added to the handle, not part of it. Main now owns two popups, and the
    // one made last is expected rather than the first popup or main itself.
    stage.run([&] { SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<UINT_PTR>(main) | 1)); });
    EXPECT_EQ(phone.foreground(), owned_by_child) << "the low bit brings the most recent popup the owner has";
    // The first popup is still visible and stands above main, so a choice by z-order alone would
    // pick it. Expecting main tells the two rules apart.
    stage.run([&] { ShowWindow(owned_by_child, SW_HIDE); });
    EXPECT_EQ(phone.foreground(), main);
}

LRESULT CALLBACK RefusingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    // Answering WM_CREATE with -1 makes the platform destroy the window and return NULL from the
    // creating call. Everything before it, WM_NCCREATE included, goes to the default handling, so
    // creation does get as far as this message.
    if (m == WM_CREATE) return -1;
    return DefWindowProcW(h, m, w, l);
}

TEST_F(WindowsTest, AWindowWhoseCreationIsRefusedOrThatHasNoParentIsNotMade) {
    stage.run([&] {
        EXPECT_EQ(top_level({.class_name = u"Refusing", .proc = RefusingProc}), nullptr)
            << "WM_CREATE answered with -1";
        EXPECT_EQ(FindWindowW(u"Refusing", nullptr), nullptr);

        SetLastError(0);
        EXPECT_EQ(child(reinterpret_cast<HWND>(0x7770)), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));

        SetLastError(0);
        // Called directly, with a class name nothing here registers; the error then has to name
        // the class as the cause, unlike the bad parent above.
        EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"", WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, stage.instance(),
                                  nullptr),
                  nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
    });
    EXPECT_EQ(phone.windows_of(stage.process()->pid), 1u) << "nothing half made is left";
}

// In Win32, WM_SIZE comes out of the default handling of WM_WINDOWPOSCHANGED, so a procedure that
// kept that message to itself would not be told its size. The test reads the journal, so nothing
// is recorded here.
LRESULT CALLBACK SizedProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

TEST_F(WindowsTest, MovingAWindowCarriesItsChildrenAndTellsItsNewSize) {
    HWND top = nullptr, inner = nullptr, innermost = nullptr;
    stage.run([&] {
        top = top_level({.class_name = u"Sized", .proc = SizedProc, .x = 10, .y = 30, .width = 100, .height = 80});
        inner = child(top, 5, 6, 50, 40);
        innermost = child(inner, 2, 3, 10, 10);
    });
    // Watched only after creation, so that a WM_SIZE from the window being made is not counted
    // with the one from the move.
    phone.windows().journal().watch(top);
    stage.run([&] { MoveWindow(top, 20, 50, 120, 90, TRUE); });

    static const ExpectedMessage kSized[] = {{WM_SIZE, 0, MAKELPARAM(120, 90)}};
    EXPECT_TRUE(testing::matches_sequence(testing::only(phone.windows().journal().of(top), {WM_SIZE}), kSized));
    RECT rc{};
    GetWindowRect(inner, &rc);
    // The new corner of the top window plus the child's own offset: 20 + 5 = 25 across and 50 + 6
    // = 56 down. The child's size stays at 50, since moving a parent does not resize what is in
    // it.
    EXPECT_EQ(rc.left, 25);
    EXPECT_EQ(rc.top, 56);
    EXPECT_EQ(rc.right - rc.left, 50);
    GetWindowRect(innermost, &rc);
    // One level further in: 25 + 2 = 27 and 56 + 3 = 59.
    EXPECT_EQ(rc.left, 27) << "a grandchild goes along too";
    EXPECT_EQ(rc.top, 59);

    // A child is placed in its parent's client coordinates.
    stage.run([&] { MoveWindow(inner, 1, 2, 30, 20, TRUE); });
    GetWindowRect(inner, &rc);
    // The 1 and 2 given to MoveWindow count from the top window's corner at 20, 50, which gives 21
    // and 52. The innermost window keeps its offset of 2 and 3 and so lands on 23 and 55.
    EXPECT_EQ(rc.left, 21);
    EXPECT_EQ(rc.top, 52);
    GetWindowRect(innermost, &rc);
    EXPECT_EQ(rc.left, 23);
    EXPECT_EQ(rc.top, 55);
}

}  // namespace
}  // namespace phone
