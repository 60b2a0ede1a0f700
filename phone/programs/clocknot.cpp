// The phone's clocknot, the Clock's rescheduler and its alarm bell.
//
// Started without a ring request (what the alarm editor does on Done), it reschedules the
// three alarm keys: for each key it removes the notifications the key's AlarmHandle lists
// and every other notification of its own for that slot (the alarm's days and a pending
// snooze, found through the store's enumeration, so that none is left that no AlarmHandle
// lists), then schedules one notification for each day of an enabled alarm at the alarm's
// next time on that day and lists their handles in AlarmHandle (unused places 0), as the
// Clock does. Keys that do not exist are left alone.
//
// A pending snooze stays when its alarm is still on at the time it rang for (the snooze's
// arguments say which); one whose alarm is off, at another time or without its key goes.
//
// Started by its own notification with "alarm N" it rings alarm N and reschedules that slot
// alone (the same weekday comes again next week); with "snooze N ..." it rings without
// rescheduling. A disabled alarm or a missing key rings nothing. Before the ringing screen
// is made, the ring is kept in the store as the snooze that five unanswered minutes would
// make, so that a phone killed while it rings, or a screen that cannot be made, rings it
// again; the ringing screen replaces it when the alarm is answered. A snooze that comes after
// three unanswered rings rings no more: the alarm is missed.
#include <notify.h>
#include <phone_calls.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "phone/kernel/calendar.h"
#include "phone/programs/alarm_keys.h"
#include "phone/programs/clock_text.h"
#include "phone/programs/programs.h"
#include "phone/programs/ring_screen.h"

