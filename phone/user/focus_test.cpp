// Focus and activation: what SetFocus tells the window losing the focus and the one taking
// it, each thread's focus its own, and the messages of a window coming to the front and of
// one going back there, which gets back the control that had its focus.
#include <gtest/gtest.h>

#include <vector>

#include "phone/device/phone.h"
#include "phone/user/window_manager.h"
#include "phone/testing/host_window.h"
#include "phone/testing/message_sequence.h"
#include "phone/testing/stage.h"

namespace phone {
namespace {

using testing::ExpectedMessage;
using testing::kOptional;
using testing::kWindowLParam;
using testing::kWindowWParam;
using testing::Stage;

// Checks how focus and activation move by comparing the messages that windows receive with
// expected tables. SetUp makes a top-level window with two child controls on the stage's thread,
// and the tests move the focus inside run calls because SetFocus refuses a window of another
// thread. Windows are watched only after the starting focus is set, so the journal holds just the
// moves under test. The tables name a window by its index in the test's windows vector.
struct FocusTest : ::testing::Test {
    Phone phone;
    Stage stage{phone};
    HWND top = nullptr, first = nullptr, second = nullptr;

    void SetUp() override {
        stage.run([&] {
            top = testing::create_host_window(stage.instance(), {.class_name = u"Top"});
            first = child(top);
            second = child(top);
        });
    }
    // Call this inside stage.run, as SetUp does: a window belongs to the thread that creates it,
    // and set_focus turns down windows of other threads.
    HWND child(HWND parent) {
        return CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE, 0, 0, 20, 10, parent, nullptr,
                               stage.instance(), nullptr);
    }
    // Showing and destroying windows sends other messages too, which say nothing about the focus.
    std::vector<JournalEntry> focus_messages() {
        return testing::only(phone.windows().journal().entries(), {WM_SETFOCUS, WM_KILLFOCUS, WM_ACTIVATE});
    }
};

TEST_F(FocusTest, TheWindowLosingTheFocusHearsOfItFirstAndEachNamesTheOther) {
    stage.run([&] { SetFocus(first); });
    const std::vector<HWND> windows{first, second};
    for (HWND h : windows) phone.windows().journal().watch(h);

    stage.run([&] {
        EXPECT_EQ(SetFocus(second), first) << "the window that had it";
        // set_focus returns early when the window already has the focus, so this call adds no row
        // to kMoves.
        EXPECT_EQ(SetFocus(second), second) << "again: nothing changes";
        EXPECT_EQ(GetFocus(), second);
        EXPECT_EQ(SetFocus(nullptr), second);
        EXPECT_EQ(GetFocus(), nullptr);
    });
    static const ExpectedMessage kMoves[] = {
        {WM_KILLFOCUS, 1, 0, kWindowWParam, 0},
        {WM_SETFOCUS, 0, 0, kWindowWParam, 1},
        {WM_KILLFOCUS, 0, 0, 0, 1},  // to nobody
    };
    EXPECT_TRUE(testing::matches_sequence(focus_messages(), kMoves, windows));
}

TEST_F(FocusTest, EachThreadHasItsOwnFocusAndCannotTakeAnothersWindow) {
    Stage other(phone, "other");
    HWND theirs = nullptr;
    other.run([&] {
        theirs = testing::create_host_window(other.instance(), {.class_name = u"Theirs"});
        SetFocus(theirs);
    });
    stage.run([&] {
        SetFocus(first);
        SetLastError(0);
        // Null here means refusal, not that nobody had the focus: first has it, so a successful
        // call would have returned first.
        EXPECT_EQ(SetFocus(theirs), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
        EXPECT_EQ(GetFocus(), first) << "a refused SetFocus moves nothing";
    });
    other.run([&] { EXPECT_EQ(GetFocus(), theirs) << "the other thread's focus is where it put it"; });
}

TEST_F(FocusTest, AWindowComingToTheFrontIsActivatedAndOneGoingBackGetsItsFocusBack) {
    HWND front = nullptr;
    stage.run([&] {
        // This also stores first in saved_focus_ under top, which activate looks up when top comes
        // back.
        SetFocus(first);
        front = testing::create_host_window(stage.instance(), {.class_name = u"Front", .style = WS_POPUP});
    });
    const std::vector<HWND> windows{top, first, front};
    for (HWND h : windows) phone.windows().journal().watch(h);

    stage.run([&] { ShowWindow(front, SW_SHOW); });
    EXPECT_EQ(phone.foreground(), front);
    static const ExpectedMessage kComing[] = {
        {WM_ACTIVATE, WA_INACTIVE, 2, kWindowLParam, 0},
        {WM_ACTIVATE, WA_ACTIVE, 0, kWindowLParam, 2},
        {WM_KILLFOCUS, 2, 0, kWindowWParam, 1},  // the window's default takes the focus
        {WM_SETFOCUS, 1, 0, kWindowWParam, 2},
    };
    EXPECT_TRUE(testing::matches_sequence(focus_messages(), kComing, windows));

    // Drops the entries but keeps the watched windows, so the same indexes serve the second table.
    phone.windows().journal().clear();
    // activate reads the remembered focus before it sends WM_ACTIVATE. If the default handling
    // then focuses top itself, set_focus overwrites the saved entry with top, but first was
    // already looked up and still gets the focus afterwards.
    stage.run([&] { DestroyWindow(front); });
    EXPECT_EQ(phone.foreground(), top);
    EXPECT_EQ(phone.focus(), first) << "the control that had the focus when the window went behind";
    // The window's default may give the window itself the focus on the way.
    static const ExpectedMessage kGoingBack[] = {
        {WM_ACTIVATE, WA_ACTIVE, 0, 0, 0},
        {WM_SETFOCUS, 0, 0, kOptional, 0},
        {WM_KILLFOCUS, 1, 0, kWindowWParam | kOptional, 0},
        {WM_SETFOCUS, 0, 0, testing::kAnyWParam, 1},
    };
    EXPECT_TRUE(testing::matches_sequence(focus_messages(), kGoingBack, windows));
}

}  // namespace
}  // namespace phone
