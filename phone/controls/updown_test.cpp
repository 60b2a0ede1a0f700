// The expandable up-down and its list box: the one-line form, the notification before
// the full-screen list, the full-screen list with the keys, and the way back.
#include <gtest/gtest.h>
#include <tpcshell.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "phone/controls/controls.h"
#include "phone/gdi/surface.h"
#include "phone/testing/dialog_host.h"

namespace phone {
namespace {

using testing::DialogHost;

// Drives list boxes paired with up-downs inside a dialog, through key presses and messages.
// HostProc plays the parent: it logs what it hears in g_heard, and the g_ flags make it refill the
// list, destroy the pair or change the selection while it answers. The fixture resets these
// globals, so a test sets its flag before the key that triggers it. The action key brings
// WM_NOTIFY to HostProc first and the full-screen list afterwards; the tests then look at the log,
// the focus, the selection or the pixels.
constexpr WORD kFirst = 100, kList = 500, kSpin = 501, kAfter = 102, kPick = 600, kPickSpin = 601;
// Without LBS_NOTIFY; the repaint test adds that style itself because it needs LBN_SELCHANGE to
// reach HostProc.
constexpr DWORD kDayListStyle = LBS_MULTIPLESEL | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT | WS_TABSTOP;
// UDS_AUTOBUDDY pairs each up-down with the control created just before it, so the order of the
// template entries matters. There is no WS_TABSTOP: the focus goes to the list.
constexpr DWORD kSpinStyle = UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_EXPANDABLE | UDS_NOSCROLL;
constexpr COLORREF kHighlight = RGB(0, 92, 204);

// What the dialog heard, in order.
struct Heard {
    UINT msg;
    WORD id;
    UINT code;
    HWND from = nullptr;
    bool list_was_open = false;  // a full-screen list existed when it arrived
    // Leaves out from and list_was_open, so an expected entry needs just three values; tests check
    // the other two by themselves.
    bool operator==(const Heard &o) const { return msg == o.msg && id == o.id && code == o.code; }
};
// Found by GoogleTest for its failure messages. The code is unsigned, and the cast to int prints a
// notification as -723 rather than as a huge number.
void PrintTo(const Heard &h, std::ostream *os) {
    *os << (h.msg == WM_NOTIFY ? "WM_NOTIFY" : "WM_COMMAND") << " " << h.id << " " << static_cast<int>(h.code);
}
std::vector<Heard> g_heard;
// The parent replaces the list's items and the up-down's text when it hears kUdnExpanding.
bool g_refill = false;
bool g_destroy_on_expand = false;  // the parent takes the pair away as the list is about to open
bool g_choose_last_too = false;    // the parent chooses the list's last item too when told of a change

// Null while no full-screen list is open.
HWND open_list() { return FindWindowW(kExpandedListClass, nullptr); }

INT_PTR CALLBACK HostProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_INITDIALOG:
            // TRUE lets the dialog manager focus the first tab stop, which is where the key
            // sequences below start from.
            return TRUE;
        case WM_NOTIFY: {
            auto *nm = reinterpret_cast<NMHDR *>(lp);
            // Looks for the list at the moment of arrival; asking after the key press would be too
            // late to prove the order.
            g_heard.push_back(Heard{msg, static_cast<WORD>(wp), nm->code, nm->hwndFrom, open_list() != nullptr});
            EXPECT_EQ(nm->idFrom, wp);
            if (g_refill && nm->code == kUdnExpanding) {
                // What the day list does: new items and a new text before the list opens.
                HWND list = GetDlgItem(dlg, kList);
                // Without the reset, the new items would follow the old ones and the indexes the
                // test expects would shift.
                SendMessageW(list, LB_RESETCONTENT, 0, 0);
                for (const char16_t *t : {u"One", u"Two", u"Three"})
                    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
                // Index 1 is Two, so the list opens with a selection already in it.
                SendMessageW(list, LB_SETSEL, TRUE, 1);
                SetDlgItemTextW(dlg, kSpin, u"Pick");
            }
            if (g_destroy_on_expand && nm->code == kUdnExpanding) {
                // Both windows go while expand_spinner is still inside SendMessageW; it has to
                // check them again before it opens anything.
                DestroyWindow(nm->hwndFrom);
                DestroyWindow(GetDlgItem(dlg, kList));
            }
            return TRUE;
        }
        case WM_COMMAND:
            // IDOK and IDCANCEL are logged so that tests can show a key did not reach the dialog
            // as a button. Commands from the check boxes are left out, as focus moves through
            // them.
            if (LOWORD(wp) == kList || LOWORD(wp) == kPick || LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)
                g_heard.push_back(Heard{msg, LOWORD(wp), HIWORD(wp)});
            if (g_choose_last_too && LOWORD(wp) == kList && HIWORD(wp) == LBN_SELCHANGE) {
                HWND list = GetDlgItem(dlg, kList);
                // The last index is the count less one: 3 for four items.
                SendMessageW(list, LB_SETSEL, TRUE, SendMessageW(list, LB_GETCOUNT, 0, 0) - 1);
            }
            return TRUE;
        default:
            return FALSE;
    }
}

