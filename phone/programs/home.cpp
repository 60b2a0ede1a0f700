// The phone's home screen, beneath every other program: the phone's time, large, in the
// locale's short time, today's date in the longest of its forms that fits one line, and the
// next alarm the Clock has scheduled ("Next alarm" with its day, "Today", "Tomorrow" or a
// weekday, its time and its description) or "No alarms". It updates on each new minute
// while it is in front, when it comes back to the front (the store changes when the editor
// or a ringing alarm ends), on WM_WININICHANGE and when the clock is set (WM_TIMECHANGE).
// Covered, it sets no timer: nobody sees its clock then. The left soft key, Alarms, starts
// the alarm editor.
#include <windows.h>
#include <aygshell.h>

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>

#include "phone/programs/alarm_keys.h"
#include "phone/programs/clock_resources.h"
#include "phone/programs/clock_text.h"
#include "phone/programs/programs.h"

namespace phone {

namespace {

constexpr const WCHAR *kHomeClass = u"ClockHome";
constexpr UINT_PTR kMinuteTimer = 1;

constexpr int kTimeId = 1;
constexpr int kDateId = 2;
constexpr int kNextLabelId = 3;
constexpr int kNextId = 4;
constexpr int kNextTextId = 5;

// The layout: the clock and the date from the top, the next alarm's three rows below them,
// raised on a short (landscape) screen to stay clear of the soft keys.
constexpr int kTimePixels = 40;
constexpr int kFullWidth = 240;
constexpr int kTimeTop = 24;
constexpr int kTimeHeight = 52;
constexpr int kDateTop = 80;
constexpr int kRow = 22;
constexpr int kNextTop = 150;
constexpr int kBottomMargin = 4;

// What a text of the screen was made from, and the text: a refresh that finds the same makes
// the same text, and measures nothing. Only the locale's settings change what the same makes.
template <typename Key>
struct Made {
    std::optional<Key> from;
    std::u16string text;

    template <typename Make>
    const std::u16string &of(const Key &key, Make make) {
        if (from != key) {
            text = make();
            from = key;
        }
        return text;
    }
};

using Minute = std::tuple<WORD, WORD, WORD, WORD, WORD>;
using Day = std::tuple<WORD, WORD, WORD>;
// The next alarm's start, and today.
using NextWhen = std::tuple<WORD, WORD, WORD, WORD, WORD, WORD, Day>;

struct Home {
    HINSTANCE instance = nullptr;
    HWND window = nullptr;
    HFONT big = nullptr;
    HFONT medium = nullptr;
    Made<Minute> time;
    Made<Day> date;
    Made<NextWhen> when;
    Made<std::u16string> description;

