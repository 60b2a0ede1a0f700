#include "phone/testing/clock_keys.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "phone/kernel/registry.h"
#include "phone/testing/byte_builder.h"

namespace phone::testing {

std::u16string clock_key(int slot) {
    std::u16string key = u"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Clock\\";
    for (char c : std::to_string(slot)) key += static_cast<char16_t>(c);
    return key;
}

void put_alarm(Registry &registry, const ClockAlarm &alarm) {
    const std::u16string key = clock_key(alarm.slot);
    registry.put(key, u"AlarmFlags", REG_BINARY, {alarm.flags});
    registry.put(
        key, u"AlarmTime", REG_BINARY,
        {static_cast<std::uint8_t>(alarm.minutes & 0xFF), static_cast<std::uint8_t>((alarm.minutes >> 8) & 0xFF)});
    registry.put(key, u"AlarmDays", REG_BINARY, {alarm.days});
    if (alarm.text) registry.put(key, u"AlarmText", REG_SZ, units(std::u16string(alarm.text) + u'\0'));
}

std::vector<std::uint8_t> handle_bytes(const std::array<std::uint32_t, 7> &handles) {
    std::vector<std::uint8_t> out;
    for (std::uint32_t h : handles)
        for (int b = 0; b < 4; ++b) out.push_back(static_cast<std::uint8_t>(h >> (8 * b)));
    return out;
}

std::array<std::uint32_t, 7> alarm_handles(const Registry &registry, int slot) {
    std::array<std::uint32_t, 7> out{};
    const RegValue *v = registry.value(clock_key(slot), u"AlarmHandle");
    if (!v) return out;
    EXPECT_EQ(v->data.size(), 28u) << "the AlarmHandle of slot " << slot;
    for (std::size_t i = 0; i < out.size() && 4 * i + 4 <= v->data.size(); ++i)
        out[i] = v->data[4 * i] | v->data[4 * i + 1] << 8 | v->data[4 * i + 2] << 16 |
                 std::uint32_t(v->data[4 * i + 3]) << 24;
    return out;
}

}  // namespace phone::testing
