// The dialog manager: controls from a template in order, the initial focus, the
// Smartphone keys inside a dialog, and every way a modal loop ends.
#include <gtest/gtest.h>

#include <tpcshell.h>

#include <vector>

#include "phone/device/phone.h"
#include "phone/kernel/utf.h"
#include "phone/testing/byte_builder.h"
#include "phone/testing/front_program.h"
#include "phone/testing/log_capture.h"
#include "phone/user/journal.h"
#include "phone/testing/host_window.h"

namespace {

using phone::testing::Bytes;

enum { kCheck = 100, kLabel = 101, kEdit = 102, kLink = 103 };

// A dialog with a check box that asks for focus notifications, a label (no tab stop), an
// edit and an owner-drawn button that does not ask for them.
std::vector<std::uint8_t> probe_template() {
    struct Item {
        DWORD style;
        WORD id;
        unsigned atom;
        std::u16string text;
    };
    std::vector<Item> items = {
        {BS_AUTOCHECKBOX | BS_NOTIFY | WS_TABSTOP, kCheck, 0x80, u""},
        {SS_LEFT, kLabel, 0x82, u"Label"},
        {ES_AUTOHSCROLL | WS_TABSTOP, kEdit, 0x81, u"abc"},
        {BS_OWNERDRAW | WS_TABSTOP, kLink, 0x80, u""},
    };
    Bytes b;
    b.u32(WS_POPUP | WS_VISIBLE | DS_SETFONT).u32(0).u16(items.size()).u16(0).u16(0).u16(100).u16(100);
    b.u16(0).u16(0).str(u"Probe").u16(10).str(u"Nina");
    short y = 0;
    for (const Item &i : items) {
        b.align(4).u32(i.style | WS_CHILD | WS_VISIBLE).u32(0).u16(2).u16(y).u16(90).u16(10).u16(i.id);
        b.ord(i.atom).str(i.text).u16(0);
        y += 12;
    }
    return b.vec();
}

std::vector<UINT> g_init_messages;
HWND g_init_focus_candidate;
std::vector<WORD> g_commands;
std::vector<WPARAM> g_button_focus;  // BN_SETFOCUS and BN_KILLFOCUS as they came
bool g_end_on_close;                 // the procedure ends the dialog with 7 on WM_CLOSE

INT_PTR CALLBACK ProbeDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_INITDIALOG:
            g_init_focus_candidate = reinterpret_cast<HWND>(wp);
            return TRUE;
        case WM_COMMAND:
            g_commands.push_back(LOWORD(wp));
            if (HIWORD(wp) == BN_SETFOCUS || HIWORD(wp) == BN_KILLFOCUS) g_button_focus.push_back(wp);
            if (LOWORD(wp) == IDCANCEL) EndDialog(dlg, 2);
            if (LOWORD(wp) == IDOK && GetFocus() == GetDlgItem(dlg, kLink)) PostQuitMessage(9);
            if (LOWORD(wp) == IDOK && GetFocus() == GetDlgItem(dlg, kEdit)) {
                // A second dialog over this one, as an About box over a screen.
                static std::vector<std::uint8_t> nested = probe_template();
                DialogBoxIndirectParamW(NULL, reinterpret_cast<LPCDLGTEMPLATE>(nested.data()), dlg, ProbeDlgProc, 0);
            }
            return TRUE;
        case WM_DRAWITEM:
            return TRUE;
        case WM_APP:  // the test moves the focus, or takes it away
            SetFocus(reinterpret_cast<HWND>(wp));
            return TRUE;
        case WM_CLOSE:
            if (g_end_on_close) EndDialog(dlg, 7);
            return FALSE;
    }
    return FALSE;
}

HWND g_owner;

