#include "phone/programs/ring_screen.h"

#include <aygshell.h>
#include <notify.h>
#include <tpcshell.h>

#include <cstdio>
#include <string>

#include "phone/kernel/kernel.h"
#include "phone/kernel/notifications.h"
#include "phone/kernel/utf.h"
#include "phone/programs/clock_resources.h"
#include "phone/programs/clock_text.h"

namespace phone {

namespace {

constexpr const WCHAR *kRingClass = u"ClockRing";
// wParam the slot, lParam 1 for a snooze: one more alarm to ring after the current one.
constexpr UINT kQueueRing = WM_APP + 1;
constexpr UINT_PTR kUnansweredTimer = 1;
constexpr UINT kUnansweredMs = 5 * 60 * 1000;
constexpr int kSnoozeMinutes = 10;
constexpr WORD kSystemAlarmWord = 25003;  // the system library's word for an alarm

constexpr int kTextId = 1;
constexpr int kTimeId = 2;
constexpr int kDateId = 3;

// Both halves set: the key loses its default action and is reported as WM_HOTKEY.
constexpr LPARAM kTakeOverKey = MAKELPARAM(SHMBOF_NODEFAULT | SHMBOF_NOTIFY, SHMBOF_NODEFAULT | SHMBOF_NOTIFY);

std::u16string system_alarm_word(HINSTANCE own) {
    std::u16string word;
    if (HMODULE library = LoadLibraryW(u"\\windows\\tapres.dll")) {
        word = load_text(library, kSystemAlarmWord);
        FreeLibrary(library);
    }
    return word.empty() ? load_text(own, IDS_RING_TITLE) : word;
}

std::string hh_mm(int minutes) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", minutes / 60, minutes % 60);
    return buffer;
}

}  // namespace

bool hand_ring_to_running_screen(const RingRequest &request) {
    HWND ringing = FindWindowW(kRingClass, nullptr);
    if (!ringing) return false;
    return PostMessageW(ringing, kQueueRing, static_cast<WPARAM>(request.slot), request.snooze ? 1 : 0) != FALSE;
}

RingScreen::~RingScreen() {
    if (big_) DeleteObject(big_);
    if (medium_) DeleteObject(medium_);
}

LRESULT CALLBACK RingScreen::WindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_CREATE)
        SetWindowLongPtrW(h, GWL_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW *>(lp)->lpCreateParams));
    auto *screen = reinterpret_cast<RingScreen *>(GetWindowLongPtrW(h, GWL_USERDATA));
    return screen ? screen->message(h, msg, wp, lp) : DefWindowProcW(h, msg, wp, lp);
}

bool RingScreen::show(const RingRequest &request) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance_;
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW | SYS_COLOR_INDEX_FLAG);
    wc.lpszClassName = kRingClass;
    if (!RegisterClassW(&wc)) return false;
    std::u16string title = system_alarm_word(instance_);
    // The default place and size: the screen between the title bar and the soft keys.
    window_ = CreateWindowExW(0, kRingClass, title.c_str(), 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, nullptr, nullptr, instance_, this);
    if (!window_) return false;

    big_ = make_font(24, true);
    medium_ = make_font(18, false);
    // Whole lines only: two of the description, one of the date.
    add_label(window_, instance_, kTextId, SS_CENTER, 16, 2 * line_height(big_), big_);
    add_label(window_, instance_, kTimeId, SS_CENTER, 96, 32, big_);
    add_label(window_, instance_, kDateId, SS_CENTER, 136, line_height(medium_), medium_);

    SHMENUBARINFO mbi{};
    mbi.cbSize = sizeof mbi;
    mbi.hwndParent = window_;
    mbi.nToolBarId = IDR_RING_MENUBAR;
    mbi.hInstRes = instance_;
    if (SHCreateMenuBar(&mbi)) SendMessageW(mbi.hwndMB, SHCMBM_OVERRIDEKEY, VK_TBACK, kTakeOverKey);

    // Its texts are in place before it shows, so it paints once.
    ring(request);
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    return true;
}

