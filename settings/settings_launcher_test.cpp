// The settings page launcher on a running phone, called from a small program that stands
// for the alarm screen: what it cancels and in which order, which page it starts on which
// platform version, how long it waits for the page and which keys it presses.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/shared_resources.h"
#include "phone/device/phone.h"
#include "phone/testing/log_capture.h"
#include "phone/user/journal.h"
#include "phone/user/window_manager.h"
#include "res/resource.h"
#include "settings/settings_launcher.h"
#include "phone/testing/host_window.h"

namespace {

using phone::testing::LogCapture;
using phone::testing::LoggedEvent;

// The host's own requests, besides the two menu commands.
constexpr UINT kFindActive = WM_APP + 1;     // lParam: the reference window; returns the window found
constexpr UINT kCloseSettings = WM_APP + 2;  // lParam: the Settings main window

// Phone time a launcher call took, as the host measured it.
DWORD g_call_ms;

// Stands for the alarm screen: a window of its own in front, OsVersion filled as the
// main window's creation fills it, and the launcher run from its command handling.
LRESULT CALLBACK HostProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    DWORD start = GetTickCount();
    LRESULT result = 0;
    if (m == WM_COMMAND && LOWORD(w) == IDM_SOUNDS)
        OpenSoundsPage();
    else if (m == WM_COMMAND && LOWORD(w) == IDM_DATE_TIME)
        OpenDateTimePage();
    else if (m == kFindActive)
        result = reinterpret_cast<LRESULT>(FindActiveThreadWindow(reinterpret_cast<HWND>(l)));
    else if (m == kCloseSettings)
        CloseSettingsWindows(reinterpret_cast<HWND>(l));
    else
        return DefWindowProcW(h, m, w, l);
    g_call_ms = GetTickCount() - start;
    return result;
}

int HostMain(HINSTANCE inst, HINSTANCE, LPWSTR, int) {
    OsVersion.dwOSVersionInfoSize = sizeof(OsVersion);
    GetVersionExW(&OsVersion);
    phone::testing::create_host_window(inst, {.class_name = u"LauncherHost",
                                              .proc = HostProc,
                                              .style = WS_VISIBLE,
                                              .x = CW_USEDEFAULT,
                                              .y = CW_USEDEFAULT,
                                              .width = CW_USEDEFAULT,
                                              .height = CW_USEDEFAULT,
                                              .title = u"host"});
    return phone::testing::run_message_loop();
}

// A Settings that starts and never shows anything.
int SilentSettingsMain(HINSTANCE, HINSTANCE, LPWSTR, int) { return 0; }

struct Key {
    int vk;
    int flags;
    bool operator==(const Key &) const = default;
};

std::ostream &operator<<(std::ostream &o, const Key &k) { return o << "{vk " << k.vk << ", flags " << k.flags << "}"; }

std::vector<Key> sounds_keys(int downs) {
    std::vector<Key> keys;
    for (int i = 0; i < downs; ++i) {
        keys.push_back({VK_DOWN, KEYEVENTF_SILENT});
        keys.push_back({VK_DOWN, KEYEVENTF_KEYUP | KEYEVENTF_SILENT});
    }
    keys.push_back({VK_UP, KEYEVENTF_SILENT});
    keys.push_back({VK_UP, KEYEVENTF_KEYUP | KEYEVENTF_SILENT});
    return keys;
}

// A phone of one platform version with the host running in front.
class LauncherPhone {
public:
    explicit LauncherPhone(unsigned major = 5) : phone_(config(major)), log_(phone_.kernel()) {
        phone_.add_program({"host", &HostMain});
    }

    phone::Phone &phone() { return phone_; }
    LogCapture &log() { return log_; }

    void start_host() {
        phone_.launch("host");
        host_ = phone_.find_window(u"LauncherHost");
        ASSERT_NE(host_, nullptr);
    }
    HWND host() const { return host_; }
    HWND settings_main() const { return phone_.find_window(u"MSSettings"); }
    HWND settings_page() const { return phone_.find_window(u"MSSettingsPage"); }