    void forget_texts() {
        time = {};
        date = {};
        when = {};
        description = {};
    }
};
Home home;

Day day_key(const SYSTEMTIME &t) { return {t.wYear, t.wMonth, t.wDay}; }

auto order_of(const ClockNotification &n) {
    const SYSTEMTIME &t = n.start;
    return std::tuple(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, n.request.slot);
}

// The first to ring; of two at one time, the lower slot's, which rings first.
std::optional<ClockNotification> next_alarm() {
    std::optional<ClockNotification> next;
    for (const ClockNotification &n : clock_notifications())
        if (!next || order_of(n) < order_of(*next)) next = n;
    return next;
}

// "Today", "Tomorrow", the weekday within the week, and past that the date: a weekday a
// week on would read as today's.
std::u16string day_of(const SYSTEMTIME &when, const SYSTEMTIME &now) {
    int days = days_between(now, when);
    if (days == 0) return load_text(home.instance, IDS_HOME_TODAY);
    if (days == 1) return load_text(home.instance, IDS_HOME_TOMORROW);
    if (days > 1 && days < 7) return day_name(when);
    return short_date(when);
}

std::u16string description_of(const ClockNotification &n) {
    AlarmKey key(n.request.slot);
    return key ? read_alarm(key).text : std::u16string();
}

void set_text(int id, const std::u16string &text) {
    // Only what changed repaints.
    HWND label = GetDlgItem(home.window, id);
    std::u16string now(static_cast<std::size_t>(GetWindowTextLengthW(label)) + 1, u'\0');
    now.resize(static_cast<std::size_t>(GetWindowTextW(label, now.data(), static_cast<int>(now.size()))));
    if (text != now) SetWindowTextW(label, text.c_str());
}

// The clock turns at the minute: the timer comes at the next whole minute of the phone's
// clock, not a minute after this refresh. Only while home is in front: coming back to the
// front refreshes it.
void time_next_minute(const SYSTEMTIME &now) {
    if (GetForegroundWindow() != home.window) {
        KillTimer(home.window, kMinuteTimer);
        return;
    }
    UINT to_next_minute = (60 - now.wSecond) * 1000 - now.wMilliseconds;
    SetTimer(home.window, kMinuteTimer, to_next_minute, nullptr);
}

// Everything the screen shows, and the timer for the next minute. The store is read on every
// refresh (another program may have changed it); the texts are made again only from what changed.
void refresh() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    const Day today = day_key(now);
    set_text(kTimeId,
             home.time.of({now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute}, [&] { return short_time(now); }));
    set_text(kDateId, home.date.of(today, [&] { return fit_date(GetDlgItem(home.window, kDateId), now); }));
    std::optional<ClockNotification> next = next_alarm();
    set_text(kNextLabelId, load_text(home.instance, next ? IDS_HOME_NEXT_ALARM : IDS_HOME_NO_ALARMS));
    std::u16string when;
    if (next) {
        const SYSTEMTIME &t = next->start;
        NextWhen key{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, today};
        when = home.when.of(
            key, [&] { return fit_text(GetDlgItem(home.window, kNextId), day_of(t, now) + u" " + short_time(t)); });
    }
    set_text(kNextId, when);
    std::u16string description = next ? description_of(*next) : std::u16string();
    set_text(kNextTextId, home.description.of(description, [&] {
        return fit_text(GetDlgItem(home.window, kNextTextId), description);
    }));
    time_next_minute(now);
}

void start_editor() {
    PROCESS_INFORMATION pi{};
    if (CreateProcessW(u"alarms", nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi)) {
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
}

LRESULT CALLBACK HomeProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_TIMER:
            if (wp == kMinuteTimer) refresh();
            return 0;
        case WM_WININICHANGE:
            // The locale's formats, names and fonts may have changed: every text is made again.
            home.forget_texts();
            refresh();
            return 0;
        case WM_TIMECHANGE:
            refresh();
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(wp) != WA_INACTIVE)
                refresh();
            else
                KillTimer(h, kMinuteTimer);
            break;
        case WM_COMMAND:
            if (LOWORD(wp) == IDM_HOME_ALARMS) {
                start_editor();
                return 0;
            }
            break;
        case WM_DESTROY:
            KillTimer(h, kMinuteTimer);
            PostQuitMessage(0);
            return 0;
    }
    return DefWindowProcW(h, msg, wp, lp);
}

bool create(HINSTANCE instance) {
    home.instance = instance;
    WNDCLASSW wc{};
    wc.lpfnWndProc = HomeProc;
    wc.hInstance = instance;
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW | SYS_COLOR_INDEX_FLAG);
    wc.lpszClassName = kHomeClass;
    if (!RegisterClassW(&wc)) return false;
    std::u16string title = load_text(instance, IDS_HOME_TITLE);
    home.window = CreateWindowExW(0, kHomeClass, title.c_str(), 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (!home.window) return false;
    RECT client{};
    GetClientRect(home.window, &client);
    // The clock's face is as large as a 240-pixel screen gives it, smaller on a narrower one,
    // so that "12:58 PM" stays on one line.
    home.big = make_font(std::min(kTimePixels, kTimePixels * client.right / kFullWidth), true);
    home.medium = make_font(16, false);
    const int next_top = std::max(kDateTop + kRow, std::min<int>(kNextTop, client.bottom - 3 * kRow - kBottomMargin));
    add_label(home.window, instance, kTimeId, SS_CENTER, kTimeTop, kTimeHeight, home.big);
    add_label(home.window, instance, kDateId, SS_CENTER, kDateTop, kRow, home.medium);
    add_label(home.window, instance, kNextLabelId, SS_CENTER, next_top, kRow, home.medium);
    add_label(home.window, instance, kNextId, SS_CENTER, next_top + kRow, kRow, home.medium);
    add_label(home.window, instance, kNextTextId, SS_CENTER, next_top + 2 * kRow, kRow, home.medium);

    SHMENUBARINFO mbi{};
    mbi.cbSize = sizeof mbi;
    mbi.hwndParent = home.window;
    mbi.nToolBarId = IDR_HOME_MENUBAR;
    mbi.hInstRes = instance;
    SHCreateMenuBar(&mbi);
    refresh();
    ShowWindow(home.window, SW_SHOW);
    return true;
}

}  // namespace

int HomeMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    int code = 1;
    if (create(instance)) {
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        code = static_cast<int>(msg.wParam);
    }
    if (home.big) DeleteObject(home.big);
    if (home.medium) DeleteObject(home.medium);
    UnregisterClassW(kHomeClass, instance);
    home = Home{};
    return code;
}

}  // namespace phone
