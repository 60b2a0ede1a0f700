// The phone's Settings program on a running phone: its pages by name, the start-up delay,
// one instance, the lists' keys, the choice lists, Cancel and Back, and the clock setting.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "phone/shell/shell.h"

#include <tpcshell.h>

#include "phone/device/phone.h"
#include "phone/device/screen.h"
#include "phone/kernel/calendar.h"
#include "phone/kernel/notifications.h"
#include "phone/kernel/registry.h"
#include "phone/kernel/utf.h"
#include "phone/testing/front_program.h"
#include "phone/testing/log_capture.h"
#include "phone/testing/scratch_folder.h"
#include "phone/user/window_manager.h"

namespace {

using phone::testing::LogCapture;

constexpr const char16_t *kMain = u"MSSettings";
constexpr const char16_t *kPage = u"MSSettingsPage";
constexpr const char16_t *kChoice = u"MSSettingsChoice";

// A phone with a program that can be in front of Settings ("front", in front until Settings
// shows something), and ways to look at Settings.
struct SettingsPhone {
    phone::Phone phone;
    LogCapture log{phone.kernel()};

    explicit SettingsPhone(phone::Config config = {}) : phone(std::move(config)) {
        phone.add_program(phone::testing::front_program());
    }

    HWND main() const { return phone.find_window(kMain); }
    HWND page() const { return phone.find_window(kPage); }
    HWND choice() const { return phone.find_window(kChoice); }
    std::size_t windows_of_class(const char16_t *cls) const {
        std::size_t n = 0;
        for (HWND h : phone.top_level())
            if (phone.class_of(h) == cls) ++n;
        return n;
    }
    static int selected(HWND list) { return static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0)); }
    static std::u16string label(HWND list, int row) {
        WCHAR buf[64] = {};
        if (SendMessageW(list, LB_GETTEXTLEN, row, 0) >= 64) return u"<too long>";
        SendMessageW(list, LB_GETTEXT, row, reinterpret_cast<LPARAM>(buf));
        return buf;
    }
    static std::u16string selected_label(HWND list) { return label(list, selected(list)); }
    void send_command(HWND h, WPARAM id) {
        SendMessageW(h, WM_COMMAND, id, 0);
        phone.run();
    }
    std::u16string locale_item(LCTYPE type) {
        WCHAR buf[80] = {};
        GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buf, 80);
        return buf;
    }
};

struct SettingsProgramTest : ::testing::Test, SettingsPhone {};

