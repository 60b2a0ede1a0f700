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

    // A value of exactly sizeof(T) bytes, or the fallback.
    template <class T>
    T read(const WCHAR *name, T fallback) const {
        T out = fallback;
        DWORD size = sizeof(T);
        if (RegQueryValueExW(key_, name, nullptr, nullptr, reinterpret_cast<BYTE *>(&out), &size) != ERROR_SUCCESS ||
            size != sizeof(T))
            return fallback;
        return out;
    }
    // A text value up to its first NUL; empty when it is missing.
    std::u16string read_text(const WCHAR *name) const;

    // The handles listed in AlarmHandle, however many bytes it has.
    HandleList handles() const;
    void write_handles(const HandleList &list);

private:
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

// The slot of a command line "alarm N" or "snooze N" (N from 0 to 2), with which of the
// two it is; nullopt for anything else.
struct RingRequest {
    int slot = 0;
    bool snooze = false;
};
std::optional<RingRequest> parse_ring_request(std::u16string_view cmdline);

// A notification of the store that starts clocknot with a ring request.
struct ClockNotification {
    DWORD handle = 0;
    RingRequest request;
    SYSTEMTIME start{};
};
// Every one the store holds, through the platform's enumeration, by handle.
std::vector<ClockNotification> clock_notifications();

}  // namespace phone
