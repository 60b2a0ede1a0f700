// The list box: the platform's answers to its messages, its notifications, WM_SETREDRAW
// and its rows on the screen.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "phone/controls/controls.h"
#include "phone/gdi/surface.h"
#include "phone/testing/dialog_host.h"
#include "phone/testing/message_sequence.h"
#include "phone/user/journal.h"

namespace phone {
namespace {

using testing::DialogHost;
using testing::DialogItem;

// The control ids, which the tests pass to send() and add(). They also come back in the low word
// of WM_COMMAND's wParam, which is how the check box's notifications are told from the lists'.
constexpr WORD kCheck = 100, kMulti = 200, kSingle = 300, kSorted = 400;
// A colour of the parent's own, so that a pixel showing it proves the list painted its background
// with the brush from WM_CTLCOLORLISTBOX.
constexpr COLORREF kParentColour = RGB(255, 240, 200);
// The value a selected row's background is expected to have; the list itself takes it from the
// system colour COLOR_HIGHLIGHT.
constexpr COLORREF kHighlight = RGB(0, 92, 204);

// Global because HostProc is a plain callback with no fixture to reach. It is created in
// WM_INITDIALOG and deleted in WM_DESTROY, so it lasts as long as the dialog.
HBRUSH g_brush;

INT_PTR CALLBACK HostProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_INITDIALOG:
            g_brush = CreateSolidBrush(kParentColour);
            return TRUE;
        case WM_DESTROY:
            DeleteObject(g_brush);
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wp) == IDCANCEL) EndDialog(dlg, IDCANCEL);
            return TRUE;
        case WM_CTLCOLORLISTBOX:
            // For the WM_CTLCOLOR messages a dialog procedure returns the brush itself, not TRUE
            // with a separate result.
            return reinterpret_cast<INT_PTR>(g_brush);
        case WM_APP:  // the test moves the focus
            SetFocus(reinterpret_cast<HWND>(wp));
            return TRUE;
        case WM_APP + 1:  // the test asks for a window to be painted at once
            UpdateWindow(reinterpret_cast<HWND>(wp));
            return TRUE;
        default:
            return FALSE;
    }
}

