// The phone's clocknot, the Clock's rescheduler. For each of the Clock's three alarm keys
// it removes the notifications the key's AlarmHandle still lists, then schedules one
// notification for each day of an enabled alarm at the alarm's next time on that day and
// lists their handles in AlarmHandle (unused places 0), as the Clock does. Keys that do
// not exist are left alone. The command line is not looked at.
#include <notify.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "phone/kernel/kernel.h"
#include "phone/kernel/notifications.h"
#include "phone/kernel/utf.h"
#include "phone/programs/programs.h"

namespace phone {

namespace {

constexpr int alarm_slots = 3;
constexpr int handles_per_alarm = 7;
using HandleList = std::array<DWORD, handles_per_alarm>;

// One alarm key, opened for the length of its slot's work.
class AlarmKey {
public:
    explicit AlarmKey(int slot) {
        std::u16string path = u"Software\\Microsoft\\Clock\\" + to_utf16(std::to_string(slot));
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, 0, &key_) != ERROR_SUCCESS)
            key_ = nullptr;
    }
    ~AlarmKey() {
        if (key_)
            RegCloseKey(key_);
    }
    AlarmKey(const AlarmKey &) = delete;
    AlarmKey &operator=(const AlarmKey &) = delete;

    explicit operator bool() const { return key_ != nullptr; }

    // A value of exactly sizeof(T) bytes, or the fallback.
    template <class T>
    T read(const char16_t *name, T fallback) const {
        T out = fallback;
        DWORD size = sizeof(T);
        if (RegQueryValueExW(key_, name, nullptr, nullptr, reinterpret_cast<BYTE *>(&out), &size) != ERROR_SUCCESS ||
            size != sizeof(T))
            return fallback;
        return out;
    }

    // The handles listed in AlarmHandle, however many bytes it has.
    HandleList handles() const {
        HandleList out{};
        DWORD size = 0;
        if (RegQueryValueExW(key_, u"AlarmHandle", nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS || size == 0)
            return out;
        std::vector<BYTE> bytes(size);
        if (RegQueryValueExW(key_, u"AlarmHandle", nullptr, nullptr, bytes.data(), &size) != ERROR_SUCCESS)
            return out;
        for (std::size_t i = 0; i < out.size() && 4 * i + 4 <= size; ++i)
            out[i] = bytes[4 * i] | bytes[4 * i + 1] << 8 | bytes[4 * i + 2] << 16 | DWORD(bytes[4 * i + 3]) << 24;
        return out;
    }

    void write_handles(const HandleList &list) {
        std::array<BYTE, 4 * handles_per_alarm> bytes{};
        for (std::size_t i = 0; i < list.size(); ++i)
            for (int b = 0; b < 4; ++b)
                bytes[4 * i + b] = static_cast<BYTE>(list[i] >> (8 * b));
        RegSetValueExW(key_, u"AlarmHandle", 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
    }

private:
    HKEY key_ = nullptr;
};

struct Alarm {
    bool enabled = false;
    int minutes = 480;
    unsigned days = 127;
};

Alarm read_alarm(const AlarmKey &key) {
    Alarm a;
    a.enabled = key.read<BYTE>(u"AlarmFlags", 0) != 0;
    a.minutes = key.read<std::int16_t>(u"AlarmTime", 480);
    a.days = key.read<BYTE>(u"AlarmDays", 127) & 0x7F;
    if (a.days == 0)
        a.days = 0x7F;  // the Clock rings an alarm without days every day
    return a;
}

// The next time, after `now`, that falls on the weekday of `day_bit` (0 Monday .. 6
// Sunday) at `minutes` past midnight.
SYSTEMTIME next_occurrence(const SYSTEMTIME &now, int day_bit, int minutes) {
    using namespace std::chrono;
    sys_days today{year_month_day{year{now.wYear}, month{now.wMonth}, day{now.wDay}}};
    int today_bit = static_cast<int>(weekday{today}.iso_encoding()) - 1;
    int ahead = (day_bit - today_bit + 7) % 7;
    int now_seconds = now.wHour * 3600 + now.wMinute * 60 + now.wSecond;
    if (ahead == 0 && minutes * 60 <= now_seconds)
        ahead = 7;
    sys_days when = today + days{ahead};
    year_month_day ymd{when};
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(static_cast<int>(ymd.year()));
    t.wMonth = static_cast<WORD>(static_cast<unsigned>(ymd.month()));
    t.wDay = static_cast<WORD>(static_cast<unsigned>(ymd.day()));
    t.wDayOfWeek = static_cast<WORD>(weekday{when}.c_encoding());
    t.wHour = static_cast<WORD>(minutes / 60);
    t.wMinute = static_cast<WORD>(minutes % 60);
    return t;
}

void reschedule(int slot, const SYSTEMTIME &now) {
    AlarmKey key(slot);
    if (!key)
        return;

    // What the Clock listed before and the store still holds goes first. The phone has no
    // platform call that asks whether a handle lives, so the store is asked directly.
    for (DWORD h : key.handles())
        if (h != 0 && kernel().notifications().find(h))
            CeClearUserNotification(reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(h)));

    HandleList list{};
    Alarm alarm = read_alarm(key);
    if (alarm.enabled && alarm.minutes >= 0 && alarm.minutes < 24 * 60) {
        std::u16string application = u"clocknot";
        std::u16string arguments = u"alarm " + to_utf16(std::to_string(slot));
        std::size_t next = 0;
        for (int day_bit = 0; day_bit < 7; ++day_bit) {
            if (!(alarm.days & (1u << day_bit)))
                continue;
            CE_NOTIFICATION_TRIGGER trigger{};
            trigger.dwSize = sizeof trigger;
            trigger.dwType = CNT_TIME;
            trigger.lpszApplication = application.data();
            trigger.lpszArguments = arguments.data();
            trigger.stStartTime = next_occurrence(now, day_bit, alarm.minutes);
            trigger.stEndTime = trigger.stStartTime;
            HANDLE h = CeSetUserNotificationEx(nullptr, &trigger, nullptr);
            list[next++] = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(h));
        }
    }
    if (key.handles() != list)
        key.write_handles(list);
}

}  // namespace

int ClocknotMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    for (int slot = 0; slot < alarm_slots; ++slot)
        reschedule(slot, now);
    return 0;
}

}  // namespace phone