int DialogProbeMain(HINSTANCE inst, HINSTANCE, LPWSTR, int) {
    g_owner =
        phone::testing::create_host_window(inst, {.class_name = u"Owner", .style = WS_VISIBLE, .title = u"owner"});
    static std::vector<std::uint8_t> tmpl = probe_template();
    INT_PTR r = DialogBoxIndirectParamW(inst, reinterpret_cast<LPCDLGTEMPLATE>(tmpl.data()), g_owner, ProbeDlgProc, 0);
    // After a modal loop that saw WM_QUIT, the thread's own loop sees it again.
    MSG msg;
    if (PeekMessageW(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) return 100 + static_cast<int>(msg.wParam);
    if (!IsWindowEnabled(g_owner)) return 50;  // the owner must be enabled again
    return static_cast<int>(r);
}

struct DialogTest : ::testing::Test {
    phone::Phone phone;
    phone::Process *p = nullptr;
    HWND dlg = nullptr;
    void SetUp() override {
        g_commands.clear();
        g_button_focus.clear();
        g_end_on_close = false;
        phone.add_program({"probe", &DialogProbeMain});
        p = phone.launch("probe");
        dlg = phone.find_window(u"#32770");
        ASSERT_NE(dlg, nullptr);
    }
    HWND item(int id) { return GetDlgItem(dlg, id); }
};

TEST_F(DialogTest, ControlsComeInTemplateOrderAndTheFirstTabStopHasTheFocus) {
    std::vector<int> ids;
    std::vector<std::u16string> classes;
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        ids.push_back(GetDlgCtrlID(c));
        classes.push_back(phone.class_of(c));
    }
    EXPECT_EQ(ids, (std::vector<int>{kCheck, kLabel, kEdit, kLink}));
    EXPECT_EQ(classes, (std::vector<std::u16string>{u"BUTTON", u"STATIC", u"EDIT", u"BUTTON"}));
    EXPECT_EQ(phone.text_of(item(kEdit)), u"abc");
    EXPECT_EQ(g_init_focus_candidate, item(kCheck));
    EXPECT_EQ(phone.focus(), item(kCheck));
    EXPECT_EQ(phone.foreground(), dlg);
    EXPECT_FALSE(IsWindowEnabled(g_owner)) << "the owner is disabled while the dialog runs";
    // Every control got the dialog's font.
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(dlg, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(item(kEdit), WM_GETFONT, 0, 0)), font);
}

TEST_F(DialogTest, ButtonFocusIsToldOncePerMoveAndOnlyByAButtonThatAsks) {
    // Showing the dialog after initialisation gave the check box the focus must not take it
    // away and give it back.
    EXPECT_EQ(g_button_focus, (std::vector<WPARAM>{MAKEWPARAM(kCheck, BN_SETFOCUS)}));
    phone.press({VK_DOWN, VK_DOWN, VK_DOWN});  // edit, link (which does not ask), check box again
    EXPECT_EQ(g_button_focus, (std::vector<WPARAM>{MAKEWPARAM(kCheck, BN_SETFOCUS), MAKEWPARAM(kCheck, BN_KILLFOCUS),
                                                   MAKEWPARAM(kCheck, BN_SETFOCUS)}));
}

TEST_F(DialogTest, UpAndDownMoveBetweenTabStopsAndWrap) {
    struct Step {
        BYTE key;
        int focus;
    };
    for (Step s :
         {Step{VK_DOWN, kEdit}, Step{VK_DOWN, kLink}, Step{VK_DOWN, kCheck}, Step{VK_UP, kLink}, Step{VK_UP, kEdit}}) {
        phone.press(s.key);
        EXPECT_EQ(phone.focus(), item(s.focus)) << "after key " << int(s.key);
    }
}

TEST_F(DialogTest, UpWithNoFocusGoesToTheLastTabStopAndDownToTheFirst) {
    for (auto [key, focus] : {std::pair{VK_UP, kLink}, std::pair{VK_DOWN, kCheck}}) {
        SendMessageW(dlg, WM_APP, 0, 0);
        ASSERT_EQ(phone.focus(), nullptr);
        phone.press(static_cast<BYTE>(key));
        EXPECT_EQ(phone.focus(), item(focus)) << "after key " << key;
    }
}

TEST_F(DialogTest, TheNextTabStopIsFoundFromAnyControlOrFromNone) {
    struct Case {
        HWND from;
        BOOL previous;
        int found;
    };
    for (Case c : {Case{item(kCheck), FALSE, kEdit}, Case{item(kLabel), FALSE, kEdit}, Case{item(kLabel), TRUE, kCheck},
                   Case{item(kLink), FALSE, kCheck}, Case{item(kCheck), TRUE, kLink}, Case{nullptr, FALSE, kCheck},
                   Case{nullptr, TRUE, kLink}})
        EXPECT_EQ(GetNextDlgTabItem(dlg, c.from, c.previous), item(c.found))
            << "from " << GetDlgCtrlID(c.from) << (c.previous ? " backwards" : " forwards");
}

