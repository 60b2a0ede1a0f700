// The dialog frame on the phone: the two set-up functions (size, menu bar, keys, title,
// failures), the colours, the caret at the end of an edit, and the Back-key rule.
#include "app/dialog_frame.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/shared_resources.h"
#include "phone/device/phone.h"
#include "phone/shell/shell.h"
#include "phone/testing/case_name.h"
#include "phone/testing/test_program.h"
#include "phone/testing/log_capture.h"
#include "phone/testing/message_sequence.h"
#include "phone/testing/test_program_resources.h"
#include "phone/user/journal.h"
#include "phone/user/window_manager.h"

namespace {

using phone::testing::LogCapture;
using phone::testing::TestProgram;

enum class Frame { About, AboutWithBack, AlarmScreen };

// A dialog that sets up its frame as the alarm screen or the About box would, handles
// WM_HOTKEY with the Back-key rule and its colour messages with SetControlColors, and
// ends with 2 on Cancel.
struct FrameTest : testing::Test {
    std::unique_ptr<phone::Phone> phone_;
    std::unique_ptr<LogCapture> log_;

    Frame frame = Frame::AlarmScreen;
    UINT title_id = IDS_T_TITLE;
    UINT record = IDR_T_MENUBAR;
    std::function<void(HWND)> after_setup;  // more of WM_INITDIALOG, on the dialog's thread
    std::function<void(HWND, UINT)> on_command;

    HWND full_screen_result = nullptr;
    BOOL alarm_result = FALSE;
    std::u16string title_after_setup;
    std::vector<LPARAM> hotkeys;
    std::vector<UINT> commands;

    phone::Phone &phone() { return *phone_; }
    phone::Shell &shell() { return phone_->shell(); }
    HWND dlg() { return TestProgram::dialog(); }
    HWND edit() { return GetDlgItem(dlg(), IDC_T_EDIT); }
    bool alive() { return phone().window(dlg()) != nullptr; }
    std::optional<int> result() { return phone().exit_code(phone().process("testprogram")); }