TEST(SettingsProgram, OpensTheNamedPageInFrontOnceItHasLoaded) {
    struct Case {
        const char16_t *command_line;
        const char16_t *front_class;
        const char16_t *front_title;
    };
    const Case cases[] = {
        {u"sounds.cpl.xml", kPage, u"Sounds"},       {u"soundscdma.cpl.xml", kPage, u"Sounds"},
        {u"clock.cpl.xml", kPage, u"Date and Time"}, {u"", kMain, u"Settings"},
        {u"display.cpl.xml", kMain, u"Settings"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(phone::to_utf8(c.command_line));
        SettingsPhone on;
        on.phone.launch("front");
        phone::Process *settings = on.phone.launch("settings", c.command_line);
        ASSERT_TRUE(settings && settings->running);

        HWND front = on.phone.foreground();
        EXPECT_EQ(on.phone.class_of(front), c.front_class);
        EXPECT_EQ(on.phone.text_of(front), c.front_title);
        HWND main_window = on.main();
        ASSERT_NE(main_window, nullptr);
        if (front == main_window) {
            EXPECT_EQ(on.page(), nullptr) << "an unknown page shows the main window only";
            EXPECT_TRUE(IsWindowEnabled(main_window));
        } else {
            EXPECT_EQ(GetWindow(front, GW_OWNER), main_window);
            EXPECT_EQ(GetWindowThreadProcessId(front, NULL), GetWindowThreadProcessId(main_window, NULL));
            EXPECT_FALSE(IsWindowEnabled(main_window)) << "the page is modal over the main window";
        }
        // Nothing of Settings came to the front before its page had loaded.
        std::vector<phone::testing::LoggedEvent> fronts;
        for (auto &e : on.log.of("foreground"))
            if (e.str("program") == "settings") fronts.push_back(e);
        ASSERT_EQ(fronts.size(), 1u);
        EXPECT_EQ(fronts[0].str("title"), phone::to_utf8(c.front_title));
        EXPECT_GE(fronts[0].t, settings->started_at + 300);
    }
}

TEST_F(SettingsProgramTest, SoundsListsTheSoundSettingsAndUpAndDownMoveItsSelection) {
    phone.launch("settings", u"sounds.cpl.xml");
    HWND sounds = page();
    ASSERT_NE(sounds, nullptr);
    int count = static_cast<int>(SendMessageW(sounds, LB_GETCOUNT, 0, 0));
    EXPECT_GE(count, 10);
    EXPECT_EQ(label(sounds, 0), u"Ring type");
    EXPECT_EQ(label(sounds, 1), u"Ring tone");

    struct Case {
        std::vector<BYTE> keys;
        int selected;
    };
    const Case cases[] = {
        {{}, 0},
        {{VK_UP}, 0},
        {{VK_DOWN, VK_DOWN, VK_DOWN}, 3},
        {{VK_DOWN, VK_DOWN, VK_DOWN, VK_UP}, 2},
        {std::vector<BYTE>(30, VK_DOWN), count - 1},
        {{VK_LEFT, VK_RIGHT}, 0},
    };
    for (const Case &c : cases) {
        SendMessageW(sounds, LB_SETCURSEL, 0, 0);
        phone.run();
        for (BYTE k : c.keys) phone.press(k);
        EXPECT_EQ(selected(sounds), c.selected) << c.keys.size() << " keys";
    }
    // At the end of the list the first rows have scrolled away; back at the top they return.
    for (int i = 0; i < count; ++i) phone.press(VK_DOWN);
    EXPECT_EQ(selected(sounds), count - 1);
    EXPECT_GT(SendMessageW(sounds, LB_GETTOPINDEX, 0, 0), 0);
    for (int i = 0; i < count; ++i) phone.press(VK_UP);
    EXPECT_EQ(SendMessageW(sounds, LB_GETTOPINDEX, 0, 0), 0);
}

// The rows of the selection's highlight in a column of the screen: [first, end).
std::pair<int, int> highlight_rows(const phone::Surface &screen, int x) {
    constexpr COLORREF kSelected = RGB(0x31, 0x6A, 0xC5);
    int first = -1, end = -1;
    for (int y = 0; y < screen.height(); ++y)
        if (screen.pixel(x, y) == kSelected) {
            if (first < 0) first = y;
            end = y + 1;
        }
    return {first, end};
}

TEST_F(SettingsProgramTest, ALongPageShowsWholeRowsAndWhereItIsOnAScrollBar) {
    phone.launch("settings", u"sounds.cpl.xml");
    HWND sounds = page();
    ASSERT_NE(sounds, nullptr);
    phone::Screen screen(phone);
    const RECT r = phone.window(sounds)->rect;
    const int bottom = std::min<int>(r.bottom, screen.height() - phone.windows().soft_key_bar_height());
    const int bar_x = r.right - GetSystemMetrics(SM_CXVSCROLL) / 2;
    auto bar_column = [&] {
        std::vector<COLORREF> column;
        for (int y = r.top; y < bottom; ++y) column.push_back(screen.surface().pixel(bar_x, y));
        return column;
    };

    screen.update();
    auto [first_top, first_end] = highlight_rows(screen.surface(), 3);
    ASSERT_GT(first_end, first_top);
    const int row = first_end - first_top;
    std::vector<COLORREF> at_top = bar_column();
    EXPECT_NE(std::count(at_top.begin(), at_top.end(), RGB(255, 255, 255)), static_cast<long>(at_top.size()))
        << "a scroll bar at the right edge";
    EXPECT_NE(screen.surface().pixel(bar_x, (first_top + first_end) / 2), RGB(0x31, 0x6A, 0xC5))
        << "the highlight stops at the scroll bar";

    int count = static_cast<int>(SendMessageW(sounds, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) phone.press(VK_DOWN);
    screen.update();
    auto [last_top, last_end] = highlight_rows(screen.surface(), 3);
    EXPECT_EQ(last_end - last_top, row) << "the last row is whole";
    EXPECT_LE(last_end, bottom) << "and above the soft keys";
    EXPECT_NE(bar_column(), at_top) << "the thumb moved down";

    // A page that fits has no scroll bar.
    phone.press(VK_TBACK);
    phone.launch("settings", u"clock.cpl.xml");
    screen.update();
    std::vector<COLORREF> short_page = bar_column();
    std::size_t white = static_cast<std::size_t>(std::count(short_page.begin(), short_page.end(), RGB(255, 255, 255)));
    std::size_t highlighted =
        static_cast<std::size_t>(std::count(short_page.begin(), short_page.end(), RGB(0x31, 0x6A, 0xC5)));
    EXPECT_EQ(white + highlighted, short_page.size());
}

TEST_F(SettingsProgramTest, ASecondStartHandsItsPageToTheRunningInstance) {
    phone::Process *first = phone.launch("settings", u"clock.cpl.xml");
    ASSERT_EQ(phone.text_of(page()), u"Date and Time");
    HWND first_main = main();

    phone::Process *second = phone.launch("settings", u"sounds.cpl.xml");
    EXPECT_EQ(phone.exit_code(second), 0);
    EXPECT_EQ(phone.windows_of(second->pid), 0u);
    EXPECT_TRUE(first->running);
    EXPECT_EQ(main(), first_main);
    EXPECT_EQ(windows_of_class(kMain), 1u);
    EXPECT_EQ(windows_of_class(kPage), 1u) << "the Date and Time page made way";
    EXPECT_EQ(phone.text_of(phone.foreground()), u"Sounds");
    EXPECT_EQ(GetWindow(phone.foreground(), GW_OWNER), first_main);

    // A page name the running instance does not know leaves its main window in front.
    phone::Process *third = phone.launch("settings", u"nothing.cpl.xml");
    EXPECT_EQ(phone.exit_code(third), 0);
    EXPECT_EQ(page(), nullptr);
    EXPECT_EQ(phone.foreground(), first_main);
    EXPECT_TRUE(IsWindowVisible(first_main));
}

TEST(SettingsProgram, CancelBackAndTheCancelSoftKeyCloseTheChoiceListThenThePage) {
    enum class Close { Cancel, Back, SoftKey };
    for (Close how : {Close::Cancel, Close::Back, Close::SoftKey}) {
        SCOPED_TRACE(how == Close::Cancel ? "IDCANCEL" : how == Close::Back ? "Back" : "right soft key");
        SettingsPhone on;
        on.phone.launch("front");
        HWND front = on.phone.foreground();
        on.phone.launch("settings", u"sounds.cpl.xml");
        HWND sounds = on.page();
        ASSERT_EQ(on.phone.foreground(), sounds);
        EXPECT_EQ(on.phone.shell().soft_keys().left, u"Done");
        EXPECT_EQ(on.phone.shell().soft_keys().right, u"Cancel");

        on.phone.press(VK_TACTION);
        HWND list = on.choice();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(on.phone.foreground(), list);
        EXPECT_EQ(on.phone.text_of(list), u"Ring type");
        EXPECT_EQ(GetWindow(list, GW_OWNER), sounds);
        EXPECT_FALSE(IsWindowEnabled(sounds)) << "the choice list is modal over the page";
        EXPECT_EQ(on.selected_label(list), u"Ring") << "it opens on the current choice";

        auto close = [&](HWND h) {
            if (how == Close::Cancel)
                on.send_command(h, IDCANCEL);
            else
                on.phone.press(how == Close::Back ? VK_TBACK : VK_TSOFT2);
        };
        close(list);
        EXPECT_FALSE(IsWindow(list));
        EXPECT_EQ(on.phone.foreground(), sounds);
        EXPECT_TRUE(IsWindowEnabled(sounds));

        close(sounds);
        EXPECT_FALSE(IsWindow(sounds));
        HWND main_window = on.main();
        ASSERT_NE(main_window, nullptr) << "Settings runs on";
        EXPECT_TRUE(IsWindowEnabled(main_window));
        EXPECT_FALSE(IsWindowVisible(main_window)) << "a page started by name has no main screen behind it";
        EXPECT_EQ(on.phone.foreground(), front) << "closing the page goes back to where the user was";
    }
}

TEST_F(SettingsProgramTest, TheChoiceListAndLeftRightChangeASettingAndItIsKept) {
    phone.launch("settings", u"sounds.cpl.xml");
    phone.press(VK_DOWN);  // Ring tone
    phone.press(VK_TACTION);
    ASSERT_NE(choice(), nullptr);
    EXPECT_EQ(phone.text_of(choice()), u"Ring tone");
    EXPECT_EQ(selected(choice()), 0);
    phone.press({VK_DOWN, VK_DOWN, VK_TACTION});
    EXPECT_EQ(choice(), nullptr) << "the action key chooses and closes";

    auto chosen_ring_tone = [&] {
        phone.press(VK_TACTION);
        int chosen = choice() ? selected(choice()) : -1;
        phone.press(VK_TBACK);
        return chosen;
    };
    EXPECT_EQ(chosen_ring_tone(), 2);
    phone.press(VK_RIGHT);
    EXPECT_EQ(chosen_ring_tone(), 3);
    phone.press({VK_LEFT, VK_LEFT, VK_LEFT, VK_LEFT});
    EXPECT_EQ(chosen_ring_tone(), 5) << "Left from the first tone wraps to the last";

    // Back in the choice list changes nothing.
    phone.press({VK_TACTION, VK_UP, VK_TBACK});
    EXPECT_EQ(chosen_ring_tone(), 5);

    // The page closes; a new start of it shows what the user chose.
    phone.press(VK_TBACK);
    ASSERT_EQ(page(), nullptr);
    phone.launch("settings", u"sounds.cpl.xml");
    phone.press(VK_DOWN);
    EXPECT_EQ(chosen_ring_tone(), 5);
}

TEST_F(SettingsProgramTest, DateAndTimeSwitchesThePhoneBetweenTwelveAndTwentyFourHours) {
    ASSERT_EQ(locale_item(LOCALE_ITIME), u"0") << "en_US starts on the 12-hour clock";
    phone.launch("front");
    phone.launch("settings", u"clock.cpl.xml");
    HWND clock = page();
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(label(clock, 0), u"Clock");
    log.clear();

    phone.press(VK_RIGHT);
    EXPECT_EQ(locale_item(LOCALE_ITIME), u"1");
    EXPECT_EQ(locale_item(LOCALE_STIMEFORMAT).find(u"tt"), std::u16string::npos);
    auto broadcasts = log.of("broadcast");
    ASSERT_EQ(broadcasts.size(), 1u);
    EXPECT_EQ(broadcasts[0].num("message"), WM_WININICHANGE);

    // Back through the choice list; choosing what is already set changes nothing.
    phone.press({VK_TACTION, VK_UP, VK_TACTION});
    EXPECT_EQ(locale_item(LOCALE_ITIME), u"0");
    EXPECT_NE(locale_item(LOCALE_STIMEFORMAT).find(u"tt"), std::u16string::npos);
    phone.press({VK_TACTION, VK_TACTION});
    EXPECT_EQ(log.of("broadcast").size(), 2u);
    EXPECT_EQ(selected(clock), 0);

    // Up and Down only move; the date row is typed into, with no choice list.
    phone.press({VK_DOWN, VK_RIGHT, VK_TACTION});
    EXPECT_EQ(choice(), nullptr);
    EXPECT_EQ(log.of("broadcast").size(), 2u);
}

SYSTEMTIME phone_time() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return now;
}

std::string text_of_time(const SYSTEMTIME &t) { return phone::format_date_time(t, phone::DateTimeText::Seconds); }

// The Date and Time page types a date and a time into its rows, field by field in the
// locale's short forms (M/d/yyyy and h:mm tt in English), from the date and time it shows,
// which runs with the phone's clock.
TEST(SettingsProgram, DoneSetsTheTypedDateAndTimeAndTheClockReschedulesCancelForgetsThem) {
    struct Case {
        const char *how;
        BYTE key;
        std::u16string date, time;  // typed into the Date and Time rows; empty: not typed
        const char *clock_after;
    };
    const Case cases[] = {
        {"Done", VK_TSOFT1, u"12202026", u"0730", "2026-12-20 07:30:00"},
        {"Back", VK_TBACK, u"", u"1145", "2026-12-18 11:45:00"},
        {"a date only, after three minutes", VK_TSOFT1, u"01022027", u"", "2027-01-02 09:03:00"},
        {"Cancel", VK_TSOFT2, u"12202026", u"0730", "2026-12-18 09:03:00"},
        {"nothing typed", VK_TSOFT1, u"", u"", "2026-12-18 09:03:00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        SettingsPhone on;
        on.phone.launch("settings", u"clock.cpl.xml");
        ASSERT_NE(on.page(), nullptr);
        on.phone.advance(180000);  // the page's time runs on with the clock: 9:03
        if (!c.date.empty()) {
            on.phone.press(VK_DOWN);
            on.phone.type(c.date);
        }
        if (!c.time.empty()) {
            on.phone.press(c.date.empty() ? std::initializer_list<BYTE>{VK_DOWN, VK_DOWN}
                                          : std::initializer_list<BYTE>{VK_DOWN});
            on.phone.type(c.time);
        }
        EXPECT_EQ(text_of_time(phone_time()).substr(0, 16), "2026-12-18 09:03") << "nothing is set before Done";
        on.log.clear();
        on.phone.press(c.key);
        EXPECT_EQ(on.page(), nullptr);
        SYSTEMTIME now = phone_time();
        EXPECT_EQ(text_of_time(now), c.clock_after);

        bool set = c.key != VK_TSOFT2 && !(c.date.empty() && c.time.empty());
        auto sets = on.log.of("time-set");
        ASSERT_EQ(sets.size(), set ? 1u : 0u);
        auto broadcasts = on.log.of("broadcast");
        auto starts = on.log.of("start");
        if (!set) {
            EXPECT_TRUE(broadcasts.empty());
            EXPECT_TRUE(starts.empty());
            continue;
        }
        EXPECT_EQ(sets[0].str("time"), c.clock_after);
        EXPECT_EQ(sets[0].str("from"), "settings");
        ASSERT_EQ(broadcasts.size(), 1u);
        EXPECT_EQ(broadcasts[0].num("message"), WM_TIMECHANGE);
        ASSERT_EQ(starts.size(), 1u) << "the Clock reschedules";
        EXPECT_EQ(starts[0].str("program"), "clocknot");
        EXPECT_EQ(starts[0].str("cmdline"), "");
    }
}

TEST(SettingsProgram, TheTimeRowTakesItsFieldsFromLeftAndRightAndTheStarKey) {
    SettingsPhone on;
    on.phone.launch("settings", u"clock.cpl.xml");
    on.phone.press({VK_DOWN, VK_DOWN, VK_RIGHT, VK_RIGHT});  // the time row's designator
    on.phone.type(u"*");
    on.phone.press({VK_LEFT, VK_LEFT});  // its hour
    on.phone.type(u"4");                 // a whole hour: the minutes are next
    on.phone.type(u"05");
    on.phone.press(VK_TSOFT1);
    EXPECT_EQ(text_of_time(phone_time()), "2026-12-18 16:05:00") << "4 PM, minute 05";
}

// The phone's clock moves with the platform's SetLocalTime, which tells every program.
TEST(SetLocalTime, MovesTheClockAndRefusesATimeThatDoesNotExist) {
    phone::Phone phone;
    LogCapture log(phone.kernel());
    SYSTEMTIME t{};
    t.wYear = 2027;
    t.wMonth = 2;
    t.wDay = 28;
    t.wHour = 23;
    t.wMinute = 59;
    t.wSecond = 30;
    EXPECT_TRUE(SetLocalTime(&t));
    EXPECT_EQ(text_of_time(phone_time()), "2027-02-28 23:59:30");
    phone.advance(30000);
    EXPECT_EQ(text_of_time(phone_time()), "2027-03-01 00:00:00");
    auto sets = log.of("time-set");
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].str("from"), "phone");
    ASSERT_EQ(log.of("broadcast").size(), 1u);
    EXPECT_EQ(log.of("broadcast")[0].num("message"), WM_TIMECHANGE);

    SYSTEMTIME bad = t;
    for (auto spoil : std::vector<std::function<void(SYSTEMTIME &)>>{
             [](SYSTEMTIME &s) { s.wDay = 29; },  // 2027 is no leap year
             [](SYSTEMTIME &s) { s.wMonth = 13; }, [](SYSTEMTIME &s) { s.wHour = 24; },
             [](SYSTEMTIME &s) { s.wSecond = 60; }, [](SYSTEMTIME &s) { s.wYear = 1600; },
             [](SYSTEMTIME &s) { s.wYear = 10000; },  // past what the phone's files write
         }) {
        bad = t;
        spoil(bad);
        SetLastError(0);
        EXPECT_FALSE(SetLocalTime(&bad));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    EXPECT_FALSE(SetLocalTime(nullptr));
    EXPECT_EQ(text_of_time(phone_time()), "2027-03-01 00:00:00") << "a refused time changes nothing";
    EXPECT_EQ(log.of("time-set").size(), 1u);
}

// What the pages set is in the registry, committed with the phone's state, and a phone booted
// again on the same data folder has it: the clock at boot, the sounds when Settings starts.
TEST(SettingsProgram, ThePagesChoicesAreKeptAcrossBootsOnOneDataFolder) {
    phone::testing::ScratchFolder folder("settings");
    phone::Config config;
    config.memory = false;
    config.data_dir = folder.path();
    auto alarm_tone = [](SettingsPhone &on) {
        HWND sounds = on.page();
        int count = static_cast<int>(SendMessageW(sounds, LB_GETCOUNT, 0, 0));
        for (int row = 0; row < count; ++row)
            if (SettingsPhone::label(sounds, row) == u"Alarm clock") SendMessageW(sounds, LB_SETCURSEL, row, 0);
        on.phone.run();
        on.phone.press(VK_TACTION);
        int chosen = on.choice() ? SettingsPhone::selected(on.choice()) : -1;
        on.phone.press(VK_TBACK);
        return chosen;
    };
    {
        SettingsPhone on(config);
        on.phone.launch("settings", u"sounds.cpl.xml");
        EXPECT_EQ(alarm_tone(on), 3) << "Morning, the phone's own choice";
        on.phone.press(VK_RIGHT);  // Pulse
        on.phone.press(VK_TSOFT1);
        on.phone.launch("settings", u"clock.cpl.xml");
        on.phone.press(VK_RIGHT);  // 24 hours
        on.phone.press(VK_TSOFT1);
        ASSERT_EQ(on.locale_item(LOCALE_ITIME), u"1");
        auto *tone = on.phone.kernel().registry().value(u"HKEY_CURRENT_USER\\ControlPanel\\Sounds\\Clock", u"Sound");
        ASSERT_NE(tone, nullptr);
        EXPECT_EQ(tone->type, static_cast<std::uint32_t>(REG_SZ));
    }
    SettingsPhone again(config);
    EXPECT_EQ(again.locale_item(LOCALE_ITIME), u"1") << "the phone boots on the clock chosen";
    EXPECT_EQ(again.locale_item(LOCALE_STIMEFORMAT), u"H:mm:ss");
    again.phone.launch("settings", u"sounds.cpl.xml");
    EXPECT_EQ(alarm_tone(again), 4) << "Pulse";
    again.phone.launch("settings", u"clock.cpl.xml");
    again.phone.press(VK_LEFT);  // back to 12 hours
    again.phone.press(VK_TSOFT1);
    auto *clock = again.phone.kernel().registry().value(u"HKEY_CURRENT_USER\\ControlPanel\\International", u"iTime");
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->data, (std::vector<std::uint8_t>{'0', 0, 0, 0}));
}

