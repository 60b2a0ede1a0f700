// The phone's home screen, beneath every other program: the phone's time, large, in the
// locale's short time, today's long date, and the next alarm the Clock has scheduled
// ("Next alarm" with its weekday and time) or "No alarms". It updates on each new minute,
// when it comes back to the front (the store changes when the editor or a ringing alarm
// ends) and on WM_WININICHANGE. The left soft key, Alarms, starts the alarm editor.
#include <windows.h>
#include <aygshell.h>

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

struct Home {
    HINSTANCE instance = nullptr;
    HWND window = nullptr;
    HFONT big = nullptr;
    HFONT medium = nullptr;
};
Home home;

auto order_of(const SYSTEMTIME &t) { return std::tuple(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond); }

std::optional<SYSTEMTIME> next_alarm() {
    std::optional<SYSTEMTIME> next;
    for (const ClockNotification &n : clock_notifications())
        if (!next || order_of(n.start) < order_of(*next)) next = n.start;
    return next;
}

void set_text(int id, const std::u16string &text) {
    // Only what changed repaints.
    WCHAR now[128] = {};
    GetDlgItemTextW(home.window, id, now, 128);
    if (text != now) SetDlgItemTextW(home.window, id, text.c_str());
}

// Everything the screen shows, and the timer for the next minute.
void refresh() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    set_text(kTimeId, short_time(now));
    set_text(kDateId, long_date(now));
    std::optional<SYSTEMTIME> next = next_alarm();
    set_text(kNextLabelId, load_text(home.instance, next ? IDS_HOME_NEXT_ALARM : IDS_HOME_NO_ALARMS));
    set_text(kNextId, next ? day_name(*next) + u" " + short_time(*next) : std::u16string());
    UINT to_next_minute = (60 - now.wSecond) * 1000 - now.wMilliseconds;
    SetTimer(home.window, kMinuteTimer, to_next_minute, nullptr);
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
            refresh();
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(wp) != WA_INACTIVE) refresh();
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
    home.big = make_font(40, true);
    home.medium = make_font(16, false);
    add_label(home.window, instance, kTimeId, SS_CENTER, 24, 52, home.big);
    add_label(home.window, instance, kDateId, SS_CENTER, 80, 40, home.medium);
    add_label(home.window, instance, kNextLabelId, SS_CENTER, 150, 22, home.medium);
    add_label(home.window, instance, kNextId, SS_CENTER, 172, 22, home.medium);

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
