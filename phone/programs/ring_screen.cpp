#include "phone/programs/ring_screen.h"

#include <aygshell.h>
#include <notify.h>
#include <phone_calls.h>
#include <tpcshell.h>

#include <cstdint>
#include <string>

#include "phone/kernel/calendar.h"
#include "phone/kernel/utf.h"
#include "phone/programs/clock_resources.h"
#include "phone/programs/clock_text.h"

namespace phone {

namespace {

constexpr const WCHAR *kRingClass = u"ClockRing";
// One more alarm to ring after the current one: wParam its request (queue_word), lParam the
// handle of the snooze that keeps it.
constexpr UINT kQueueRing = WM_APP + 1;
constexpr UINT_PTR kUnansweredTimer = 1;
constexpr UINT kUnansweredMs = 5 * 60 * 1000;
constexpr int kSnoozeMinutes = 10;
constexpr WORD kSystemAlarmWord = 25003;  // the system library's word for an alarm

constexpr int kTextId = 1;
constexpr int kTimeId = 2;
constexpr int kDateId = 3;
constexpr int kMissedId = 4;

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

// A request as kQueueRing's wParam: the slot, the snooze and missed bits, the count of
// unanswered rings.
WPARAM queue_word(const RingRequest &r) {
    return static_cast<WPARAM>(r.slot) | (r.snooze ? 0x10 : 0) | (r.missed ? 0x20 : 0) |
           static_cast<WPARAM>(r.unanswered) << 8;
}
RingRequest request_of(WPARAM w) {
    RingRequest r;
    r.slot = static_cast<int>(w & 0x0F);
    r.snooze = (w & 0x10) != 0;
    r.missed = (w & 0x20) != 0;
    r.unanswered = static_cast<int>((w >> 8) & 0xFF);
    return r;
}

// Schedules "clocknot snooze ..." at `due` in place of `kept`, or as a new notification
// when the store no longer has that one (a Done cleared it); its handle, 0 when refused.
DWORD set_snooze(DWORD kept, int slot, int minutes, int unanswered, const SYSTEMTIME &due) {
    return set_clock_notification(kept, snooze_arguments(slot, minutes, unanswered, due), due);
}

}  // namespace

DWORD keep_ring(DWORD kept, int slot, int minutes, int unanswered, KeptRing ring, const SYSTEMTIME &now) {
    // Due after the longest a ring waits: two others ahead of it, five minutes each.
    SYSTEMTIME due = add_minutes(now, kUnansweredMs / 60000 + kSnoozeMinutes);
    return set_snooze(kept, slot, minutes, unanswered + (ring == KeptRing::ringing ? 1 : 0), due);
}

void log_missed(int slot, int minutes) {
    log_event("missed", {{"slot", slot}, {"time", format_minutes_of_day(minutes)}});
}

HWND running_ring_screen() { return FindWindowW(kRingClass, nullptr); }

bool queue_ring(HWND screen, const RingRequest &request, DWORD kept) {
    return PostMessageW(screen, kQueueRing, queue_word(request), static_cast<LPARAM>(kept)) != FALSE;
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

std::string RingScreen::show(const RingRequest &request, DWORD kept) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance_;
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW | SYS_COLOR_INDEX_FLAG);
    wc.lpszClassName = kRingClass;
    if (!RegisterClassW(&wc)) return "RegisterClassW failed";
    std::u16string title = system_alarm_word(instance_);
    // The default place and size: the screen between the title bar and the soft keys.
    window_ = CreateWindowExW(0, kRingClass, title.c_str(), 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, nullptr, nullptr, instance_, this);
    if (!window_) {
        UnregisterClassW(kRingClass, instance_);
        return "CreateWindowExW failed";
    }

    big_ = make_font(24, true);
    medium_ = make_font(18, false);
    // Whole lines only: two of the description, one of the date.
    add_label(window_, instance_, kTextId, SS_CENTER, 16, 2 * line_height(big_), big_);
    add_label(window_, instance_, kTimeId, SS_CENTER, 96, 32, big_);
    const int medium_line = line_height(medium_);
    add_label(window_, instance_, kDateId, SS_CENTER, 136, medium_line, medium_);
    add_label(window_, instance_, kMissedId, SS_CENTER, 164, medium_line, medium_);

    SHMENUBARINFO mbi{};
    mbi.cbSize = sizeof mbi;
    mbi.hwndParent = window_;
    mbi.nToolBarId = IDR_RING_MENUBAR;
    mbi.hInstRes = instance_;
    if (SHCreateMenuBar(&mbi)) SendMessageW(mbi.hwndMB, SHCMBM_OVERRIDEKEY, VK_TBACK, kTakeOverKey);