// Values another tool wrote that are none of the choices: the phone shows its own choice and
// writes nothing over them.
TEST(SettingsProgram, AKeptValueThatIsNoChoiceIsLeftAsItIs) {
    phone::testing::ScratchFolder folder("settings");
    {
        std::ofstream reg(folder / "registry.reg", std::ios::binary);
        reg << "Windows Registry Editor Version 5.00\r\n\r\n"
               "[HKEY_CURRENT_USER\\ControlPanel\\International]\r\n\"iTime\"=dword:00000001\r\n\r\n"
               "[HKEY_CURRENT_USER\\ControlPanel\\Sounds\\Clock]\r\n\"Sound\"=\"\\\\Windows\\\\Tune.wma\"\r\n";
    }
    phone::Config config;
    config.memory = false;
    config.data_dir = folder.path();
    SettingsPhone on(config);
    EXPECT_EQ(on.locale_item(LOCALE_ITIME), u"0") << "a dword is not the text \"1\": the locale's own clock";
    on.phone.launch("settings", u"sounds.cpl.xml");
    ASSERT_NE(on.page(), nullptr);
    on.phone.press(VK_TSOFT1);
    auto *tone = on.phone.kernel().registry().value(u"HKEY_CURRENT_USER\\ControlPanel\\Sounds\\Clock", u"Sound");
    ASSERT_NE(tone, nullptr);
    EXPECT_EQ(phone::to_utf8(
                  std::u16string(reinterpret_cast<const char16_t *>(tone->data.data()), tone->data.size() / 2 - 1)),
              "\\Windows\\Tune.wma");
}