class SpinnerTest : public ::testing::Test {
protected:
    // The up-downs have no size in the template because align_with_buddy places them. kList takes
    // several selections, while kPick takes one and its up-down wraps. Entry order also gives the
    // tab order: kFirst, kList, kAfter, kPick.
    SpinnerTest()
        : host(phone,
               {{u"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, kFirst, 2, 2, 60, 9},
                {u"LISTBOX", kDayListStyle, kList, 2, 19, 114, 9},
                {UPDOWN_CLASSW, kSpinStyle, kSpin, 0, 0, 0, 0},
                {u"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, kAfter, 2, 30, 60, 9},
                {u"LISTBOX", LBS_NOTIFY | WS_TABSTOP, kPick, 2, 41, 114, 9},
                {UPDOWN_CLASSW, kSpinStyle | UDS_WRAP, kPickSpin, 0, 0, 0, 0}},
               HostProc) {
        // The globals outlive a test, and the dialog has already been created by now, so this also
        // drops what it sent while starting.
        g_heard.clear();
        g_refill = false;
        g_destroy_on_expand = false;
        g_choose_last_too = false;
    }
    // The body runs before the members are destroyed, so the dialog is torn down with the destroy
    // flag off.
    ~SpinnerTest() override {
        g_heard.clear();
        g_destroy_on_expand = false;
    }

    HWND list() { return host.item(kList); }
    HWND spin() { return host.item(kSpin); }
    void add(WORD id, std::initializer_list<const char16_t *> texts) {
        for (const char16_t *t : texts) SendMessageW(host.item(id), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    }
    // LB_GETSEL answers a positive number for a selected item and a negative one for an error, so
    // comparing with 0 counts selected items alone.
    std::vector<int> selection(WORD id) {
        std::vector<int> out;
        for (LRESULT i = 0, n = SendMessageW(host.item(id), LB_GETCOUNT, 0, 0); i < n; ++i)
            if (SendMessageW(host.item(id), LB_GETSEL, static_cast<WPARAM>(i), 0) > 0)
                out.push_back(static_cast<int>(i));
        return out;
    }
    // Every pixel of a window's area on its top-level surface.
    std::vector<COLORREF> pixels_of(HWND h) {
        // Both rectangles use the same coordinates; taking away the top-level window's corner
        // turns a position into one on its surface.
        Window *w = phone.window(h);
        Window *top = phone.window(phone.windows().top_level_of(h));
        std::vector<COLORREF> out;
        for (int y = w->rect.top; y < w->rect.bottom; ++y)
            for (int x = w->rect.left; x < w->rect.right; ++x)
                out.push_back(surface_pixel(top->surface, x - top->rect.left, y - top->rect.top));
        return out;
    }
    // One matching pixel is enough, so it suits colours that appear in just one state.
    bool shows(HWND h, COLORREF c) {
        auto px = pixels_of(h);
        return std::find(px.begin(), px.end(), c) != px.end();
    }
    // Works only while the focus is on kFirst, one step above the list. The log is cleared so that
    // the LBN_SETFOCUS of this move doesn't mix with what the test is after.
    void focus_list() {
        phone.press(VK_DOWN);
        ASSERT_EQ(phone.focus(), list());
        g_heard.clear();
    }

    // Must stand before host, which is built with it and has to be destroyed first.
    Phone phone;
    DialogHost host;
};

TEST_F(SpinnerTest, TheUpDownTakesTheListBeforeItAsItsBuddy) {
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(spin(), UDM_GETBUDDY, 0, 0)), list());
    EXPECT_EQ(expandable_spinner_of(list()), spin());
    EXPECT_EQ(expandable_spinner_of(host.item(kPick)), host.item(kPickSpin));
    // An up-down given another buddy lets go of the list.
    SendMessageW(spin(), UDM_SETBUDDY, reinterpret_cast<WPARAM>(host.item(kAfter)), 0);
    // The style alone does not make a pair: expandable_spinner_of also compares each up-down's
    // stored buddy with the list.
    EXPECT_EQ(expandable_spinner_of(list()), nullptr);
}

// A rectangle in the dialog's client coordinates.
RECT rect_in_dialog(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    // Two points are mapped: the rectangle's top-left and bottom-right corners.
    MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT *>(&r), 2);
    return r;
}