    // Its texts are in place before it shows, so it paints once.
    ring(Ring{request, kept}, false);
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    return {};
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

void RingScreen::ring(const Ring &ring, bool from_queue) {
    current_ = ring;
    const RingRequest &request = ring.request;
    AlarmKey key(request.slot);
    Alarm alarm = key ? read_alarm(key) : Alarm{};
    minutes_ = alarm.minutes;
    if (from_queue) {
        // It waited behind another: its five minutes start now.
        SYSTEMTIME now{};
        GetLocalTime(&now);
        current_.kept = keep_ring(current_.kept, request.slot, minutes_, request.unanswered, KeptRing::ringing, now);
    }
    fill_texts(alarm);
    log_event("ring",
              {{"slot", request.slot}, {"text", to_utf8(alarm.text)}, {"time", format_minutes_of_day(alarm.minutes)}});
    SetTimer(window_, kUnansweredTimer, kUnansweredMs, nullptr);
    PlaySoundW(u"Alarm", nullptr, SND_ALIAS | SND_ASYNC | SND_LOOP);
}

void RingScreen::fill_texts(const Alarm &alarm) {
    SYSTEMTIME at{};
    at.wYear = 2000, at.wMonth = 1, at.wDay = 1;
    at.wHour = static_cast<WORD>(alarm.minutes / 60);
    at.wMinute = static_cast<WORD>(alarm.minutes % 60);
    SYSTEMTIME today{};
    GetLocalTime(&today);
    SetDlgItemTextW(window_, kTextId, fit_text(GetDlgItem(window_, kTextId), alarm.text).c_str());
    SetDlgItemTextW(window_, kTimeId, short_time(at).c_str());
    SetDlgItemTextW(window_, kDateId, fit_date(GetDlgItem(window_, kDateId), today).c_str());
    std::u16string missed;
    if (current_.request.missed) {
        missed = load_text(instance_, IDS_RING_MISSED);
        if (auto at_time = missed.find(u"%s"); at_time != std::u16string::npos)
            missed.replace(at_time, 2, short_time(at));
    }
    SetDlgItemTextW(window_, kMissedId, fit_text(GetDlgItem(window_, kMissedId), missed).c_str());
}

void RingScreen::snooze(int unanswered) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    SYSTEMTIME until = add_minutes(now, kSnoozeMinutes);
    current_.kept = set_snooze(current_.kept, current_.request.slot, minutes_, unanswered, until);
    log_event("snooze", {{"slot", current_.request.slot}, {"until", format_date_time(until, DateTimeText::Seconds)}});
}

void RingScreen::answer(Answer how) {
    int slot = current_.request.slot;
    int unanswered = current_.request.unanswered + 1;
    if (how == Answer::Snooze) {
        snooze(0);
    } else if (how == Answer::Unanswered && unanswered < most_unanswered_rings) {
        snooze(unanswered);
    } else {
        if (current_.kept != 0) CeClearUserNotification(as_handle(current_.kept));
        if (how == Answer::Dismiss)
            log_event("dismiss", {{"slot", slot}});
        else
            log_missed(slot, minutes_);
    }
    if (!queued_.empty()) {
        Ring next = queued_.front();
        queued_.pop_front();
        ring(next, true);
        return;
    }
    KillTimer(window_, kUnansweredTimer);
    DestroyWindow(window_);
}

LRESULT RingScreen::message(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_COMMAND:
            if (LOWORD(wp) == IDM_RING_DISMISS || LOWORD(wp) == IDM_RING_SNOOZE) {
                answer(LOWORD(wp) == IDM_RING_SNOOZE ? Answer::Snooze : Answer::Dismiss);
                return 0;
            }
            break;
        case WM_HOTKEY:
            // Back snoozes, once a press.
            if (HIWORD(lp) == VK_TBACK && !(LOWORD(lp) & MOD_KEYUP)) answer(Answer::Snooze);
            return 0;
        case WM_TIMER:
            if (wp == kUnansweredTimer) answer(Answer::Unanswered);
            return 0;
        case kQueueRing:
            queued_.push_back(Ring{request_of(wp), static_cast<DWORD>(lp)});
            return 0;
        case WM_WININICHANGE: {
            AlarmKey key(current_.request.slot);
            fill_texts(key ? read_alarm(key) : Alarm{});
            return 0;
        }
        case WM_CLOSE:
            // The phone is switched off while it rings: what rings, and what waits, comes
            // back as snoozes; an interrupted ring is not one nobody answered.
            snooze(current_.request.unanswered);
            for (; !queued_.empty(); queued_.pop_front()) {
                current_ = queued_.front();
                if (AlarmKey key(current_.request.slot); key) minutes_ = read_alarm(key).minutes;
                snooze(current_.request.unanswered);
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