    // The alarm screen's command, as its menu gives it, and the phone run until idle.
    void command(UINT id) {
        log_.clear();
        g_call_ms = UINT32_MAX;
        PostMessageW(host_, WM_COMMAND, id, 0);
        phone_.run();
    }

    std::vector<LoggedEvent> settings_starts() const {
        std::vector<LoggedEvent> out;
        for (auto &e : log_.of("start"))
            if (e.str("program") == "settings") out.push_back(e);
        return out;
    }
    std::vector<Key> keys() const {
        std::vector<Key> out;
        for (auto &e : log_.of("key-inject")) {
            EXPECT_EQ(e.str("from"), "host");
            out.push_back({static_cast<int>(e.num("vk")), static_cast<int>(e.num("flags"))});
        }
        return out;
    }
    // The phone time of each key event, and of the page coming to the front.
    std::vector<std::uint64_t> key_times() const {
        std::vector<std::uint64_t> out;
        for (auto &e : log_.of("key-inject")) out.push_back(e.t);
        return out;
    }
    std::optional<std::uint64_t> page_in_front_at(const std::string &title) const {
        for (auto &e : log_.of("foreground"))
            if (e.str("class") == "MSSettingsPage" && e.str("title") == title) return e.t;
        return std::nullopt;
    }
    std::u16string selected_setting() const {
        HWND page = settings_page();
        if (!page) return u"<no page>";
        LRESULT row = SendMessageW(page, LB_GETCURSEL, 0, 0);
        WCHAR buf[64] = {};
        if (row < 0 || SendMessageW(page, LB_GETTEXTLEN, row, 0) >= 64) return u"<none>";
        SendMessageW(page, LB_GETTEXT, row, reinterpret_cast<LPARAM>(buf));
        return buf;
    }
    // The Cancel commands that watched windows received, in order.
    std::vector<HWND> cancelled() {
        std::vector<HWND> out;
        for (const phone::JournalEntry &e : phone_.windows().journal().entries())
            if (e.message == WM_COMMAND) {
                EXPECT_EQ(e.wparam, static_cast<WPARAM>(IDCANCEL));
                EXPECT_EQ(e.lparam, 0);
                EXPECT_FALSE(e.posted) << "sent, so that it is handled before the walk goes on";
                out.push_back(e.hwnd);
            }
        return out;
    }
    void watch(std::initializer_list<HWND> windows) {
        for (HWND h : windows) phone_.windows().journal().watch(h);
    }

private:
    static phone::Config config(unsigned major) {
        phone::Config c;
        c.os_major = major;
        return c;
    }
    phone::Phone phone_;
    LogCapture log_;
    HWND host_ = nullptr;
};

// ---------------------------------------------------------------- the Sounds page

TEST(SettingsLauncher, SoundsStartsThePageOfTheVersionAndMovesItsSelectionOnceItIsInFront) {
    struct Case {
        unsigned major;
        const char *page;
        int downs;
    };
    const Case cases[] = {
        {3, "sounds.cpl.xml", 9},
        {4, "sounds.cpl.xml", 8},
        {5, "soundscdma.cpl.xml", 7},
        {6, "soundscdma.cpl.xml", 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("major version " + std::to_string(c.major));
        LauncherPhone on(c.major);
        on.start_host();
        ASSERT_EQ(on.settings_main(), nullptr) << "Settings is not running";
        on.command(IDM_SOUNDS);

        auto starts = on.settings_starts();
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0].str("cmdline"), c.page);
        EXPECT_TRUE(starts[0].num("ok"));
        EXPECT_EQ(on.keys(), sounds_keys(c.downs));

        // The keys waited for the page, then went back to back.
        auto in_front = on.page_in_front_at("Sounds");
        ASSERT_TRUE(in_front);
        auto times = on.key_times();
        ASSERT_FALSE(times.empty());
        EXPECT_GE(times.front(), *in_front);
        EXPECT_GT(times.front(), starts[0].t);
        EXPECT_EQ(times.front(), times.back());
        EXPECT_EQ(on.selected_setting(), u"Alarm clock") << "the page's selection is on the alarm's sound";
    }
}