TEST_F(SpinnerTest, TheUpDownSitsRightOfItsBuddyWhichGivesUpThatWidth) {
    RECT at{2, 19, 114, 9};  // the list's x, y, width and height in the template
    // Turns dialog units into pixels, left and right by the horizontal scale, top and bottom by
    // the vertical one. That is why a width and a height can sit in right and bottom here, to be
    // added to the corner afterwards.
    MapDialogRect(host.dialog(), &at);
    RECT tmpl{at.left, at.top, at.left + at.right, at.top + at.bottom};
    RECT l = rect_in_dialog(list()), u = rect_in_dialog(spin());
    const int width = GetSystemMetrics(SM_CXVSCROLL);
    EXPECT_EQ(l.left, tmpl.left);
    // The pair together still covers the template's width: the list loses the scroll bar's width
    // on the right, and the up-down fills exactly that strip.
    EXPECT_EQ(l.right, tmpl.right - width);
    EXPECT_EQ(u.left, l.right);
    EXPECT_EQ(u.right, tmpl.right);
    EXPECT_EQ(u.top, l.top);
    EXPECT_EQ(u.bottom, l.bottom);
    EXPECT_EQ(l.bottom - l.top, tmpl.bottom - tmpl.top);
}

TEST_F(SpinnerTest, TheOneLineFormShowsTheSelectionOrTheUpDownsText) {
    SetWindowTextW(spin(), u"All days");
    add(kList, {u"Mon", u"Tue", u"Wed"});
    EXPECT_EQ(spinner_line(list(), spin()), u"All days");
    // Selected in the order 2, 0 on purpose: the line follows the order of the items, not that of
    // the choices.
    SendMessageW(list(), LB_SETSEL, TRUE, 2);
    SendMessageW(list(), LB_SETSEL, TRUE, 0);
    EXPECT_EQ(spinner_line(list(), spin()), u"Mon, Wed");
    // One line, not rows: no selected row is highlighted.
    phone.run();
    EXPECT_FALSE(shows(list(), kHighlight));
}

TEST_F(SpinnerTest, UpAndDownPassTheOneLineFormAndTheFocusShowsOnIt) {
    add(kList, {u"Mon"});
    phone.run();
    EXPECT_FALSE(shows(list(), kFocusColor));
    EXPECT_FALSE(shows(spin(), kFocusColor));
    phone.press(VK_DOWN);
    EXPECT_EQ(phone.focus(), list());
    EXPECT_TRUE(shows(list(), kFocusColor));
    EXPECT_TRUE(shows(spin(), kFocusColor)) << "the arrows and the frame beside the text";
    // One press leaves the pair: the up-down is no stop of its own.
    phone.press(VK_DOWN);
    EXPECT_EQ(phone.focus(), host.item(kAfter));
    EXPECT_FALSE(shows(spin(), kFocusColor));
    phone.press(VK_UP);
    EXPECT_EQ(phone.focus(), list());
}

