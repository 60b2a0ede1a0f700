// The shell on the phone: full-screen dialogs, menu bars from their records, the soft
// keys and their menus driven by keys, taken-over keys and the keys' defaults.
#include "phone/shell/shell.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <aygshell.h>
#include <tpcshell.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "phone/device/phone.h"
#include "phone/shell/menu_bar.h"
#include "phone/testing/test_program.h"
#include "phone/testing/log_capture.h"
#include "phone/testing/menu_cover.h"
#include "phone/testing/message_sequence.h"
#include "phone/testing/test_program_resources.h"
#include "phone/user/journal.h"
#include "phone/user/window_manager.h"

namespace {

using phone::testing::LogCapture;
using phone::testing::TestProgram;

constexpr LPARAM kTakeOver = MAKELPARAM(SHMBOF_NODEFAULT | SHMBOF_NOTIFY, SHMBOF_NODEFAULT | SHMBOF_NOTIFY);

// A dialog that sets itself up as the test says and records what reaches it. Cancel
// ends it with 2.
struct ShellTest : testing::Test {
    std::unique_ptr<phone::Phone> phone_;
    std::unique_ptr<LogCapture> log_;

    // The set-up, chosen before start().
    bool full_screen = true;
    UINT record = IDR_T_MENUBAR;
    DWORD bar_flags = 0;
    std::vector<std::pair<WPARAM, LPARAM>> overrides;
    bool back_to_focus = false;  // WM_HOTKEY with Back: SHSendBackToFocusWindow

    // What happened.
    BOOL init_ok = FALSE, bar_ok = FALSE;
    HWND bar = nullptr;
    std::vector<LRESULT> override_answers;
    std::vector<std::pair<WPARAM, LPARAM>> commands, hotkeys;
    std::function<void()> on_thread;  // run on the dialog's thread by WM_APP

    phone::Phone &phone() { return *phone_; }
    phone::Shell &shell() { return phone_->shell(); }
    HWND dlg() { return TestProgram::dialog(); }

    void start(phone::Config config = {}) {
        log_.reset();
        phone_.reset();
        commands.clear();
        hotkeys.clear();
        override_answers.clear();
        phone_ = std::make_unique<phone::Phone>(config);
        log_ = std::make_unique<LogCapture>(phone_->kernel());
        TestProgram::install(phone_->kernel(), IDD_T_FRAME, [this](HWND d, UINT msg, WPARAM wp, LPARAM lp) -> INT_PTR {
            switch (msg) {
                case WM_INITDIALOG: {
                    if (full_screen) {
                        SHINITDLGINFO shidi{SHIDIM_FLAGS, d, SHIDIF_SIZEDLGFULLSCREEN};
                        init_ok = SHInitDialog(&shidi);
                    }
                    SHMENUBARINFO mbi{};
                    mbi.cbSize = sizeof(SHMENUBARINFO);
                    mbi.hwndParent = d;
                    mbi.dwFlags = bar_flags;
                    mbi.nToolBarId = record;
                    mbi.hInstRes = TestProgram::instance();
                    bar_ok = SHCreateMenuBar(&mbi);
                    bar = mbi.hwndMB;
                    for (auto [vk, bits] : overrides)
                        override_answers.push_back(SendMessageW(bar, SHCMBM_OVERRIDEKEY, vk, bits));
                    SetWindowTextW(GetDlgItem(d, IDC_T_EDIT), u"abc");
                    return TRUE;
                }
                case WM_COMMAND:
                    if (lp && IsChild(d, reinterpret_cast<HWND>(lp))) return FALSE;  // the controls' own news
                    commands.emplace_back(wp, lp);
                    if (LOWORD(wp) == IDCANCEL) EndDialog(d, 2);
                    return TRUE;
                case WM_APP:
                    if (on_thread) on_thread();
                    return TRUE;
                case WM_HOTKEY:
                    hotkeys.emplace_back(wp, lp);
                    if (back_to_focus && HIWORD(lp) == VK_TBACK) SHSendBackToFocusWindow(msg, wp, lp);
                    return FALSE;
                default:
                    return FALSE;
            }
        });
        phone_->launch("testprogram");
        ASSERT_NE(dlg(), nullptr);
    }

