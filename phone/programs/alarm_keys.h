// The Clock's three alarm keys (HKLM\Software\Microsoft\Clock\0 to \2), as the phone's
// Clock programs read them: on/off, minutes past midnight, the days (bit 0 Monday to bit 6
// Sunday), the description and the seven notification handles of AlarmHandle.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace phone {

constexpr int alarm_slots = 3;
constexpr int handles_per_alarm = 7;
using HandleList = std::array<DWORD, handles_per_alarm>;

// One alarm key, opened for the length of its slot's work.
class AlarmKey {
public:
    explicit AlarmKey(int slot);
    ~AlarmKey();
    AlarmKey(const AlarmKey &) = delete;
    AlarmKey &operator=(const AlarmKey &) = delete;

    explicit operator bool() const { return key_ != nullptr; }

    // A number by the alarm editor's rule, so that both read one value alike: a value longer
    // than T gives its leading bytes, a shorter one T's low bytes with the rest zero; an
    // empty or missing value gives the fallback.
    template <class T>
    T read(const WCHAR *name, T fallback) const {
        T out{};
        return read_number(name, &out, sizeof out) ? out : fallback;
    }
    // A text value up to its first NUL; empty when it is missing.
    std::u16string read_text(const WCHAR *name) const;

    // The handles listed in AlarmHandle, however many bytes it has.
    HandleList handles() const;
    void write_handles(const HandleList &list);

private:
    // Fills `size` bytes at `field` (zeroed first) from the value; false when it is empty
    // or missing, and the field is then left alone.
    bool read_number(const WCHAR *name, void *field, std::size_t size) const;
    // The value's bytes, whatever its size; empty when it is missing.
    std::vector<BYTE> read_bytes(const WCHAR *name) const;

    HKEY key_ = nullptr;
};

struct Alarm {
    bool enabled = false;
    int minutes = 480;
    unsigned days = 127;
    std::u16string text;

    // A time the Clock can ring at.
    bool rings() const { return enabled && minutes >= 0 && minutes < 24 * 60; }
};

Alarm read_alarm(const AlarmKey &key);

// What a command line "alarm N" or "snooze N HH:MM U YYYY-MM-DDTHH:MM:SS" (N from 0 to 2)
// asks clocknot to ring. A snooze says the alarm time it rings for, how many rings before
// it nobody answered and when it was due; "snooze N" of an older store says none of them,
// and any leading part of the long form is read too.
struct RingRequest {
    int slot = 0;
    bool snooze = false;
    int minutes = -1;    // the alarm time a snooze rings for, -1 when it does not say
    int unanswered = 0;  // rings of this alarm before this one that nobody answered
    std::optional<SYSTEMTIME> due;
    // Not in the arguments: the ring came due a minute or more before it rang (the phone
    // was off, or clocknot could not start).
    bool missed = false;
};
std::optional<RingRequest> parse_ring_request(std::u16string_view cmdline);
// The arguments of a snooze of `slot` for the alarm time `minutes`, due at `due`.
std::u16string snooze_arguments(int slot, int minutes, int unanswered, const SYSTEMTIME &due);

// A notification of the store that starts clocknot with a ring request.
struct ClockNotification {
    DWORD handle = 0;
    RingRequest request;
    SYSTEMTIME start{};
};
// Every one the store holds, through the platform's enumeration, by handle.
std::vector<ClockNotification> clock_notifications();

// A store handle as the platform's notification calls take it.
HANDLE as_handle(DWORD h);
// Schedules clocknot with `arguments` at `at` (a time notification): in place of `replace`
// while the store still has it, else as a new one. Its handle, 0 when refused.
DWORD set_clock_notification(DWORD replace, std::u16string arguments, const SYSTEMTIME &at);

}  // namespace phone
