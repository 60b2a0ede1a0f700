// Test support: the Clock's alarm keys (HKEY_LOCAL_MACHINE\Software\Microsoft\Clock\0 to \2),
// written and read in the Clock's own encoding, so that a test sets an alarm in one line.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace phone {
class Registry;
}

namespace phone::testing {

// The key of one slot: "HKEY_LOCAL_MACHINE\Software\Microsoft\Clock\N".
std::u16string clock_key(int slot);

// One alarm as the Clock stores it.
struct ClockAlarm {
    int slot = 0;
    std::uint8_t flags = 1;          // AlarmFlags, one byte: 0 is off
    int minutes = 480;               // AlarmTime, two bytes, low first: past midnight
    std::uint8_t days = 0x7F;        // AlarmDays, one byte: bit 0 Monday to bit 6 Sunday
    const char16_t *text = nullptr;  // AlarmText (REG_SZ, with its NUL); null: not written
};

// Writes the alarm's AlarmFlags, AlarmTime, AlarmDays and, when it has one, AlarmText into
// its slot's key (made when it is missing); the key's other values stay as they are.
void put_alarm(Registry &registry, const ClockAlarm &alarm);

// An AlarmHandle value: the seven handles, four bytes each, low byte first.
std::vector<std::uint8_t> handle_bytes(const std::array<std::uint32_t, 7> &handles);

// The seven handles the slot's AlarmHandle lists, all 0 when it is missing. A value that is
// not 28 bytes fails the test, and what it holds is read as far as it goes.
std::array<std::uint32_t, 7> alarm_handles(const Registry &registry, int slot);

}  // namespace phone::testing