    std::vector<HWND> popups() {
        std::vector<HWND> out;
        for (HWND h : phone().top_level())
            if (phone().class_of(h) == u"#32768") out.push_back(h);
        return out;
    }
    std::vector<UINT> command_ids() {
        std::vector<UINT> out;
        for (auto [wp, lp] : commands) out.push_back(LOWORD(wp));
        return out;
    }
    std::vector<phone::JournalEntry> journal_of_commands() {
        return phone::testing::only(phone().windows().journal().of(dlg()), {WM_COMMAND});
    }
    bool alive() { return phone().window(dlg()) != nullptr; }
};

// ---------------------------------------------------------------- full screen

TEST_F(ShellTest, FullScreenDialogCoversTheScreenBetweenTitleAndSoftKeyBars) {
    struct Screen {
        int width, height, dpi;
    };
    for (Screen s : {Screen{240, 320, 131}, Screen{320, 240, 131}, Screen{176, 220, 96}}) {
        phone::Config cfg;
        cfg.screen_width = s.width;
        cfg.screen_height = s.height;
        cfg.dpi = s.dpi;
        start(cfg);
        ASSERT_TRUE(init_ok);
        RECT r{}, wa = phone().windows().work_area();
        GetWindowRect(dlg(), &r);
        EXPECT_EQ(r.left, 0) << s.width;
        EXPECT_EQ(r.top, phone().windows().title_bar_height()) << s.width;
        EXPECT_EQ(r.right, s.width) << s.width;
        EXPECT_EQ(r.bottom, s.height - phone().windows().soft_key_bar_height()) << s.width;
        EXPECT_TRUE(EqualRect(&r, &wa));
    }
}

TEST_F(ShellTest, InitDialogRefusesWhatIsNoDialogAndFailsWhenMadeTo) {
    start();
    EXPECT_FALSE(SHInitDialog(nullptr));
    SHINITDLGINFO bad{SHIDIM_FLAGS, reinterpret_cast<HWND>(0x4444), SHIDIF_SIZEDLGFULLSCREEN};
    EXPECT_FALSE(SHInitDialog(&bad));
    SHINITDLGINFO child{SHIDIM_FLAGS, GetDlgItem(dlg(), IDC_T_EDIT), SHIDIF_SIZEDLGFULLSCREEN};
    EXPECT_FALSE(SHInitDialog(&child)) << "a control is no dialog";
    phone().kernel().set_fault("SHInitDialog", true);
    SHINITDLGINFO good{SHIDIM_FLAGS, dlg(), SHIDIF_SIZEDLGFULLSCREEN};
    EXPECT_FALSE(SHInitDialog(&good));
}

// ---------------------------------------------------------------- the menu bar

TEST_F(ShellTest, MenuBarComesFromTheRecordWithLabelsFromTheStringTable) {
    start();
    ASSERT_TRUE(bar_ok);
    ASSERT_TRUE(IsWindow(bar));
    EXPECT_EQ(phone().class_of(bar), u"menu_worker");
    EXPECT_FALSE(IsWindowVisible(bar)) << "the phone draws the soft-key bar itself";
    EXPECT_EQ(GetWindow(bar, GW_OWNER), dlg());
    EXPECT_EQ(phone().foreground(), dlg()) << "the bar takes nothing from the dialog";
    EXPECT_EQ(phone().focus(), GetDlgItem(dlg(), IDC_T_EDIT));
    phone::Shell::SoftKeys keys = shell().soft_keys();
    EXPECT_EQ(keys.left, u"Done");
    EXPECT_EQ(keys.right, u"Menu");
    EXPECT_TRUE(keys.left_enabled);
    EXPECT_TRUE(keys.right_enabled);
    EXPECT_EQ(shell().foreground_menu_bar(), bar);
}

TEST_F(ShellTest, MenuBarGoesWithItsDialog) {
    start();
    phone().press(VK_TBACK);  // not taken over: the dialog's Cancel
    EXPECT_EQ(phone().exit_code(phone().process("testprogram")), 2);
    EXPECT_FALSE(IsWindow(bar));
    EXPECT_EQ(shell().foreground_menu_bar(), nullptr);
    EXPECT_EQ(shell().soft_keys().left, u"");
}

TEST_F(ShellTest, BadMenuBarRequestsFailWithoutABar) {
    struct Case {
        const char *what;
        UINT record;
        DWORD size;  // 0: the right one
        int bmp_images;
        bool logged;  // a resource that does not make a bar is named in the log
    };
    for (Case c : {Case{"size of the device's record", IDR_T_MENUBAR, 36, 0, false},
                   Case{"no size", IDR_T_MENUBAR, 0xFFFFFFFF, 0, false},
                   Case{"images without a bitmap", IDR_T_MENUBAR, 0, 3, false},
                   Case{"negative image count", IDR_T_MENUBAR, 0, -1, false},
                   Case{"three buttons", IDR_T_THREE_BUTTONS, 0, 0, true},
                   Case{"drop-down on a plain item", IDR_T_NOT_A_POPUP, 0, 0, true},
                   Case{"missing menu", IDR_T_MISSING_MENU, 0, 0, true}, Case{"short record", IDR_T_SHORT, 0, 0, true},
                   Case{"missing record", 4321, 0, 0, true}}) {
        start();
        BOOL ok = TRUE;
        HWND got = reinterpret_cast<HWND>(1);
        log_->clear();
        on_thread = [&] {
            SHMENUBARINFO mbi{};
            mbi.cbSize = c.size == 0 ? static_cast<DWORD>(sizeof(SHMENUBARINFO)) : c.size == 0xFFFFFFFF ? 0 : c.size;
            mbi.hwndParent = dlg();
            mbi.nToolBarId = c.record;
            mbi.hInstRes = TestProgram::instance();
            mbi.nBmpId = 77;
            mbi.cBmpImages = c.bmp_images;
            mbi.hwndMB = reinterpret_cast<HWND>(1);
            ok = SHCreateMenuBar(&mbi);
            got = c.size == 0 ? mbi.hwndMB : nullptr;  // a record of another size is not written to
        };
        SendMessageW(dlg(), WM_APP, 0, 0);
        on_thread = nullptr;
        EXPECT_FALSE(ok) << c.what;
        EXPECT_EQ(got, nullptr) << c.what;
        auto errors = log_->of("menubar-error");
        EXPECT_EQ(errors.size(), c.logged ? 1u : 0u) << c.what;
        if (c.logged && !errors.empty()) {
            EXPECT_EQ(errors[0].num("id"), c.record) << c.what;
            EXPECT_FALSE(errors[0].str("reason").empty()) << c.what;
        }
        EXPECT_EQ(shell().foreground_menu_bar(), bar) << c.what << ": the good bar is still the one";
    }
}

TEST_F(ShellTest, FaultedMenuBarFails) {
    phone::Config cfg;
    cfg.faults.insert("SHCreateMenuBar");
    start(cfg);
    EXPECT_TRUE(init_ok);
    EXPECT_FALSE(bar_ok);
    EXPECT_EQ(bar, nullptr);
    EXPECT_EQ(shell().soft_keys().left, u"");
}

TEST_F(ShellTest, EmptyBarAndBarFromAMenu) {
    bar_flags = SHCMBF_EMPTYBAR;
    start();
    ASSERT_TRUE(bar_ok);
    EXPECT_EQ(shell().foreground_menu_bar(), bar);
    EXPECT_EQ(shell().soft_keys().left, u"");
    phone().press(VK_TSOFT1);
    EXPECT_TRUE(commands.empty());

    bar_flags = SHCMBF_HMENU;
    start();
    ASSERT_TRUE(bar_ok);
    EXPECT_EQ(shell().soft_keys().left, u"Done");
    EXPECT_EQ(shell().soft_keys().right, u"Menu");
    phone().press(VK_TSOFT1);
    EXPECT_EQ(command_ids(), std::vector<UINT>{IDM_T_DONE});
    phone().press(VK_TSOFT2);
    EXPECT_EQ(shell().open_menu().size(), 1u);
}

// ---------------------------------------------------------------- soft keys and menus

TEST_F(ShellTest, PlainButtonSendsItsCommandToTheDialog) {
    start();
    phone().windows().journal().watch(dlg());
    phone().press(VK_TSOFT1);
    ASSERT_EQ(command_ids(), std::vector<UINT>{IDM_T_DONE});
    // A button's command is sent, from the menu bar.
    static const phone::testing::ExpectedMessage kSent[] = {{WM_COMMAND, IDM_T_DONE, 1, phone::testing::kWindowLParam}};
    EXPECT_TRUE(phone::testing::matches_sequence(journal_of_commands(), kSent, std::vector<HWND>{dlg(), bar}));
    EXPECT_TRUE(popups().empty());
}

TEST_F(ShellTest, DisabledButtonDoesNothing) {
    record = IDR_T_DISABLED;
    start();
    EXPECT_FALSE(shell().soft_keys().left_enabled);
    EXPECT_TRUE(shell().soft_keys().right_enabled);
    phone().press(VK_TSOFT1);
    EXPECT_TRUE(commands.empty());
    phone().press(VK_TSOFT2);
    EXPECT_EQ(command_ids(), std::vector<UINT>{IDM_T_CANCEL});
}

TEST_F(ShellTest, OneButtonBarLeavesTheOtherSoftKeyIdle) {
    record = IDR_T_ONE_BUTTON;
    start();
    EXPECT_EQ(shell().soft_keys().left, u"Cancel");
    EXPECT_EQ(shell().soft_keys().right, u"");
    phone().press(VK_TSOFT2);
    EXPECT_TRUE(commands.empty());
    EXPECT_TRUE(alive());
}

TEST_F(ShellTest, DropDownOpensANumberedMenuAboveTheSoftKeyBar) {
    start();
    HWND focus = phone().focus();
    phone().press(VK_TSOFT2);
    auto menu = shell().open_menu();
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].items,
              (std::vector<std::u16string>{u"All Alarms Off", u"All Alarms On", u"Settings", u"Grayed", u"", u"Cancel",
                                           u"Item 6", u"Item 7", u"Item 8", u"Item 9", u"Item 10"}));
    EXPECT_EQ(menu[0].selected, 0);
    ASSERT_EQ(popups().size(), 1u);
    HWND popup = popups()[0];
    EXPECT_EQ(menu[0].window, popup);
    EXPECT_TRUE(IsWindowVisible(popup));
    RECT r{}, wa = phone().windows().work_area();
    GetWindowRect(popup, &r);
    EXPECT_EQ(r.bottom, wa.bottom) << "on the soft-key bar";
    EXPECT_EQ(r.right, wa.right) << "over the right soft key";
    EXPECT_GT(r.bottom - r.top, 0);
    EXPECT_EQ(phone().foreground(), dlg()) << "the dialog stays in front";
    EXPECT_EQ(phone().focus(), focus) << "and keeps its focus";
    EXPECT_TRUE(commands.empty());
}