TEST(SettingsLauncher, SettingsWithOnlyItsMainWindowOpenGetsNoCancel) {
    // Settings' main window behind the host, or itself in front of everything.
    for (bool settings_in_front : {false, true}) {
        SCOPED_TRACE(settings_in_front ? "Settings in front" : "host in front");
        LauncherPhone on;
        if (!settings_in_front) on.phone().launch("settings");
        on.start_host();
        if (settings_in_front) on.phone().launch("settings");
        HWND main = on.settings_main();
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(SendMessageW(on.host(), kFindActive, 0, reinterpret_cast<LPARAM>(main)),
                  reinterpret_cast<LRESULT>(main));
        on.watch({main});

        on.command(IDM_SOUNDS);
        EXPECT_TRUE(on.cancelled().empty()) << "the main window never gets Cancel";
        EXPECT_EQ(on.settings_main(), main) << "the running instance took the page";
        ASSERT_NE(on.settings_page(), nullptr);
        EXPECT_EQ(GetWindow(on.settings_page(), GW_OWNER), main);
        EXPECT_EQ(on.keys(), sounds_keys(7));
        EXPECT_EQ(on.selected_setting(), u"Alarm clock");
    }
}

TEST(SettingsLauncher, AChoiceListOverAPageIsCancelledFirstThenThePageNeverTheMainWindow) {
    for (UINT command : {IDM_SOUNDS, IDM_DATE_TIME}) {
        SCOPED_TRACE(command == IDM_SOUNDS ? "Sounds" : "Date and Time");
        LauncherPhone on;
        on.start_host();
        on.phone().launch("settings", u"sounds.cpl.xml");
        on.phone().press(VK_DOWN);
        on.phone().press(VK_RETURN);
        HWND main = on.settings_main();
        HWND page = on.settings_page();
        HWND choice = on.phone().find_window(u"MSSettingsChoice");
        ASSERT_TRUE(main && page && choice);
        ASSERT_FALSE(IsWindowEnabled(page));
        ASSERT_FALSE(IsWindowEnabled(main));
        // The user goes back to the alarm screen with Settings' windows left open behind it.
        SetForegroundWindow(on.host());
        on.phone().run();
        on.watch({main, page, choice});

        on.command(command);
        EXPECT_EQ(on.cancelled(), (std::vector<HWND>{choice, page}));
        EXPECT_FALSE(IsWindow(choice));
        EXPECT_FALSE(IsWindow(page));
        EXPECT_EQ(on.settings_main(), main);
        EXPECT_EQ(on.phone().find_window(u"MSSettingsChoice"), nullptr);
        HWND now = on.settings_page();
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(on.phone().foreground(), now);
        if (command == IDM_SOUNDS) {
            EXPECT_EQ(on.phone().text_of(now), u"Sounds");
            EXPECT_EQ(on.selected_setting(), u"Alarm clock");
        } else {
            EXPECT_EQ(on.phone().text_of(now), u"Date and Time");
            EXPECT_TRUE(on.keys().empty());
        }
    }
}

TEST(SettingsLauncher, AForegroundChangedByTheCancelIsNotThePageTheKeysWaitForIt) {
    LauncherPhone on;
    on.start_host();
    // The Sounds page is in front when the command comes; cancelling it brings the host back.
    on.phone().launch("settings", u"sounds.cpl.xml");
    ASSERT_EQ(on.phone().foreground(), on.settings_page());

    on.command(IDM_SOUNDS);
    auto starts = on.settings_starts();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(on.keys(), sounds_keys(7));
    auto in_front = on.page_in_front_at("Sounds");
    ASSERT_TRUE(in_front);
    auto times = on.key_times();
    ASSERT_FALSE(times.empty());
    EXPECT_GE(times.front(), *in_front);
    EXPECT_LT(g_call_ms, static_cast<DWORD>(FOREGROUND_POLLS * FOREGROUND_POLL_MS)) << "no longer than the page took";
    EXPECT_EQ(on.selected_setting(), u"Alarm clock") << "the keys reached the new page, not the host";
}