TEST(SettingsProgram, DoneAndBackKeepAPagesChangesAndCancelPutsThemBack) {
    struct Case {
        const char *how;
        UINT key;  // 0: IDCANCEL sent, as the settings launcher does
        bool kept;
    };
    for (Case c : {Case{"Done", VK_TSOFT1, true}, Case{"Back", VK_TBACK, true}, Case{"Cancel", VK_TSOFT2, false},
                   Case{"IDCANCEL", 0, false}}) {
        SCOPED_TRACE(c.how);
        SettingsPhone on;
        auto close = [&] {
            if (c.key)
                on.phone.press(c.key);
            else
                on.send_command(on.page(), IDCANCEL);
            ASSERT_EQ(on.page(), nullptr);
        };

        on.phone.launch("settings", u"clock.cpl.xml");
        on.phone.press(VK_RIGHT);  // 24 hours
        ASSERT_EQ(on.locale_item(LOCALE_ITIME), u"1");
        on.log.clear();
        close();
        EXPECT_EQ(on.locale_item(LOCALE_ITIME), c.kept ? u"1" : u"0");
        EXPECT_EQ(on.log.of("broadcast").size(), c.kept ? 0u : 1u) << "putting the clock back is a change too";

        on.phone.launch("settings", u"sounds.cpl.xml");
        on.phone.press({VK_DOWN, VK_RIGHT});  // the next ring tone
        close();
        on.phone.launch("settings", u"sounds.cpl.xml");
        on.phone.press({VK_DOWN, VK_TACTION});
        ASSERT_NE(on.choice(), nullptr);
        EXPECT_EQ(SettingsPhone::selected(on.choice()), c.kept ? 1 : 0);
    }
}

TEST_F(SettingsProgramTest, PagesOpenedFromTheMainScreenGoBackToItAndBackThereEndsSettings) {
    phone::Process *settings = phone.launch("settings", u"");
    HWND main_window = main();
    ASSERT_EQ(phone.foreground(), main_window);
    EXPECT_EQ(label(main_window, 0), u"Sounds");
    EXPECT_EQ(label(main_window, 1), u"Date and Time");

    phone.press({VK_DOWN, VK_TACTION});
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(phone.text_of(page()), u"Date and Time");
    phone.press(VK_TBACK);
    EXPECT_EQ(page(), nullptr);
    EXPECT_EQ(phone.foreground(), main_window);
    EXPECT_TRUE(IsWindowEnabled(main_window));

    phone.press(VK_TBACK);
    EXPECT_EQ(phone.exit_code(settings), 0);
    auto exits = log.of("exit");
    ASSERT_FALSE(exits.empty());
    EXPECT_EQ(exits.back().str("program"), "settings");
    EXPECT_EQ(exits.back().num("gdi"), 0) << "every brush and device context was released";
}

}  // namespace