TEST_F(DialogTest, TheActionKeyTogglesACheckBoxAndIsOkElsewhere) {
    phone.press(VK_TACTION);
    EXPECT_EQ(SendMessageW(item(kCheck), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(std::count(g_commands.begin(), g_commands.end(), IDOK), 0);
    phone.press({VK_DOWN, VK_TACTION});
    EXPECT_EQ(std::count(g_commands.begin(), g_commands.end(), IDOK), 1) << "the edit leaves the key to the dialog";
}

TEST_F(DialogTest, ClosingADialogOverAnotherGivesItsFocusBack) {
    phone.press(VK_DOWN);
    ASSERT_EQ(phone.focus(), item(kEdit));
    phone.press(VK_TACTION);
    HWND nested = phone.foreground();
    ASSERT_NE(nested, dlg);
    EXPECT_FALSE(IsWindowEnabled(dlg)) << "the screen below takes no input";
    phone.press(VK_TBACK);
    EXPECT_FALSE(IsWindow(nested));
    EXPECT_EQ(phone.foreground(), dlg) << phone::to_utf8(phone.class_of(phone.foreground())) << " "
                                       << phone::to_utf8(phone.text_of(phone.foreground()));
    EXPECT_EQ(phone.focus(), item(kEdit));
}

TEST_F(DialogTest, BackCancelsAndTheResultEndsTheRun) {
    phone.press(VK_TBACK);
    EXPECT_EQ(phone.exit_code(p), 2) << "the dialog's result, with its owner enabled again";
    EXPECT_FALSE(IsWindow(dlg));
}

TEST_F(DialogTest, ACloseRequestCancelsUnlessTheProcedureEndedTheDialogItself) {
    PostMessageW(dlg, WM_CLOSE, 0, 0);
    phone.run();
    EXPECT_EQ(phone.exit_code(p), 2) << "the default procedure's Cancel";

    // The Cancel is posted, so the modal loop stops on the procedure's own end first.
    g_end_on_close = true;
    p = phone.launch("probe");
    dlg = phone.find_window(u"#32770");
    PostMessageW(dlg, WM_CLOSE, 0, 0);
    phone.run();
    EXPECT_EQ(phone.exit_code(p), 7);
    EXPECT_EQ(std::count(g_commands.begin(), g_commands.end(), IDCANCEL), 1) << "only the first run saw Cancel";
}

TEST_F(DialogTest, AfterAnotherProgramsWindowTheFocusedControlHasTheFocusAgain) {
    phone.press({VK_DOWN, VK_DOWN});
    ASSERT_EQ(phone.focus(), item(kLink));
    phone.add_program(phone::testing::front_program());
    phone.launch("front");
    HWND front = phone.find_window(u"Front");
    ASSERT_EQ(phone.foreground(), front);
    DestroyWindow(front);
    phone.run();
    EXPECT_EQ(phone.foreground(), dlg);
    EXPECT_EQ(phone.focus(), item(kLink));
}

TEST_F(DialogTest, QuitInsideTheModalLoopIsPostedAgain) {
    phone.press({VK_UP, VK_TACTION});  // on the owner-drawn button the dialog posts WM_QUIT
    EXPECT_EQ(phone.exit_code(p), 109);
}

TEST_F(DialogTest, DestroyingTheOwnerEndsTheDialog) {
    // The owner goes on its own thread, as a close request would make it go.
    PostMessageW(g_owner, WM_CLOSE, 0, 0);
    phone.run();
    EXPECT_FALSE(IsWindow(dlg));
    EXPECT_EQ(phone.exit_code(p), 50) << "the owner is gone, so it cannot be enabled";
    EXPECT_EQ(phone.gdi_objects(p->pid), 0u) << "the dialog's font went with the dialog";
}

}  // namespace

namespace {

// A dialog whose procedure gives the edit the focus itself and answers WM_INITDIALOG with 0.
INT_PTR CALLBACK OwnFocusProc(HWND dlg, UINT msg, WPARAM, LPARAM) {
    if (msg != WM_INITDIALOG) return FALSE;
    SetFocus(GetDlgItem(dlg, kEdit));
    return FALSE;
}

int OwnFocusMain(HINSTANCE inst, HINSTANCE, LPWSTR, int) {
    static std::vector<std::uint8_t> tmpl = probe_template();
    return static_cast<int>(
        DialogBoxIndirectParamW(inst, reinterpret_cast<LPCDLGTEMPLATE>(tmpl.data()), nullptr, OwnFocusProc, 0));
}

TEST(DialogInitialFocus, AnInitDialogAnsweringZeroKeepsTheFocusItsProcedureChose) {
    phone::Phone phone;
    phone.add_program({"own-focus", &OwnFocusMain});
    phone.launch("own-focus");
    HWND dlg = phone.find_window(u"#32770");
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(phone.focus(), GetDlgItem(dlg, kEdit)) << "not the first tab stop";
}

// A dialog with nothing but its font, of the given size in points.
std::vector<std::uint8_t> font_template(WORD points) {
    Bytes b;
    b.u32(WS_POPUP | WS_VISIBLE | DS_SETFONT).u32(0).u16(0).u16(0).u16(0).u16(100).u16(100);
    b.u16(0).u16(0).str(u"Font").u16(points).str(u"Nina");
    return b.vec();
}

WORD g_points;
LONG g_font_height;

INT_PTR CALLBACK FontProc(HWND dlg, UINT msg, WPARAM, LPARAM) {
    if (msg != WM_INITDIALOG) return FALSE;
    LOGFONTW lf{};
    GetObjectW(reinterpret_cast<HGDIOBJ>(SendMessageW(dlg, WM_GETFONT, 0, 0)), sizeof lf, &lf);
    g_font_height = lf.lfHeight;
    EndDialog(dlg, 0);
    return TRUE;
}

int FontMain(HINSTANCE inst, HINSTANCE, LPWSTR, int) {
    std::vector<std::uint8_t> tmpl = font_template(g_points);
    return static_cast<int>(
        DialogBoxIndirectParamW(inst, reinterpret_cast<LPCDLGTEMPLATE>(tmpl.data()), nullptr, FontProc, 0));
}

// The font's height is the point size at the screen's dpi, rounded to the nearest pixel
// (as MulDiv rounds), as a character height: negative.
TEST(DialogFont, ThePixelHeightIsThePointSizeAtTheScreensDpiRounded) {
    struct Case {
        WORD points;
        int dpi;
        LONG height;
    };
    for (Case c : {Case{10, 131, -18}, Case{8, 131, -15}, Case{7, 131, -13}, Case{9, 96, -12}, Case{10, 96, -13},
                   Case{13, 96, -17}, Case{8, 192, -21}}) {
        phone::Config config;
        config.dpi = c.dpi;
        phone::Phone phone(config);
        g_points = c.points;
        g_font_height = 0;
        phone.add_program({"font", &FontMain});
        phone.launch("font");
        EXPECT_EQ(g_font_height, c.height) << c.points << " points at " << c.dpi << " dpi";
    }
}

}  // namespace

namespace {

// ---------------------------------------------------------------- a control that cannot be made

// A check box, a control of the given class and an edit; with DS_NOFAILCREATE or without.
std::vector<std::uint8_t> broken_template(const std::u16string &broken_class, bool no_fail) {
    Bytes b;
    b.u32(WS_POPUP | WS_VISIBLE | DS_SETFONT | (no_fail ? DS_NOFAILCREATE : 0)).u32(0).u16(3).u16(0).u16(0);
    b.u16(100).u16(100).u16(0).u16(0).str(u"Broken").u16(10).str(u"Nina");
    struct Item {
        std::u16string cls;
        DWORD style;
        WORD id;
    };
    short y = 0;
    for (const Item &i : {Item{u"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, kCheck}, Item{broken_class, 0, kLabel},
                          Item{u"EDIT", WS_TABSTOP, kEdit}}) {
        b.align(4).u32(i.style | WS_CHILD | WS_VISIBLE).u32(0).u16(2).u16(y).u16(90).u16(10).u16(i.id);
        b.str(i.cls).str(u"").u16(0);
        y += 12;
    }
    return b.vec();
}

struct BrokenRun {
    std::u16string broken_class;
    bool no_fail = false;
    bool modal = true;
    // What the run saw.
    INT_PTR answer = 0;
    DWORD error = 0;
    int inits = 0;
    bool broken_there = false;
};
BrokenRun g_broken;

INT_PTR CALLBACK BrokenProc(HWND dlg, UINT msg, WPARAM, LPARAM) {
    if (msg != WM_INITDIALOG) return FALSE;
    ++g_broken.inits;
    g_broken.broken_there = GetDlgItem(dlg, kLabel) != nullptr;
    if (g_broken.modal) EndDialog(dlg, 5);
    return TRUE;
}

int BrokenMain(HINSTANCE inst, HINSTANCE, LPWSTR, int) {
    std::vector<std::uint8_t> tmpl = broken_template(g_broken.broken_class, g_broken.no_fail);
    auto t = reinterpret_cast<LPCDLGTEMPLATE>(tmpl.data());
    SetLastError(0);
    if (g_broken.modal) {
        g_broken.answer = DialogBoxIndirectParamW(inst, t, nullptr, BrokenProc, 0);
        g_broken.error = GetLastError();
    } else {
        HWND dlg = CreateDialogIndirectParamW(inst, t, nullptr, BrokenProc, 0);
        g_broken.error = GetLastError();
        g_broken.answer = dlg != nullptr;
        if (dlg) DestroyWindow(dlg);
    }
    return 0;
}

// A template's control that cannot be made (its class faulted, or not registered at all)
// fails the dialog unless the template says DS_NOFAILCREATE; either way nothing is left.
TEST(DialogControlFailure, FailsTheDialogUnlessTheTemplateAsksForItWithoutTheControl) {
    struct Case {
        const char *name;
        std::u16string cls;
        bool no_fail, modal;
        INT_PTR answer;  // DialogBoxIndirectParamW's result, or whether a modeless dialog was made
        DWORD error;     // GetLastError after a failure
    };
    for (const Case &c : {
             Case{"faulted, modal", u"STATIC", false, true, -1, ERROR_NOT_ENOUGH_MEMORY},
             Case{"faulted, modeless", u"STATIC", false, false, 0, ERROR_NOT_ENOUGH_MEMORY},
             Case{"unregistered, modal", u"NoSuchClass", false, true, -1, ERROR_CANNOT_FIND_WND_CLASS},
             Case{"unregistered, modeless", u"NoSuchClass", false, false, 0, ERROR_CANNOT_FIND_WND_CLASS},
             Case{"faulted, modal, DS_NOFAILCREATE", u"STATIC", true, true, 5, 0},
             Case{"unregistered, modeless, DS_NOFAILCREATE", u"NoSuchClass", true, false, 1, 0},
         }) {
        SCOPED_TRACE(c.name);
        phone::Config config;
        config.faults.insert("CreateWindowExW:STATIC");
        phone::Phone phone(config);
        phone::testing::LogCapture log(phone.kernel());
        g_broken = BrokenRun{c.cls, c.no_fail, c.modal};
        phone.add_program({"broken", &BrokenMain});
        phone::Process *p = phone.launch("broken");
        ASSERT_EQ(phone.exit_code(p), 0);
        EXPECT_EQ(g_broken.answer, c.answer);
        EXPECT_FALSE(g_broken.broken_there);
        EXPECT_EQ(g_broken.inits, c.no_fail ? 1 : 0) << "a dialog not made is not initialised";
        if (!c.no_fail) {
            EXPECT_EQ(g_broken.error, c.error);
            auto errors = log.of("dialog-error");
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].str("reason"), "control " + std::to_string(kLabel) + " of class " +
                                                   phone::to_utf8(c.cls) + " cannot be created");
        } else {
            EXPECT_TRUE(log.of("dialog-error").empty());
        }
        auto exits = log.of("exit");
        ASSERT_EQ(exits.size(), 1u);
        EXPECT_EQ(exits[0].num("gdi"), 0) << "the dialog's font went with it";
    }
}

}  // namespace