TEST(SettingsLauncher, AForegroundThatNeverChangesIsWaitedForFiveSecondsThenNoKeysGo) {
    LauncherPhone on;
    on.phone().add_program({"settings", &SilentSettingsMain});
    on.start_host();

    on.command(IDM_SOUNDS);
    EXPECT_EQ(g_call_ms, FOREGROUND_POLLS * FOREGROUND_POLL_MS) << "500 sleeps of 10 ms";
    EXPECT_EQ(on.phone().foreground(), on.host());
    auto starts = on.settings_starts();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_TRUE(on.keys().empty()) << "the page is not in front: the keys would land on the host";
}

TEST(SettingsLauncher, AFailedStartEndsTheCommandWithoutWaitingOrKeys) {
    for (UINT command : {IDM_SOUNDS, IDM_DATE_TIME}) {
        SCOPED_TRACE(command == IDM_SOUNDS ? "Sounds" : "Date and Time");
        LauncherPhone on;
        on.phone().kernel().set_fault("start:settings", true);
        on.start_host();
        on.command(command);
        auto starts = on.settings_starts();
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_FALSE(starts[0].num("ok"));
        EXPECT_EQ(starts[0].str("cmdline"), command == IDM_SOUNDS ? "soundscdma.cpl.xml" : "clock.cpl.xml");
        EXPECT_TRUE(on.keys().empty());
        EXPECT_EQ(g_call_ms, 0u);
        EXPECT_EQ(on.phone().foreground(), on.host());
    }
}

TEST(SettingsLauncher, DateAndTimeStartsTheSamePageOnEveryVersionAndNeverPressesKeys) {
    for (unsigned major : {3u, 4u, 5u, 6u}) {
        SCOPED_TRACE("major version " + std::to_string(major));
        LauncherPhone on(major);
        on.start_host();
        on.command(IDM_DATE_TIME);
        EXPECT_EQ(g_call_ms, 0u) << "no wait for the page";
        auto starts = on.settings_starts();
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0].str("cmdline"), "clock.cpl.xml");
        EXPECT_TRUE(on.keys().empty());
        EXPECT_TRUE(on.page_in_front_at("Date and Time"));
    }
}

// ---------------------------------------------------------------- finding and cancelling

// One window of the stand-in Settings. Windows are made in order, so the last is in front.
struct WindowSpec {
    const char16_t *title;
    int owner = -1;  // index of an earlier window, -1 for none
    DWORD style = WS_VISIBLE;
    DWORD exstyle = 0;
    enum { Close, CloseOwnerToo, StayOpen } on_cancel = Close;
};

std::vector<WindowSpec> g_specs;
std::vector<HWND> g_made;

LRESULT CALLBACK ChainProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_COMMAND && LOWORD(w) == IDCANCEL) {
        for (std::size_t i = 0; i < g_made.size(); ++i) {
            if (g_made[i] != h) continue;
            const WindowSpec &s = g_specs[i];
            if (s.on_cancel == WindowSpec::Close) DestroyWindow(h);
            if (s.on_cancel == WindowSpec::CloseOwnerToo) DestroyWindow(g_made[s.owner]);  // takes h with it
        }
        return 0;
    }
    return DefWindowProcW(h, m, w, l);
}

// Window 0 is the main window, of Settings' class; the rest of another class.
int ChainMain(HINSTANCE inst, HINSTANCE, LPWSTR, int) {
    g_made.clear();
    for (std::size_t i = 0; i < g_specs.size(); ++i) {
        const WindowSpec &s = g_specs[i];
        g_made.push_back(
            phone::testing::create_host_window(inst, {.class_name = i == 0 ? SETTINGS_WINDOW_CLASS : u"ChainWindow",
                                                      .proc = ChainProc,
                                                      .style = s.style,
                                                      .title = s.title,
                                                      .owner = s.owner >= 0 ? g_made[s.owner] : nullptr,
                                                      .exstyle = s.exstyle}));
    }
    return phone::testing::run_message_loop();
}