int RingScreen::run() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    UnregisterClassW(kRingClass, instance_);
    return static_cast<int>(msg.wParam);
}

void RingScreen::ring(const RingRequest &request) {
    current_ = request;
    fill_texts();
    AlarmKey key(request.slot);
    Alarm alarm = key ? read_alarm(key) : Alarm{};
    kernel().log("ring", {{"slot", request.slot}, {"text", to_utf8(alarm.text)}, {"time", hh_mm(alarm.minutes)}});
    SetTimer(window_, kUnansweredTimer, kUnansweredMs, nullptr);
    PlaySoundW(u"Alarm", nullptr, SND_ALIAS | SND_ASYNC | SND_LOOP);
}

void RingScreen::fill_texts() {
    AlarmKey key(current_.slot);
    Alarm alarm = key ? read_alarm(key) : Alarm{};
    SYSTEMTIME at{};
    at.wYear = 2000, at.wMonth = 1, at.wDay = 1;
    at.wHour = static_cast<WORD>(alarm.minutes / 60);
    at.wMinute = static_cast<WORD>(alarm.minutes % 60);
    SYSTEMTIME today{};
    GetLocalTime(&today);
    SetDlgItemTextW(window_, kTextId, fit_text(GetDlgItem(window_, kTextId), alarm.text).c_str());
    SetDlgItemTextW(window_, kTimeId, short_time(at).c_str());
    SetDlgItemTextW(window_, kDateId, fit_date(GetDlgItem(window_, kDateId), today).c_str());
}

void RingScreen::snooze() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    SYSTEMTIME until = add_minutes(now, kSnoozeMinutes);
    std::u16string application = u"clocknot";
    std::u16string arguments = u"snooze ";
    arguments += static_cast<char16_t>(u'0' + current_.slot);
    CE_NOTIFICATION_TRIGGER trigger{};
    trigger.dwSize = sizeof trigger;
    trigger.dwType = CNT_TIME;
    trigger.lpszApplication = application.data();
    trigger.lpszArguments = arguments.data();
    trigger.stStartTime = until;
    trigger.stEndTime = until;
    CeSetUserNotificationEx(nullptr, &trigger, nullptr);
    kernel().log("snooze", {{"slot", current_.slot}, {"until", format_time(until)}});
}

void RingScreen::answer(bool snoozed) {
    if (snoozed)
        snooze();
    else
        kernel().log("dismiss", {{"slot", current_.slot}});
    if (!queued_.empty()) {
        RingRequest next = queued_.front();
        queued_.pop_front();
        ring(next);
        return;
    }
    KillTimer(window_, kUnansweredTimer);
    DestroyWindow(window_);
}

LRESULT RingScreen::message(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_COMMAND:
            if (LOWORD(wp) == IDM_RING_DISMISS || LOWORD(wp) == IDM_RING_SNOOZE) {
                answer(LOWORD(wp) == IDM_RING_SNOOZE);
                return 0;
            }
            break;
        case WM_HOTKEY:
            // Back snoozes, once a press.
            if (HIWORD(lp) == VK_TBACK && !(LOWORD(lp) & MOD_KEYUP)) answer(true);
            return 0;
        case WM_TIMER:
            if (wp == kUnansweredTimer) answer(true);
            return 0;
        case kQueueRing:
            queued_.push_back(RingRequest{static_cast<int>(wp), lp != 0});
            return 0;
        case WM_WININICHANGE:
            fill_texts();
            return 0;
        case WM_CLOSE:
            // The phone is switched off while it rings: what rings, and what waits, comes
            // back as snoozes.
            snooze();
            for (; !queued_.empty(); queued_.pop_front()) {
                current_ = queued_.front();
                snooze();
            }
            KillTimer(h, kUnansweredTimer);
            DestroyWindow(h);
            return 0;
        case WM_DESTROY:
            PlaySoundW(nullptr, nullptr, 0);
            PostQuitMessage(0);
            return 0;
    }
    return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace phone