namespace phone {

namespace {

// A ring this late or later was missed: the phone was off, or clocknot could not start.
constexpr std::int64_t kMissedAfterMs = 60 * 1000;

// The next time, after `now`, that falls on the weekday of `day_bit` (0 Monday .. 6
// Sunday) at `minutes` past midnight.
SYSTEMTIME next_occurrence(const SYSTEMTIME &now, int day_bit, int minutes) {
    using namespace std::chrono;
    const sys_days today{date_of(now)};
    int today_bit = static_cast<int>(weekday{today}.iso_encoding()) - 1;
    int ahead = (day_bit - today_bit + 7) % 7;
    int now_seconds = now.wHour * 3600 + now.wMinute * 60 + now.wSecond;
    if (ahead == 0 && minutes * 60 <= now_seconds) ahead = 7;
    SYSTEMTIME t{};
    set_date(t, today + days{ahead});
    t.wHour = static_cast<WORD>(minutes / 60);
    t.wMinute = static_cast<WORD>(minutes % 60);
    return t;
}

// A snooze of `alarm` rings on: the alarm is still on at the time the snooze rang for.
bool snooze_stays(const RingRequest &snooze, const Alarm &alarm) {
    return snooze.snooze && alarm.rings() && snooze.minutes == alarm.minutes;
}

// Reschedules a slot whose key is open and says `alarm`.
void reschedule(int slot, AlarmKey &key, const Alarm &alarm, const SYSTEMTIME &now) {
    // What the Clock listed before and what else of this slot's the store still holds go
    // first: a snooze the user no longer wants, and alarms a crash left unlisted.
    std::vector<DWORD> clear;
    for (const ClockNotification &n : clock_notifications())
        if (n.request.slot == slot && !snooze_stays(n.request, alarm)) clear.push_back(n.handle);
    const HandleList listed = key.handles();
    for (DWORD h : listed)
        if (h != 0 && std::find(clear.begin(), clear.end(), h) == clear.end()) {
            DWORD needed = 0;
            CeGetUserNotification(as_handle(h), 0, &needed, nullptr);
            if (needed != 0) clear.push_back(h);
        }
    std::sort(clear.begin(), clear.end());
    for (DWORD h : clear) CeClearUserNotification(as_handle(h));

    HandleList list{};
    if (alarm.rings()) {
        std::u16string arguments = u"alarm ";
        arguments += static_cast<char16_t>(u'0' + slot);
        std::size_t next = 0;
        for (int day_bit = 0; day_bit < 7; ++day_bit)
            if (alarm.days & (1u << day_bit))
                list[next++] = set_clock_notification(0, arguments, next_occurrence(now, day_bit, alarm.minutes));
    }
    if (listed != list) key.write_handles(list);
}

void reschedule(int slot, const SYSTEMTIME &now) {
    AlarmKey key(slot);
    if (!key) {
        // A slot without its key rings nothing: its snoozes go, the rest is left alone.
        for (const ClockNotification &n : clock_notifications())
            if (n.request.slot == slot && n.request.snooze) CeClearUserNotification(as_handle(n.handle));
        return;
    }
    reschedule(slot, key, read_alarm(key), now);
}

// When the ring came due: a snooze says so; an alarm was due at the last time its days and
// time had it ring.
std::optional<SYSTEMTIME> due_of(const RingRequest &request, const Alarm &alarm, const SYSTEMTIME &now) {
    if (request.snooze) return request.due;
    SYSTEMTIME latest{};
    std::int64_t latest_ms = INT64_MIN;
    for (int day_bit = 0; day_bit < 7; ++day_bit) {
        if (!(alarm.days & (1u << day_bit))) continue;
        // The first after a week ago is the last at or before now.
        SYSTEMTIME t = next_occurrence(add_minutes(now, -7 * 24 * 60), day_bit, alarm.minutes);
        if (epoch_ms_of(t) <= epoch_ms_of(now) && epoch_ms_of(t) > latest_ms) latest = t, latest_ms = epoch_ms_of(t);
    }
    if (latest_ms == INT64_MIN) return std::nullopt;
    return latest;
}

int ring(HINSTANCE instance, RingRequest request) {
    // The key is read once: no other program runs from here to the rescheduling.
    AlarmKey key(request.slot);
    const Alarm alarm = key ? read_alarm(key) : Alarm{};
    if (!key || !alarm.rings()) {
        log_event("ring-skipped", {{"slot", request.slot}, {"reason", key ? "disabled" : "no key"}});
        return 0;
    }
    if (request.unanswered >= most_unanswered_rings) {
        // What a phone killed during the last ring kept: nobody answered that one either.
        log_missed(request.slot, alarm.minutes);
        return 0;
    }
    SYSTEMTIME now{};
    GetLocalTime(&now);
    if (auto due = due_of(request, alarm, now)) request.missed = epoch_ms_of(now) - epoch_ms_of(*due) >= kMissedAfterMs;
    // Kept before anything can fail: nobody answers it, it rings again. An alarm that rings
    // already takes this one after it, and until it rings it has not gone unanswered.
    HWND ringing = running_ring_screen();
    DWORD kept = keep_ring(0, request.slot, alarm.minutes, request.unanswered,
                           ringing ? KeptRing::waiting : KeptRing::ringing, now);
    if (!request.snooze) reschedule(request.slot, key, alarm, now);
    if (ringing) {
        if (queue_ring(ringing, request, kept)) return 0;
        kept = keep_ring(kept, request.slot, alarm.minutes, request.unanswered, KeptRing::ringing, now);
    }
    RingScreen screen(instance);
    if (std::string reason = screen.show(request, kept); !reason.empty()) {
        log_event("ring-failed", {{"slot", request.slot}, {"reason", reason}});
        return 1;
    }
    return screen.run();
}

}  // namespace

int ClocknotMain(HINSTANCE instance, HINSTANCE, LPWSTR cmdline, int) {
    if (auto request = parse_ring_request(cmdline ? std::u16string_view(cmdline) : std::u16string_view()))
        return ring(instance, *request);
    SYSTEMTIME now{};
    GetLocalTime(&now);
    for (int slot = 0; slot < alarm_slots; ++slot) reschedule(slot, now);
    return 0;
}

}  // namespace phone