    void start(phone::Config config = {}) {
        log_.reset();
        phone_.reset();
        hotkeys.clear();
        commands.clear();
        phone_ = std::make_unique<phone::Phone>(config);
        log_ = std::make_unique<LogCapture>(phone_->kernel());
        TestProgram::install(phone_->kernel(), IDD_T_FRAME, [this](HWND d, UINT msg, WPARAM wp, LPARAM lp) -> INT_PTR {
            switch (msg) {
                case WM_INITDIALOG:
                    AppInstance = TestProgram::instance();
                    OsVersion.dwOSVersionInfoSize = sizeof(OSVERSIONINFO);
                    GetVersionExW(&OsVersion);
                    SetWindowTextW(d, u"Before");
                    SetWindowTextW(GetDlgItem(d, IDC_T_EDIT), u"abc");
                    if (frame == Frame::AlarmScreen)
                        alarm_result = InitAlarmScreenFrame(d, record);
                    else
                        full_screen_result = InitFullScreenDialog(d, title_id, record, frame == Frame::AboutWithBack);
                    title_after_setup = phone_->text_of(d);
                    if (after_setup) after_setup(d);
                    return TRUE;
                case WM_HOTKEY:
                    hotkeys.push_back(lp);
                    return HandleBackKey(wp, lp);
                case WM_COMMAND:
                    if (lp && IsChild(d, reinterpret_cast<HWND>(lp))) return FALSE;
                    commands.push_back(LOWORD(wp));
                    if (on_command) on_command(d, LOWORD(wp));
                    if (LOWORD(wp) == IDCANCEL) EndDialog(d, 2);
                    return TRUE;
                case WM_CTLCOLORDLG:
                case WM_CTLCOLORSTATIC:
                case WM_CTLCOLOREDIT:
                    return reinterpret_cast<INT_PTR>(SetControlColors(reinterpret_cast<HDC>(wp)));
                default:
                    return FALSE;
            }
        });
        phone_->launch("testprogram");
    }
};

// ---------------------------------------------------------------- set-up

TEST_F(FrameTest, FullScreenDialogGetsItsSizeMenuBarAndTitle) {
    for (Frame f : {Frame::About, Frame::AlarmScreen}) {
        frame = f;
        start();
        ASSERT_TRUE(alive());
        RECT r{}, wa = phone().windows().work_area();
        GetWindowRect(dlg(), &r);
        EXPECT_TRUE(EqualRect(&r, &wa)) << "between the title bar and the soft-key bar";
        HWND bar = shell().foreground_menu_bar();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(GetWindow(bar, GW_OWNER), dlg());
        EXPECT_EQ(shell().soft_keys().left, u"Done");
        EXPECT_EQ(shell().soft_keys().right, u"Menu");
        if (f == Frame::About) {
            EXPECT_EQ(full_screen_result, bar) << "the menu bar comes back";
            EXPECT_EQ(phone().text_of(dlg()), u"About") << "the title from the string table";
        } else {
            EXPECT_TRUE(alarm_result);
            EXPECT_EQ(phone().text_of(dlg()), u"Velun Alarms");
        }
    }
}

TEST_F(FrameTest, TitleIdZeroLeavesTheTitle) {
    frame = Frame::About;
    title_id = 0;
    start();
    EXPECT_NE(full_screen_result, nullptr);
    EXPECT_EQ(phone().text_of(dlg()), u"Before");
}

TEST_F(FrameTest, MenuBarRecordOfTheCallersChoice) {
    frame = Frame::About;
    record = IDR_T_ONE_BUTTON;
    start();
    EXPECT_EQ(shell().soft_keys().left, u"Cancel");
    EXPECT_EQ(shell().soft_keys().right, u"");
    phone().press(VK_TSOFT1);
    EXPECT_EQ(commands, std::vector<UINT>{IDM_T_CANCEL});
}

// ---------------------------------------------------------------- keys taken over

struct KeysCase {
    const char *what;
    Frame frame;
    bool volume_taken, record_taken, back_taken;
};

void PrintTo(const KeysCase &c, std::ostream *os) { *os << c.what; }

class FrameKeys : public FrameTest, public testing::WithParamInterface<KeysCase> {};

TEST_P(FrameKeys, EachSetUpTakesItsKeys) {
    const KeysCase &c = GetParam();
    frame = c.frame;
    start();
    const int volume = shell().volume();
    phone().press(VK_TVOLUMEUP);
    phone().press(VK_TVOLUMEUP);
    phone().press(VK_TVOLUMEDOWN);
    EXPECT_EQ(shell().volume(), c.volume_taken ? volume : volume + 1) << "Volume keys keep their default unless taken";
    EXPECT_EQ(log_->of("volume").empty(), c.volume_taken);
    phone().press(VK_TRECORD);
    EXPECT_EQ(log_->of("record").empty(), c.record_taken);
    std::size_t expected = (c.volume_taken ? 6 : 0) + (c.record_taken ? 2 : 0);
    EXPECT_EQ(hotkeys.size(), expected) << "a press and a release each";

    hotkeys.clear();
    SendMessageW(edit(), EM_SETSEL, 3, 3);
    phone().press(VK_TBACK);
    if (c.back_taken) {
        ASSERT_EQ(hotkeys.size(), 2u);
        EXPECT_EQ(HIWORD(hotkeys[0]), VK_TBACK);
        EXPECT_EQ(phone().text_of(edit()), u"ab") << "Back went to the focused edit";
        EXPECT_TRUE(alive());
        EXPECT_TRUE(commands.empty());
    } else {
        EXPECT_TRUE(hotkeys.empty());
        EXPECT_EQ(commands, std::vector<UINT>{IDCANCEL}) << "the platform's Back cancels the dialog";
        EXPECT_EQ(result(), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameKeys,
                         testing::Values(KeysCase{"About box", Frame::About, true, true, false},
                                         KeysCase{"full screen with Back", Frame::AboutWithBack, true, true, true},
                                         KeysCase{"alarm screen", Frame::AlarmScreen, false, false, true}),
                         phone::testing::CaseNamer<&KeysCase::what>{});

TEST_F(FrameTest, BackRuleIgnoresOtherHotKeys) {
    frame = Frame::About;
    start();
    SendMessageW(edit(), EM_SETSEL, 3, 3);
    phone().press(VK_TVOLUMEUP);
    EXPECT_EQ(hotkeys.size(), 2u);
    EXPECT_EQ(phone().text_of(edit()), u"abc") << "only Back goes to the focused control";
    EXPECT_FALSE(HandleBackKey(0, MAKELPARAM(0, VK_TVOLUMEUP)));
}

TEST_F(FrameTest, AboutBoxOverTheAlarmScreenAndTheAlarmScreensKeysAfterIt) {
    static std::vector<LPARAM> about_hotkeys;
    about_hotkeys.clear();
    struct About {
        static INT_PTR CALLBACK Proc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
            switch (msg) {
                case WM_INITDIALOG:
                    InitFullScreenDialog(d, IDS_T_TITLE, IDR_T_ONE_BUTTON, FALSE);
                    return TRUE;
                case WM_HOTKEY:
                    about_hotkeys.push_back(lp);
                    return HandleBackKey(wp, lp);
                case WM_COMMAND:
                    if (LOWORD(wp) == IDCANCEL || LOWORD(wp) == IDM_T_CANCEL) EndDialog(d, 1);
                    return TRUE;
                default:
                    return FALSE;
            }
        }
    };
    on_command = [](HWND d, UINT id) {
        if (id != IDM_T_ABOUT) return;
        HRSRC r = FindResourceW(AppInstance, MAKEINTRESOURCEW(IDD_T_PICKERS), RT_DIALOG);
        DialogBoxIndirectParamW(AppInstance, static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(AppInstance, r))),
                                d, &About::Proc, 0);
    };
    frame = Frame::AlarmScreen;
    start();
    phone().press(VK_TSOFT2);
    phone().press({'3', '3'});  // Menu, Settings, About
    HWND about = phone().foreground();
    ASSERT_NE(about, dlg());
    EXPECT_EQ(phone().text_of(about), u"About");
    EXPECT_EQ(shell().soft_keys().left, u"Cancel");
    phone().press(VK_TVOLUMEUP);
    EXPECT_EQ(about_hotkeys.size(), 2u);
    EXPECT_EQ(shell().volume(), 5) << "the About box suppresses the volume keys";
    phone().press(VK_TBACK);  // the About box does not take Back: it ends
    EXPECT_FALSE(IsWindow(about));
    EXPECT_EQ(phone().foreground(), dlg());
    EXPECT_EQ(shell().soft_keys().left, u"Done") << "the alarm screen's bar again";
    phone().press(VK_TVOLUMEUP);
    EXPECT_EQ(shell().volume(), 6);
    hotkeys.clear();
    phone().press(VK_TBACK);
    EXPECT_EQ(hotkeys.size(), 2u) << "and its Back take-over";
    EXPECT_TRUE(alive());
}