TEST_F(ShellTest, MenuKeysMoveOpenAndChoose) {
    start();
    phone().windows().journal().watch(dlg());
    phone().press(VK_TSOFT2);
    phone().press(VK_DOWN);
    EXPECT_EQ(shell().open_menu()[0].selected, 1);
    EXPECT_EQ(phone().focus(), GetDlgItem(dlg(), IDC_T_EDIT)) << "Down moved the menu, not the dialog's focus";

    phone().press('3');  // Settings opens
    auto menu = shell().open_menu();
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[1].items, (std::vector<std::u16string>{u"Sounds", u"Date and Time", u"About"}));
    ASSERT_EQ(popups().size(), 2u);
    RECT parent{}, sub{};
    GetWindowRect(menu[0].window, &parent);
    GetWindowRect(menu[1].window, &sub);
    EXPECT_TRUE(sub.left < parent.right && sub.right > parent.left) << "a sub-menu overlaps its parent";
    EXPECT_GE(sub.left, 0);
    EXPECT_LE(sub.right, phone().config().screen_width);
    EXPECT_GT(sub.top, parent.top) << "level with Settings, not the first item";
    EXPECT_LE(sub.bottom, phone().windows().work_area().bottom);

    phone().press(VK_DOWN);
    phone().press(VK_TACTION);  // Date and Time
    EXPECT_EQ(command_ids(), std::vector<UINT>{IDM_T_DATE});
    EXPECT_TRUE(shell().open_menu().empty());
    EXPECT_TRUE(popups().empty()) << "the menu's windows are gone";
    // A menu item's command is posted, once the menu has closed, and then taken from the queue.
    static const phone::testing::ExpectedMessage kPosted[] = {{WM_COMMAND, IDM_T_DATE, 0, phone::testing::kPosted},
                                                              {WM_COMMAND, IDM_T_DATE}};
    EXPECT_TRUE(phone::testing::matches_sequence(journal_of_commands(), kPosted));
}