class ListBoxTest : public ::testing::Test {
protected:
    // Puts the variants side by side: a multiple selection without LBS_NOTIFY, a single selection
    // with it, and a sorted list. The check box comes first, so one press of Down from it reaches
    // the multiple-selection list. The journal starts watching only once the dialog exists, so
    // messages from its creation do not appear in notifications().
    ListBoxTest()
        : host(phone,
               {{u"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, kCheck, 2, 2, 60, 10},
                {u"LISTBOX", LBS_MULTIPLESEL | LBS_NOINTEGRALHEIGHT | WS_TABSTOP, kMulti, 2, 14, 114, 40},
                {u"LISTBOX", LBS_NOTIFY | WS_TABSTOP, kSingle, 2, 60, 114, 40},
                {u"LISTBOX", LBS_SORT, kSorted, 2, 104, 114, 40}},
               HostProc) {
        phone.windows().journal().watch(host.dialog());
    }

    // The list boxes' notifications to the dialog, in order (the check box's left out).
    std::vector<JournalEntry> notifications() {
        std::vector<JournalEntry> out;
        for (const JournalEntry &e : phone.windows().journal().of(host.dialog()))
            if (e.message == WM_COMMAND && LOWORD(e.wparam) != kCheck) out.push_back(e);
        return out;
    }

    LRESULT send(WORD id, UINT msg, WPARAM wp = 0, LPARAM lp = 0) { return SendMessageW(host.item(id), msg, wp, lp); }
    LRESULT add(WORD id, const char16_t *text) { return send(id, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)); }
    // Reads the items back through LB_GETCOUNT and LB_GETTEXT, as a program would. The buffer
    // limits test strings to 99 characters and the terminating zero.
    std::vector<std::u16string> texts(WORD id) {
        std::vector<std::u16string> out;
        for (LRESULT i = 0, n = send(id, LB_GETCOUNT); i < n; ++i) {
            WCHAR buffer[100];
            send(id, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
            out.emplace_back(buffer);
        }
        return out;
    }
    // A pixel of the dialog's surface, in the list box's own coordinates.
    COLORREF pixel(WORD id, int x, int y) {
        Window *d = phone.window(host.dialog());
        Window *l = phone.window(host.item(id));
        // The list is drawn on the dialog's surface, so the point is shifted by the distance
        // between the two windows' corners.
        return surface_pixel(d->surface, l->rect.left - d->rect.left + x, l->rect.top - d->rect.top + y);
    }
    int width(WORD id) {
        RECT rc;
        GetClientRect(host.item(id), &rc);
        // A client rectangle starts at 0, so its right edge is the width.
        return rc.right;
    }

    // Must stay declared before host, which is built from it: members are constructed in this
    // order and destroyed in reverse.
    Phone phone;
    DialogHost host;
};

// One message of a script and its answer. A text argument goes as a string pointer.
struct Step {
    const char *what;
    WORD list;
    UINT msg;
    WPARAM wp;
    std::variant<LPARAM, const char16_t *> lp;
    LRESULT result;
};

// An index of -1 for messages that carry it in wParam. LB_SETSEL has its index in lParam, so the
// script writes LPARAM{-1} there.
const WPARAM kMinusOne = static_cast<WPARAM>(-1);

// One running story and not separate cases: each list keeps its items, selection and caret from
// step to step, so adding or moving a step shifts the indices expected later. In the first list,
// for example, the caret set to 3 becomes 2 when item 0 is deleted, 3 again after an insertion at
// 0, 4 after one at 3, and stays 4 after one at 5.
const Step kScript[] = {
    {"add appends", kMulti, LB_ADDSTRING, 0, u"Mon", 0},
    {"add appends again", kMulti, LB_ADDSTRING, 0, u"Tue", 1},
    {"no sorting without LBS_SORT", kMulti, LB_ADDSTRING, 0, u"Alpha", 2},
    {"insert in the middle", kMulti, LB_INSERTSTRING, 1, u"Ins", 1},
    {"insert at -1 appends", kMulti, LB_INSERTSTRING, kMinusOne, u"End", 4},
    {"insert past the end", kMulti, LB_INSERTSTRING, 6, u"x", LB_ERR},
    {"insert right at the end", kMulti, LB_INSERTSTRING, 5, u"Last", 5},
    {"a null string is an empty item", kMulti, LB_ADDSTRING, 0, LPARAM{0}, 6},
    {"count", kMulti, LB_GETCOUNT, 0, LPARAM{0}, 7},
    {"length", kMulti, LB_GETTEXTLEN, 1, LPARAM{0}, 3},
    {"length of the empty item", kMulti, LB_GETTEXTLEN, 6, LPARAM{0}, 0},
    {"length past the end", kMulti, LB_GETTEXTLEN, 7, LPARAM{0}, LB_ERR},
    {"length of -1", kMulti, LB_GETTEXTLEN, kMinusOne, LPARAM{0}, LB_ERR},
    {"text past the end", kMulti, LB_GETTEXT, 7, u"buffer", LB_ERR},
    {"select one", kMulti, LB_SETSEL, TRUE, LPARAM{2}, 0},
    {"select past the end", kMulti, LB_SETSEL, TRUE, LPARAM{7}, LB_ERR},
    {"selected", kMulti, LB_GETSEL, 2, LPARAM{0}, 1},
    {"not selected", kMulti, LB_GETSEL, 0, LPARAM{0}, 0},
    {"selection past the end", kMulti, LB_GETSEL, 7, LPARAM{0}, LB_ERR},
    {"one selected", kMulti, LB_GETSELCOUNT, 0, LPARAM{0}, 1},
    {"-1 selects every item", kMulti, LB_SETSEL, TRUE, LPARAM{-1}, 0},
    {"all selected", kMulti, LB_GETSELCOUNT, 0, LPARAM{0}, 7},
    {"-1 clears every item", kMulti, LB_SETSEL, FALSE, LPARAM{-1}, 0},
    {"none selected", kMulti, LB_GETSELCOUNT, 0, LPARAM{0}, 0},
    {"LB_SETCURSEL is for single selection", kMulti, LB_SETCURSEL, 1, LPARAM{0}, LB_ERR},
    {"caret", kMulti, LB_SETCARETINDEX, 3, LPARAM{0}, 0},
    {"caret past the end", kMulti, LB_SETCARETINDEX, 9, LPARAM{0}, LB_ERR},
    {"caret kept", kMulti, LB_GETCARETINDEX, 0, LPARAM{0}, 3},
    {"the current item of a multiple selection is the caret", kMulti, LB_GETCURSEL, 0, LPARAM{0}, 3},
    {"select the fourth", kMulti, LB_SETSEL, TRUE, LPARAM{3}, 0},
    {"delete answers the count left", kMulti, LB_DELETESTRING, 0, LPARAM{0}, 6},
    {"the selection moves up with its item", kMulti, LB_GETSEL, 2, LPARAM{0}, 1},
    {"the caret moves up with its item", kMulti, LB_GETCARETINDEX, 0, LPARAM{0}, 2},
    {"delete past the end", kMulti, LB_DELETESTRING, 6, LPARAM{0}, LB_ERR},
    {"insert before the caret", kMulti, LB_INSERTSTRING, 0, u"Sun", 0},
    {"the caret moves down with its item", kMulti, LB_GETCARETINDEX, 0, LPARAM{0}, 3},
    {"insert at the caret", kMulti, LB_INSERTSTRING, 3, u"At", 3},
    {"the caret moves down again", kMulti, LB_GETCARETINDEX, 0, LPARAM{0}, 4},
    {"insert after the caret", kMulti, LB_INSERTSTRING, 5, u"After", 5},
    {"the caret stays", kMulti, LB_GETCARETINDEX, 0, LPARAM{0}, 4},
    {"select another item", kMulti, LB_SETSEL, TRUE, LPARAM{7}, 0},
    {"LB_SETSEL leaves the caret where it was", kMulti, LB_GETCARETINDEX, 0, LPARAM{0}, 4},
    {"caret on the last item", kMulti, LB_SETCARETINDEX, 8, LPARAM{0}, 0},
    {"delete the last item", kMulti, LB_DELETESTRING, 8, LPARAM{0}, 8},
    {"the caret stays inside the list", kMulti, LB_GETCARETINDEX, 0, LPARAM{0}, 7},
    {"empty the list", kMulti, LB_RESETCONTENT, 0, LPARAM{0}, 0},
    {"empty", kMulti, LB_GETCOUNT, 0, LPARAM{0}, 0},
    {"nothing to read", kMulti, LB_GETTEXTLEN, 0, LPARAM{0}, LB_ERR},

    {"single: add", kSingle, LB_ADDSTRING, 0, u"a", 0},
    {"single: add", kSingle, LB_ADDSTRING, 0, u"b", 1},
    {"single: add", kSingle, LB_ADDSTRING, 0, u"c", 2},
    {"single: nothing selected", kSingle, LB_GETCURSEL, 0, LPARAM{0}, LB_ERR},
    {"single: LB_SETSEL is for multiple selection", kSingle, LB_SETSEL, TRUE, LPARAM{1}, LB_ERR},
    {"single: no selection count", kSingle, LB_GETSELCOUNT, 0, LPARAM{0}, LB_ERR},
    {"single: select", kSingle, LB_SETCURSEL, 1, LPARAM{0}, 1},
    {"single: selected", kSingle, LB_GETCURSEL, 0, LPARAM{0}, 1},
    {"single: select another", kSingle, LB_SETCURSEL, 2, LPARAM{0}, 2},
    {"single: the first one is no longer selected", kSingle, LB_GETSEL, 1, LPARAM{0}, 0},
    {"single: the caret follows", kSingle, LB_GETCARETINDEX, 0, LPARAM{0}, 2},
    {"single: past the end", kSingle, LB_SETCURSEL, 3, LPARAM{0}, LB_ERR},
    {"single: kept", kSingle, LB_GETCURSEL, 0, LPARAM{0}, 2},
    {"single: -1 clears and answers LB_ERR", kSingle, LB_SETCURSEL, kMinusOne, LPARAM{0}, LB_ERR},
    {"single: cleared", kSingle, LB_GETCURSEL, 0, LPARAM{0}, LB_ERR},
    {"single: select the last", kSingle, LB_SETCURSEL, 2, LPARAM{0}, 2},
    {"single: delete it", kSingle, LB_DELETESTRING, 2, LPARAM{0}, 2},
    {"single: nothing is current", kSingle, LB_GETCURSEL, 0, LPARAM{0}, LB_ERR},
    {"single: the caret stays inside the list", kSingle, LB_GETCARETINDEX, 0, LPARAM{0}, 1},

    {"sorted: first", kSorted, LB_ADDSTRING, 0, u"b", 0},
    {"sorted: before", kSorted, LB_ADDSTRING, 0, u"a", 0},
    {"sorted: case does not count", kSorted, LB_ADDSTRING, 0, u"C", 2},
    {"sorted: an equal one goes after", kSorted, LB_ADDSTRING, 0, u"B", 2},
    {"sorted: insert does not sort", kSorted, LB_INSERTSTRING, 0, u"z", 0},
};

// Runs the whole script in one dialog and compares each answer, naming the failing step by its
// text.
TEST_F(ListBoxTest, EachMessageAnswersAsThePlatformDoes) {
    for (const Step &s : kScript) {
        LPARAM lp = std::holds_alternative<LPARAM>(s.lp) ? std::get<LPARAM>(s.lp)
                                                         : reinterpret_cast<LPARAM>(std::get<const char16_t *>(s.lp));
        // Known contents, so that a failing LB_GETTEXT can be shown to leave the caller's buffer
        // alone.
        WCHAR buffer[100] = u"untouched";
        // The script's own argument is a read-only literal, so the message gets this writable
        // buffer instead.
        if (s.msg == LB_GETTEXT) lp = reinterpret_cast<LPARAM>(buffer);
        EXPECT_EQ(send(s.list, s.msg, s.wp, lp), s.result) << s.what;
        if (s.msg == LB_GETTEXT && s.result == LB_ERR) {
            EXPECT_EQ(std::u16string(buffer), u"untouched") << s.what;
        }
        // The items as they stand before the selections begin: in order, nothing sorted.
        if (std::string(s.what) == "count") {
            // This check hangs on the step's text being "count"; renaming that step would drop the
            // check without any failure.
            EXPECT_EQ(texts(kMulti),
                      (std::vector<std::u16string>{u"Mon", u"Ins", u"Tue", u"Alpha", u"End", u"Last", u""}));
        }
    }
    // The additions b, a, C, B end as a, b, B, C: case is ignored and the equal B goes after b.
    // The z then stays in front because LB_INSERTSTRING does not sort.
    EXPECT_EQ(texts(kSorted), (std::vector<std::u16string>{u"z", u"a", u"b", u"B", u"C"}));
}

TEST_F(ListBoxTest, TellsItsParentWhenItGainsAndLosesTheFocus) {
    phone.press(VK_DOWN);  // from the check box to the list
    ASSERT_EQ(phone.focus(), host.item(kMulti));
    // Moves the focus straight to the single-selection list through the dialog, without a key
    // press, so the first list must report its loss before the second reports its gain.
    SendMessageW(host.dialog(), WM_APP, reinterpret_cast<WPARAM>(host.item(kSingle)), 0);
    // Without LBS_NOTIFY too: the focus notifications always go.
    static const testing::ExpectedMessage kFocusMoves[] = {
        {WM_COMMAND, MAKEWPARAM(kMulti, LBN_SETFOCUS), 0, testing::kAnyLParam},  // lParam: the list
        {WM_COMMAND, MAKEWPARAM(kMulti, LBN_KILLFOCUS), 0, testing::kAnyLParam},
        {WM_COMMAND, MAKEWPARAM(kSingle, LBN_SETFOCUS), 0, testing::kAnyLParam},
    };
    EXPECT_TRUE(testing::matches_sequence(notifications(), kFocusMoves));
}

// The list starts with its caret on 0. Three Downs take it to 1, 2 and again 2, since it stops at
// the end; Space selects 2, Up goes to 1 and Space selects 1. Items 1 and 2 end up selected
// because moving the caret does not clear what was chosen before.
TEST_F(ListBoxTest, KeysMoveTheCaretAndTheSpaceKeyTogglesAMultipleSelection) {
    add(kMulti, u"a");
    add(kMulti, u"b");
    add(kMulti, u"c");
    phone.press(VK_DOWN);
    ASSERT_EQ(phone.focus(), host.item(kMulti));
    // The list takes Up and Down itself; the focus stays.
    phone.press({VK_DOWN, VK_DOWN, VK_DOWN, VK_SPACE, VK_UP, VK_SPACE});
    EXPECT_EQ(phone.focus(), host.item(kMulti));
    EXPECT_EQ(send(kMulti, LB_GETCARETINDEX), 1);
    EXPECT_EQ(send(kMulti, LB_GETSEL, 0), 0);
    EXPECT_EQ(send(kMulti, LB_GETSEL, 1), 1);
    EXPECT_EQ(send(kMulti, LB_GETSEL, 2), 1);
    // A list without LBS_NOTIFY does not report the user's changes.
    static const testing::ExpectedMessage kOnlyTheFocus[] = {
        {WM_COMMAND, MAKEWPARAM(kMulti, LBN_SETFOCUS), 0, testing::kAnyLParam},
    };
    EXPECT_TRUE(testing::matches_sequence(notifications(), kOnlyTheFocus));
}

// Each key that moves the caret also selects. From caret 0 with nothing selected, Down, Down, Up
// select 1, 2 and 1; the next Up selects 0 and the last one finds nothing to change. That makes
// four LBN_SELCHANGE after the focus notification.
TEST_F(ListBoxTest, ASingleSelectionFollowsTheKeysAndIsReportedWithLbsNotify) {
    add(kSingle, u"a");
    add(kSingle, u"b");
    add(kSingle, u"c");
    SendMessageW(host.dialog(), WM_APP, reinterpret_cast<WPARAM>(host.item(kSingle)), 0);
    phone.press({VK_DOWN, VK_DOWN, VK_UP});
    EXPECT_EQ(send(kSingle, LB_GETCURSEL), 1);
    // A key at the end of the list changes nothing and reports nothing.
    phone.press({VK_UP, VK_UP});
    EXPECT_EQ(send(kSingle, LB_GETCURSEL), 0);
    static const testing::ExpectedMessage kFocusAndFourChanges[] = {
        {WM_COMMAND, MAKEWPARAM(kSingle, LBN_SETFOCUS), 0, testing::kAnyLParam},
        {WM_COMMAND, MAKEWPARAM(kSingle, LBN_SELCHANGE), 0, testing::kAnyLParam},
        {WM_COMMAND, MAKEWPARAM(kSingle, LBN_SELCHANGE), 0, testing::kAnyLParam},
        {WM_COMMAND, MAKEWPARAM(kSingle, LBN_SELCHANGE), 0, testing::kAnyLParam},
        {WM_COMMAND, MAKEWPARAM(kSingle, LBN_SELCHANGE), 0, testing::kAnyLParam},
    };
    EXPECT_TRUE(testing::matches_sequence(notifications(), kFocusAndFourChanges));
}

TEST_F(ListBoxTest, PaintsSelectedRowsHighlightedOnTheParentsBrush) {
    add(kMulti, u"a");
    add(kMulti, u"b");
    phone.run();
    // Near the right edge, well clear of the one-letter text at the left, so that the pixel shows
    // the row's background. A y of 4 falls in the first row.
    int x = width(kMulti) - 6;
    EXPECT_EQ(pixel(kMulti, x, 4), kParentColour);
    // Item 0 is selected through the message; the run that follows gives the list the chance to
    // repaint before the pixel is read.
    send(kMulti, LB_SETSEL, TRUE, 0);
    phone.run();
    EXPECT_EQ(pixel(kMulti, x, 4), kHighlight);
}

TEST_F(ListBoxTest, NothingIsDrawnWhileRedrawIsOff) {
    HWND list = host.item(kMulti);
    // Lets the first painting finish before the journal watches the list, so that the only
    // WM_PAINT expected below is the one after redrawing is turned on again.
    phone.run();
    phone.windows().journal().watch(list);
    int x = width(kMulti) - 6;
    send(kMulti, WM_SETREDRAW, FALSE);
    add(kMulti, u"a");
    send(kMulti, LB_SETSEL, TRUE, 0);
    // Asks for painting at once, which would show the new row if turning redraw off only delayed
    // the list's painting.
    SendMessageW(host.dialog(), WM_APP + 1, reinterpret_cast<WPARAM>(list), 0);
    phone.run();
    EXPECT_EQ(pixel(kMulti, x, 4), kParentColour);
    // Nothing is changed or invalidated by the test after this, so the highlight that appears
    // comes from the item added and selected while redrawing was off.
    send(kMulti, WM_SETREDRAW, TRUE);
    phone.run();
    EXPECT_EQ(pixel(kMulti, x, 4), kHighlight);

    // The single WM_PAINT comes after redrawing is turned on; one between the earlier messages
    // would break the sequence.
    static const testing::ExpectedMessage kRedrawOffThenOn[] = {
        {WM_SETREDRAW, FALSE},
        {LB_ADDSTRING, 0, 0, testing::kAnyLParam},  // the text
        {LB_SETSEL, TRUE, 0},
        {WM_SETREDRAW, TRUE},
        {WM_PAINT},
    };
    EXPECT_TRUE(testing::matches_sequence(phone.windows().journal().of(list, {WM_ERASEBKGND}), kRedrawOffThenOn));
}

}  // namespace
}  // namespace phone