// ---------------------------------------------------------------- failures

struct FailureCase {
    const char *what;
    const char *fault;
    Frame frame;
};

void PrintTo(const FailureCase &c, std::ostream *os) { *os << c.what; }

class FrameFailure : public FrameTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(FrameFailure, EndsTheFullScreenDialogOrReportsForTheAlarmScreen) {
    const FailureCase &c = GetParam();
    frame = c.frame;
    phone::Config cfg;
    cfg.faults.insert(c.fault);
    start(cfg);
    EXPECT_EQ(title_after_setup, u"Before") << "no title is set";
    if (c.frame == Frame::About) {
        EXPECT_EQ(full_screen_result, nullptr);
        EXPECT_FALSE(alive());
        EXPECT_EQ(result(), -1) << "the modal run's value";
        EXPECT_TRUE(hotkeys.empty());
    } else {
        EXPECT_FALSE(alarm_result);
        ASSERT_TRUE(alive()) << "the dialog is left alone";
        EXPECT_EQ(phone().text_of(dlg()), u"Before");
        EXPECT_EQ(shell().foreground_menu_bar(), nullptr);
        phone().press(VK_TVOLUMEUP);
        EXPECT_EQ(shell().volume(), 6);
        phone().press(VK_TBACK);
        EXPECT_TRUE(hotkeys.empty()) << "Back was not taken over";
        EXPECT_EQ(result(), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, FrameFailure,
                         testing::Values(FailureCase{"About, SHInitDialog", "SHInitDialog", Frame::About},
                                         FailureCase{"About, SHCreateMenuBar", "SHCreateMenuBar", Frame::About},
                                         FailureCase{"alarm, SHInitDialog", "SHInitDialog", Frame::AlarmScreen},
                                         FailureCase{"alarm, SHCreateMenuBar", "SHCreateMenuBar", Frame::AlarmScreen}),
                         phone::testing::CaseNamer<&FailureCase::what>{});

TEST_F(FrameTest, FailedSizingMakesNoMenuBar) {
    frame = Frame::AlarmScreen;
    phone::Config cfg;
    cfg.faults.insert("SHInitDialog");
    start(cfg);
    RECT r{}, wa = phone().windows().work_area();
    GetWindowRect(dlg(), &r);
    EXPECT_FALSE(EqualRect(&r, &wa)) << "the template's own size";
    for (HWND h : phone().top_level()) EXPECT_NE(phone().class_of(h), u"menu_worker");
}

// ---------------------------------------------------------------- caret

// EM_SETSEL to the end of the text, posted to the edit and then taken from its queue.
const phone::testing::ExpectedMessage kToSeven[] = {{EM_SETSEL, 7, 7, phone::testing::kPosted}, {EM_SETSEL, 7, 7}};
const phone::testing::ExpectedMessage kToZero[] = {{EM_SETSEL, 0, 0, phone::testing::kPosted}, {EM_SETSEL, 0, 0}};

struct CaretCase {
    const char *what;
    const char16_t *text;
    unsigned version;
    int control;
    std::span<const phone::testing::ExpectedMessage> sets;  // the edit's EM_SETSEL: none, the caret left alone
    DWORD caret;                                            // where the caret is once the dialog runs
};

void PrintTo(const CaretCase &c, std::ostream *os) { *os << c.what; }

class Caret : public FrameTest, public testing::WithParamInterface<CaretCase> {};

TEST_P(Caret, IsPostedToTheEndOfTheText) {
    const CaretCase &c = GetParam();
    DWORD sel_during_init = 99;
    after_setup = [&](HWND d) {
        HWND e = GetDlgItem(d, IDC_T_EDIT);
        SetWindowTextW(e, c.text);
        for (int id : {IDC_T_EDIT, IDC_T_PICKER, IDC_T_CHECK}) phone_->windows().journal().watch(GetDlgItem(d, id));
        phone_->windows().journal().watch(d);
        MoveCaretToEnd(d, c.control);
        SendMessageW(e, EM_GETSEL, reinterpret_cast<WPARAM>(&sel_during_init), 0);
    };
    phone::Config cfg;
    cfg.os_major = c.version;
    start(cfg);
    EXPECT_TRUE(phone::testing::matches_sequence(
        phone::testing::only(phone().windows().journal().entries(), {EM_SETSEL}), c.sets, std::vector<HWND>{edit()}));
    EXPECT_EQ(sel_during_init, 0u) << "not before the initialisation is over";
    DWORD start_sel = 0, end_sel = 0;
    SendMessageW(edit(), EM_GETSEL, reinterpret_cast<WPARAM>(&start_sel), reinterpret_cast<LPARAM>(&end_sel));
    EXPECT_EQ(start_sel, c.caret);
    EXPECT_EQ(end_sel, c.caret);
}

INSTANTIATE_TEST_SUITE_P(Cases, Caret,
                         testing::Values(CaretCase{"seven characters", u"Wake up", 5, IDC_T_EDIT, kToSeven, 7},
                                         CaretCase{"version 4", u"Wake up", 4, IDC_T_EDIT, kToSeven, 7},
                                         CaretCase{"empty", u"", 5, IDC_T_EDIT, kToZero, 0},
                                         CaretCase{"version 3 does nothing", u"Wake up", 3, IDC_T_EDIT, {}, 0},
                                         CaretCase{"missing control", u"Wake up", 5, 4242, {}, 0}),
                         phone::testing::CaseNamer<&CaretCase::what>{});

// ---------------------------------------------------------------- colours

TEST(ControlColors, WindowColoursAndTheSystemsOwnBrush) {
    phone::Phone phone;
    HDC dc = CreateCompatibleDC(nullptr);
    SetTextColor(dc, RGB(1, 2, 3));
    SetBkColor(dc, RGB(4, 5, 6));
    std::size_t objects = phone.gdi_objects(0);
    HBRUSH brush = SetControlColors(dc);
    EXPECT_EQ(GetTextColor(dc), GetSysColor(COLOR_WINDOWTEXT | SYS_COLOR_INDEX_FLAG));
    EXPECT_EQ(GetBkColor(dc), GetSysColor(COLOR_WINDOW | SYS_COLOR_INDEX_FLAG));
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    EXPECT_NE(brush, nullptr);
    EXPECT_EQ(brush, GetSysColorBrush(COLOR_WINDOW | SYS_COLOR_INDEX_FLAG));
    EXPECT_EQ(phone.gdi_objects(0), objects) << "nothing made that would need deleting";
    // Without the flag the platform knows no index: the flag is what makes the answers.
    EXPECT_EQ(GetSysColorBrush(COLOR_WINDOW), nullptr);
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
    DeleteDC(dc);
}

TEST_F(FrameTest, HandledColourMessagesAnswerTheBrushOthersTheDefault) {
    start();
    HDC dc = CreateCompatibleDC(nullptr);
    HBRUSH window = GetSysColorBrush(COLOR_WINDOW | SYS_COLOR_INDEX_FLAG);
    for (UINT m : {WM_CTLCOLORDLG, WM_CTLCOLORSTATIC, WM_CTLCOLOREDIT}) {
        SetBkMode(dc, OPAQUE);
        EXPECT_EQ(SendMessageW(dlg(), m, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit())),
                  reinterpret_cast<LRESULT>(window))
            << m;
        EXPECT_EQ(GetBkMode(dc), TRANSPARENT) << m;
    }
    SetBkMode(dc, OPAQUE);
    SendMessageW(dlg(), WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit()));
    EXPECT_EQ(GetBkMode(dc), OPAQUE) << "a colour message the dialog leaves gets the platform's default";
    DeleteDC(dc);
}

}  // namespace