TEST_F(ShellTest, ASubMenuCoversItsParentsItemsWholeOrNotAtAll) {
    struct Screen {
        int width, height, dpi;
    };
    for (Screen sc : {Screen{240, 320, 131}, Screen{320, 240, 131}, Screen{176, 220, 96}}) {
        SCOPED_TRACE(std::to_string(sc.width) + "x" + std::to_string(sc.height));
        phone::Config cfg;
        cfg.screen_width = sc.width;
        cfg.screen_height = sc.height;
        cfg.dpi = sc.dpi;
        start(cfg);
        phone().press(VK_TSOFT2);
        phone().press('3');
        auto menu = shell().open_menu();
        ASSERT_EQ(menu.size(), 2u);
        EXPECT_EQ(phone::testing::partly_covered_items(shell()), std::vector<std::string>{});
        RECT parent{}, sub{};
        GetWindowRect(menu[0].window, &parent);
        GetWindowRect(menu[1].window, &sub);
        EXPECT_LE(sub.left, parent.left) << "over the parent's rows from edge to edge";
        EXPECT_GE(sub.right, parent.right);
        EXPECT_EQ(sub.top, phone::popup_item_rects(menu[0].window).at(2).top) << "level with Settings";
    }
}

TEST_F(ShellTest, DigitsPickItemsAndTheTenthHasNoNumber) {
    start();
    struct Case {
        std::vector<BYTE> keys;
        UINT command;
    };
    for (Case c : {Case{{'1'}, IDM_T_OFF}, Case{{'5'}, IDM_T_CANCEL}, Case{{'9'}, IDM_T_NINTH},
                   Case{{'3', '3'}, IDM_T_ABOUT}, Case{{VK_UP, VK_TACTION}, IDM_T_TENTH}}) {
        commands.clear();
        phone().press(VK_TSOFT2);
        for (BYTE k : c.keys) phone().press(k);
        EXPECT_EQ(command_ids(), std::vector<UINT>{c.command}) << c.command;
        EXPECT_TRUE(shell().open_menu().empty()) << c.command;
    }
    // Grayed: selected, not chosen; the menu stays.
    commands.clear();
    phone().press(VK_TSOFT2);
    phone().press('4');
    phone().press(VK_TACTION);
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(shell().open_menu().size(), 1u);
}