TEST_F(SpinnerTest, TheActionKeyNotifiesFirstThenOpensTheRefilledItemsFullScreen) {
    g_refill = true;
    add(kList, {u"Mon", u"Tue"});
    focus_list();
    phone.press(VK_RETURN);

    // Stops the test here if nothing arrived, since front() needs an element.
    ASSERT_GE(g_heard.size(), 1u);
    const Heard &n = g_heard.front();
    EXPECT_EQ(n, (Heard{WM_NOTIFY, kSpin, static_cast<UINT>(-723)}));
    EXPECT_EQ(n.from, spin());
    EXPECT_FALSE(n.list_was_open);
    // The action key went to the list, not to the dialog as IDOK.
    EXPECT_EQ(std::count(g_heard.begin(), g_heard.end(), Heard{WM_COMMAND, IDOK, BN_CLICKED}), 0);

    HWND full = open_list();
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(phone.foreground(), full);
    EXPECT_EQ(phone.focus(), full);
    EXPECT_EQ(GetWindow(full, GW_OWNER), host.dialog());
    RECT rc, wa = phone.windows().work_area();
    GetWindowRect(full, &rc);
    EXPECT_TRUE(EqualRect(&rc, &wa));
    EXPECT_EQ(phone.text_of(full), u"Pick");  // the text as the parent left it

    // The refilled items: Two was selected; the caret stops at the last of the three.
    phone.press({VK_RETURN, VK_DOWN, VK_RETURN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
    // The caret starts at One. The action key adds One, then on Two takes it back, and three steps
    // down end on Three, which is added: {1}, {0, 1}, {0}, {0, 2}.
    EXPECT_EQ(selection(kList), (std::vector<int>{0, 2}));

    // From here on, the log holds only what closing the list causes.
    g_heard.clear();
    phone.press(VK_TSOFT1);
    EXPECT_EQ(open_list(), nullptr);
    EXPECT_EQ(phone.foreground(), host.dialog());
    EXPECT_EQ(phone.focus(), list());
    // The list getting its focus back is the one command heard; no IDOK or IDCANCEL comes with it.
    EXPECT_EQ(g_heard, (std::vector<Heard>{{WM_COMMAND, kList, LBN_SETFOCUS}}));
    EXPECT_EQ(spinner_line(list(), spin()), u"One, Three");
}

TEST_F(SpinnerTest, APairTakenAwayByTheParentAsItHearsOpensNoList) {
    g_destroy_on_expand = true;
    add(kList, {u"Mon", u"Tue"});
    focus_list();
    phone.press(VK_RETURN);
    // Exactly one entry: the notification, with nothing after the pair is gone.
    ASSERT_EQ(g_heard.size(), 1u);
    EXPECT_EQ(g_heard.front(), (Heard{WM_NOTIFY, kSpin, static_cast<UINT>(-723)}));
    EXPECT_FALSE(IsWindow(spin()));
    EXPECT_EQ(open_list(), nullptr);
    EXPECT_EQ(phone.foreground(), host.dialog());
}

TEST_F(SpinnerTest, PositionsAnswerTheOldOneAndAListBuddyGivesNoValidPosition) {
    // The low word is the upper end and the high word the lower, so the range is 0 to 10.
    SendMessageW(spin(), UDM_SETRANGE, 0, MAKELPARAM(10, 0));
    struct Step {
        int set;
        LRESULT answer;  // the position before
    };
    // Each answer shows what the step before really stored: 20 is held to 10, so the next step
    // answers 10, and -3 is held to 0, so the last one answers 0.
    for (Step s : {Step{5, 0}, Step{7, 5}, Step{20, 7}, Step{-3, 10}, Step{4, 0}})
        EXPECT_EQ(SendMessageW(spin(), UDM_SETPOS, 0, MAKELPARAM(s.set, 0)), s.answer) << "set " << s.set;
    // A list box has no number in its text: the high word says so, the position stays.
    EXPECT_EQ(SendMessageW(spin(), UDM_GETPOS, 0, 0), MAKELONG(4, 1));
    HWND other = host.item(kAfter);
    SetWindowTextW(other, u"8");
    // UDM_SETBUDDY reads no number; the text counts only when UDM_GETPOS asks.
    SendMessageW(spin(), UDM_SETBUDDY, reinterpret_cast<WPARAM>(other), 0);
    // Read from the buddy's text; without UDS_SETBUDDYINT the high word is the error flag all the same.
    EXPECT_EQ(SendMessageW(spin(), UDM_GETPOS, 0, 0), MAKELONG(8, 1)) << "read from the buddy's text";
    SetWindowTextW(other, u"12");
    // 12 is a number but lies above 10, so buddy_number gives nothing and the 8 from the last good
    // reading stays.
    EXPECT_EQ(SendMessageW(spin(), UDM_GETPOS, 0, 0), MAKELONG(8, 1)) << "out of range";
}

// A plain up-down beside a list: no one-line form, no notification and no full-screen list.
TEST(PlainUpDown, NeverOpensAFullScreenList) {
    // Builds its own dialog, because both pairs of the fixture have UDS_EXPANDABLE.
    Phone phone;
    DialogHost host(phone,
                    {{u"LISTBOX", LBS_NOTIFY | WS_TABSTOP, kList, 2, 2, 114, 30},
                     {UPDOWN_CLASSW, UDS_ALIGNRIGHT | UDS_AUTOBUDDY, kSpin, 0, 0, 0, 0}},
                    HostProc);
    // There is no fixture here to clear the log, so the test does it before and after.
    g_heard.clear();
    HWND list = host.item(kList);
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"A"));
    EXPECT_EQ(expandable_spinner_of(list), nullptr);
    // The list is the first tab stop in this dialog and has the focus without a key press.
    ASSERT_EQ(phone.focus(), list);
    phone.press(VK_RETURN);
    EXPECT_EQ(open_list(), nullptr);
    for (const Heard &h : g_heard) EXPECT_NE(h.msg, static_cast<UINT>(WM_NOTIFY));
    EXPECT_EQ(phone.foreground(), host.dialog());
    g_heard.clear();
}