// The stand-in Settings with its windows behind the host, every one of them watched.
class Chain {
public:
    explicit Chain(std::vector<WindowSpec> specs) {
        on.phone().add_program({"chain", &ChainMain});
        g_specs = std::move(specs);
        on.phone().launch("chain");
        on.start_host();
        for (HWND h : g_made) on.watch({h});
    }
    LauncherPhone on;

    std::u16string title_of(HWND h) { return h ? on.phone().text_of(h) : u"<none>"; }
    HWND find_active() {
        return reinterpret_cast<HWND>(SendMessageW(on.host(), kFindActive, 0, reinterpret_cast<LPARAM>(g_made[0])));
    }
    void close_settings() {
        SendMessageW(on.host(), kCloseSettings, 0, reinterpret_cast<LPARAM>(g_made[0]));
        on.phone().run();
    }
    std::vector<std::u16string> cancelled_titles() {
        std::vector<std::u16string> out;
        for (HWND h : on.cancelled()) {
            auto it = std::find(g_made.begin(), g_made.end(), h);
            out.push_back(it == g_made.end() ? u"<other>"
                                             : g_specs[static_cast<std::size_t>(it - g_made.begin())].title);
        }
        return out;
    }
};

TEST(SettingsLauncherWindows, TheActiveWindowIsTheFrontmostVisibleEnabledActivatableOneOfTheThread) {
    struct Case {
        const char *what;
        std::vector<WindowSpec> specs;
        const char16_t *found;
    };
    const Case cases[] = {
        {"hidden, disabled and non-activatable windows are passed over",
         {{u"main"},
          {u"page", 0},
          {u"tool", 0, WS_VISIBLE, WS_EX_NOACTIVATE},
          {u"disabled", 0, WS_VISIBLE | WS_DISABLED},
          {u"hidden", 0, 0}},
         u"page"},
        {"the frontmost of two", {{u"main"}, {u"back", 0}, {u"front", 0}}, u"front"},
        {"only the main window", {{u"main"}}, u"main"},
        {"none qualifies", {{u"main", -1, 0}, {u"disabled", 0, WS_VISIBLE | WS_DISABLED}}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Chain chain(c.specs);
        // The host's window, in front of them all, belongs to another thread.
        ASSERT_EQ(chain.on.phone().top_level().front(), chain.on.host());
        EXPECT_EQ(chain.title_of(chain.find_active()), c.found ? c.found : u"<none>");
    }
}

TEST(SettingsLauncherWindows, CancelGoesUpTheOwnerChainFromTheActiveWindowAndStopsWhereTheChainDoes) {
    using Titles = std::vector<std::u16string>;
    struct Case {
        const char *what;
        std::vector<WindowSpec> specs;
        Titles cancelled;
    };
    const Case cases[] = {
        {"three deep, the front one first",
         {{u"main", -1, WS_VISIBLE | WS_DISABLED},
          {u"page", 0, WS_VISIBLE | WS_DISABLED},
          {u"list", 1, WS_VISIBLE | WS_DISABLED},
          {u"dialog", 2}},
         Titles{u"dialog", u"list", u"page"}},
        {"windows that stay open still pass Cancel up",
         {{u"main", -1, WS_VISIBLE | WS_DISABLED},
          {u"page", 0, WS_VISIBLE | WS_DISABLED, 0, WindowSpec::StayOpen},
          {u"dialog", 1, WS_VISIBLE, 0, WindowSpec::StayOpen}},
         Titles{u"dialog", u"page"}},
        {"an owner the cancel destroyed is not sent anything",
         {{u"main", -1, WS_VISIBLE | WS_DISABLED},
          {u"page", 0, WS_VISIBLE | WS_DISABLED},
          {u"dialog", 1, WS_VISIBLE, 0, WindowSpec::CloseOwnerToo}},
         Titles{u"dialog"}},
        {"a window without an owner ends the chain", {{u"main"}, {u"loose"}}, Titles{u"loose"}},
        {"the main window itself is never cancelled", {{u"main"}}, Titles{}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Chain chain(c.specs);
        chain.close_settings();
        EXPECT_EQ(chain.cancelled_titles(), c.cancelled);
        EXPECT_TRUE(IsWindow(g_made[0]));
    }
}

}  // namespace