TEST_F(ShellTest, BackLeavesASubMenuThenClosesTheMenuWithoutCancelling) {
    start();
    const DWORD pid = phone().process("testprogram")->pid;
    const std::size_t gdi = phone().gdi_objects(pid);
    phone().press(VK_TSOFT2);
    phone().press('3');
    ASSERT_EQ(shell().open_menu().size(), 2u);
    phone().press(VK_TBACK);
    ASSERT_EQ(shell().open_menu().size(), 1u);
    EXPECT_EQ(shell().open_menu()[0].selected, 2) << "back on Settings";
    EXPECT_EQ(popups().size(), 1u);
    phone().press(VK_TBACK);
    EXPECT_TRUE(shell().open_menu().empty());
    EXPECT_TRUE(popups().empty());
    EXPECT_TRUE(commands.empty()) << "Back closed the menu and went no further";
    EXPECT_TRUE(alive());
    EXPECT_EQ(phone().gdi_objects(pid), gdi) << "the menu's drawing left nothing behind";
    phone().press(VK_TBACK);  // now it is the dialog's
    EXPECT_EQ(command_ids(), std::vector<UINT>{IDCANCEL});
}

TEST_F(ShellTest, LeftLeavesASubMenuAndASoftKeyClosesTheMenu) {
    start();
    phone().press(VK_TSOFT2);
    phone().press({VK_DOWN, VK_DOWN, VK_RIGHT});
    ASSERT_EQ(shell().open_menu().size(), 2u);
    phone().press(VK_LEFT);
    EXPECT_EQ(shell().open_menu().size(), 1u);
    phone().press(VK_TSOFT1);
    EXPECT_TRUE(shell().open_menu().empty());
    EXPECT_TRUE(commands.empty()) << "the soft key only closed the menu";
    phone().press(VK_TSOFT1);
    EXPECT_EQ(command_ids(), std::vector<UINT>{IDM_T_DONE});
}