TEST_F(SpinnerTest, BackLeavesTheFullScreenListWithoutCancellingTheDialog) {
    add(kList, {u"Mon", u"Tue"});
    focus_list();
    phone.press(VK_RETURN);
    HWND full = open_list();
    ASSERT_NE(full, nullptr);
    // Nothing set the up-down's text: the list has a title of its own.
    EXPECT_EQ(phone.text_of(full), u"Select");
    // Chooses Tue before leaving; the selection checked at the end shows that Back keeps it.
    phone.press({VK_DOWN, VK_RETURN});
    g_heard.clear();
    phone.press(VK_TBACK);
    EXPECT_EQ(open_list(), nullptr);
    EXPECT_TRUE(IsWindow(host.dialog()));
    EXPECT_EQ(phone.focus(), list());
    // An IDCANCEL in the log would mean that Back had gone on to the dialog.
    EXPECT_EQ(g_heard, (std::vector<Heard>{{WM_COMMAND, kList, LBN_SETFOCUS}}));
    EXPECT_EQ(selection(kList), (std::vector<int>{1}));
}

TEST_F(SpinnerTest, LeftAndRightStepASingleSelectionAndLeaveAMultipleOneAlone) {
    add(kPick, {u"A", u"B", u"C"});
    add(kList, {u"Mon", u"Tue"});
    SendMessageW(list(), LB_SETSEL, TRUE, 0);
    focus_list();
    phone.press({VK_RIGHT, VK_LEFT});
    EXPECT_EQ(selection(kList), (std::vector<int>{0}));
    EXPECT_TRUE(g_heard.empty());

    // From kList past kAfter to kPick.
    phone.press({VK_DOWN, VK_DOWN});
    ASSERT_EQ(phone.focus(), host.item(kPick));
    g_heard.clear();
    phone.press(VK_RIGHT);  // nothing selected: the first
    EXPECT_EQ(selection(kPick), (std::vector<int>{0}));
    phone.press(VK_RIGHT);
    EXPECT_EQ(selection(kPick), (std::vector<int>{1}));
    phone.press({VK_LEFT, VK_LEFT});  // UDS_WRAP: from the first to the last
    EXPECT_EQ(selection(kPick), (std::vector<int>{2}));
    // Four steps, from nothing to 0, then 1, 0 and 2, with one LBN_SELCHANGE for each.
    EXPECT_EQ(g_heard, std::vector<Heard>(4, Heard{WM_COMMAND, kPick, LBN_SELCHANGE}));
}