TEST_F(ShellTest, OpenMenuTakesBackEvenWhenTheDialogTookItOver) {
    overrides = {{VK_TBACK, kTakeOver}};
    start();
    phone().press(VK_TSOFT2);
    phone().press(VK_TBACK);
    EXPECT_TRUE(shell().open_menu().empty());
    EXPECT_TRUE(hotkeys.empty());
    phone().press(VK_TBACK);
    EXPECT_EQ(hotkeys.size(), 2u) << "with the menu closed, the take-over is back";
}

TEST_F(ShellTest, MenuIsPaintedWithTheSelectedRowHighlighted) {
    start();
    phone().press(VK_TSOFT2);
    HWND popup = popups().at(0);
    phone::Window *w = phone().window(popup);
    ASSERT_NE(w->surface, nullptr);
    cairo_surface_flush(w->surface);
    const unsigned char *data = cairo_image_surface_get_data(w->surface);
    int stride = cairo_image_surface_get_stride(w->surface);
    COLORREF hl = GetSysColor(COLOR_HIGHLIGHT | SYS_COLOR_INDEX_FLAG);
    std::uint32_t want = (GetRValue(hl) << 16) | (GetGValue(hl) << 8) | GetBValue(hl);
    auto row_has_highlight = [&](int y) {
        for (int x = 0; x < cairo_image_surface_get_width(w->surface); ++x)
            if ((*reinterpret_cast<const std::uint32_t *>(data + y * stride + x * 4) & 0xFFFFFF) == want) return true;
        return false;
    };
    int height = cairo_image_surface_get_height(w->surface);
    EXPECT_TRUE(row_has_highlight(3)) << "the first row is selected";
    EXPECT_FALSE(row_has_highlight(height - 3)) << "the last is not";
}

// ---------------------------------------------------------------- taken-over keys

TEST_F(ShellTest, OverrideKeyAnswersThePreviousBitsAndTakesOnlyTheShellsKeys) {
    overrides = {{VK_TVOLUMEUP, MAKELPARAM(SHMBOF_NOTIFY, SHMBOF_NOTIFY)},
                 {VK_TVOLUMEUP, kTakeOver},
                 {VK_TVOLUMEUP, MAKELPARAM(SHMBOF_NOTIFY, 0)},
                 {VK_UP, kTakeOver}};
    start();
    EXPECT_EQ(override_answers, (std::vector<LRESULT>{0, SHMBOF_NOTIFY, SHMBOF_NODEFAULT | SHMBOF_NOTIFY, 0}));
    // Volume Up is left with SHMBOF_NODEFAULT alone: swallowed, nothing told.
    phone().press(VK_TVOLUMEUP);
    EXPECT_TRUE(hotkeys.empty());
    EXPECT_EQ(shell().volume(), 5);
    phone().press(VK_UP);  // not a key the shell takes: the dialog's, as always
    EXPECT_TRUE(hotkeys.empty());
    EXPECT_EQ(phone().focus(), GetDlgItem(dlg(), IDC_T_CHECK));
}