TEST_F(SpinnerTest, ASingleChoiceInTheFullScreenListClosesIt) {
    add(kPick, {u"A", u"B", u"C"});
    // Past kList and kAfter to kPick.
    phone.press({VK_DOWN, VK_DOWN, VK_DOWN});
    ASSERT_EQ(phone.focus(), host.item(kPick));
    phone.press(VK_RETURN);
    ASSERT_NE(open_list(), nullptr);
    // With a single selection the action key both chooses B and closes the list, with no soft key
    // needed.
    phone.press({VK_DOWN, VK_RETURN});
    EXPECT_EQ(open_list(), nullptr);
    EXPECT_EQ(selection(kPick), (std::vector<int>{1}));
    EXPECT_EQ(phone.focus(), host.item(kPick));
}

TEST_F(SpinnerTest, TheFullScreenListRepaintsWhatChangedAsAWholePaintWouldShowIt) {
    // Each key repaints only the rows it changed, the parent's own changes included.
    add(kList, {u"Mon", u"Tue", u"Wed", u"Thu"});
    // Lets HostProc hear each change and choose the last item in response, a row away from the
    // caret that must be repainted too.
    SetWindowLongW(list(), GWL_STYLE, GetWindowLongW(list(), GWL_STYLE) | LBS_NOTIFY);
    g_choose_last_too = true;
    focus_list();
    phone.press(VK_RETURN);
    HWND full = open_list();
    ASSERT_NE(full, nullptr);
    for (BYTE vk : {VK_DOWN, VK_RETURN, VK_DOWN, VK_UP, VK_RETURN, VK_UP}) {
        phone.press(vk);
        // Taken first, while the window still shows the partial repaint; the whole window is then
        // invalidated and painted again for comparison.
        const std::vector<COLORREF> shown = pixels_of(full);
        InvalidateRect(full, nullptr, TRUE);
        phone.run();
        EXPECT_EQ(pixels_of(full), shown) << "after key " << static_cast<int>(vk);
    }
    // The caret goes to Tue, which is chosen, then to Wed and back to Tue, which is taken back.
    // Both changes make the parent choose index 3, so that one remains.
    EXPECT_EQ(selection(kList), std::vector<int>{3}) << "Tue chosen and taken back, Thu chosen by the parent";
}

TEST_F(SpinnerTest, TheFullScreenListTellsTheShellItsSoftKeys) {
    add(kList, {u"Mon"});
    focus_list();
    // The dialog itself offers no soft keys, so the answer is empty until the list is open.
    EXPECT_FALSE(control_soft_keys(host.dialog()).has_value());
    phone.press(VK_RETURN);
    std::optional<ControlSoftKeys> keys = control_soft_keys(open_list());
    // Must hold before keys is dereferenced below.
    ASSERT_TRUE(keys.has_value());
    EXPECT_EQ(keys->left, u"Done");
    EXPECT_EQ(keys->right, u"");
}

TEST_F(SpinnerTest, AFullScreenListLeavesNoGdiObjectBehind) {
    add(kList, {u"Mon", u"Tue"});
    // Paint once before counting, so that objects kept from the first paint are part of the
    // starting number.
    phone.run();
    std::size_t before = phone.gdi_objects(host.process()->pid);
    focus_list();
    // Opens the list, chooses, moves and closes with the soft key, so creating, painting and
    // closing all fall between the two counts.
    phone.press({VK_RETURN, VK_RETURN, VK_DOWN, VK_TSOFT1});
    EXPECT_EQ(phone.gdi_objects(host.process()->pid), before);
}

}  // namespace
}  // namespace phone