TEST_F(ShellTest, TakenOverKeyArrivesAsHotKeyOnPressAndReleaseAndLosesItsDefault) {
    overrides = {{VK_TVOLUMEUP, kTakeOver}, {VK_TRECORD, kTakeOver}};
    start();
    phone().press(VK_TVOLUMEUP);
    ASSERT_EQ(hotkeys.size(), 2u);
    EXPECT_EQ(hotkeys[0].second, MAKELPARAM(0, VK_TVOLUMEUP));
    EXPECT_EQ(hotkeys[1].second, MAKELPARAM(MOD_KEYUP, VK_TVOLUMEUP));
    EXPECT_EQ(shell().volume(), 5);
    EXPECT_TRUE(log_->of("volume").empty());
    auto logged = log_->of("hotkey");
    ASSERT_EQ(logged.size(), 1u) << "one line a press";
    EXPECT_EQ(logged[0].num("vk"), VK_TVOLUMEUP);
    EXPECT_EQ(logged[0].num("window"), static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(dlg())));
    phone().press(VK_TRECORD);
    EXPECT_EQ(hotkeys.size(), 4u);
    EXPECT_TRUE(log_->of("record").empty());
}

TEST_F(ShellTest, NotifyAloneKeepsTheDefault) {
    overrides = {{VK_TVOLUMEDOWN, MAKELPARAM(SHMBOF_NOTIFY, SHMBOF_NOTIFY)}};
    start();
    phone().press(VK_TVOLUMEDOWN);
    EXPECT_EQ(hotkeys.size(), 2u);
    EXPECT_EQ(shell().volume(), 4);
}

TEST_F(ShellTest, VolumeAndRecordKeepTheirDefaultsWhenNotTakenOver) {
    start();
    phone().press(VK_TVOLUMEUP);
    EXPECT_EQ(shell().volume(), 6);
    auto v = log_->of("volume");
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].num("level"), 6);
    for (int i = 0; i < 8; ++i) phone().press(VK_TVOLUMEUP);
    EXPECT_EQ(shell().volume(), phone::Shell::kMaxVolume);
    EXPECT_EQ(log_->of("volume").size(), 5u) << "no change past the top, no line";
    for (int i = 0; i < 12; ++i) phone().press(VK_TVOLUMEDOWN);
    EXPECT_EQ(shell().volume(), 0);

    phone().press(VK_TRECORD);
    auto r = log_->of("record");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].str("program"), "testprogram");
    EXPECT_TRUE(hotkeys.empty());
    EXPECT_TRUE(commands.empty());
    EXPECT_TRUE(alive());
}

TEST_F(ShellTest, VolumeKeysWorkWithoutAnyMenuBar) {
    record = 4321;  // no bar at all
    start();
    EXPECT_FALSE(bar_ok);
    phone().press(VK_TVOLUMEDOWN);
    EXPECT_EQ(shell().volume(), 4);
    phone().press(VK_TSOFT1);  // no bar: the key goes on to the window, which ignores it
    EXPECT_TRUE(commands.empty());
}

TEST_F(ShellTest, BackTakenOverGoesToTheFocusedEditAsABackspace) {
    overrides = {{VK_TBACK, kTakeOver}};
    back_to_focus = true;
    start();
    HWND edit = GetDlgItem(dlg(), IDC_T_EDIT);
    ASSERT_EQ(phone().focus(), edit);
    SendMessageW(edit, EM_SETSEL, 2, 2);
    phone().press(VK_TBACK);
    EXPECT_EQ(phone().text_of(edit), u"ac") << "the character before the caret";
    ASSERT_EQ(hotkeys.size(), 2u) << "press and release";
    EXPECT_TRUE(commands.empty()) << "no IDCANCEL";
    phone().press(VK_TBACK);
    phone().press(VK_TBACK);
    EXPECT_EQ(phone().text_of(edit), u"c");
    EXPECT_TRUE(alive());
}

}  // namespace
