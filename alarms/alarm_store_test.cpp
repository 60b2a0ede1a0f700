// The alarm store on a phone: what it reads from the Clock's keys, what it writes back,
// which notifications it clears, and the rescheduling after a save.
#include "alarms/alarm_store.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "phone/device/phone.h"
#include "phone/kernel/calendar.h"
#include "phone/kernel/notifications.h"
#include "phone/kernel/registry.h"
#include "phone/testing/byte_builder.h"
#include "phone/testing/clock_keys.h"
#include "phone/testing/log_capture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

using phone::testing::clock_key;
using phone::testing::handle_bytes;
using phone::testing::units;

class AlarmStore : public ::testing::Test {
protected:
    phone::Phone phone_;
    phone::Registry &registry() { return phone_.kernel().registry(); }
    phone::Notifications &store() { return phone_.kernel().notifications(); }

    void put(int slot, std::u16string_view name, DWORD type, Bytes data) {
        registry().put(clock_key(slot), name, type, std::move(data));
    }
    std::optional<phone::RegValue> value(int slot, std::u16string_view name) {
        const phone::RegValue *v = registry().value(clock_key(slot), name);
        return v ? std::optional<phone::RegValue>(*v) : std::nullopt;
    }
    std::uint32_t schedule(int day) {
        CE_NOTIFICATION_TRIGGER t{};
        std::u16string app = u"clocknot";
        t.dwSize = sizeof t;
        t.dwType = CNT_TIME;
        t.lpszApplication = app.data();
        t.stStartTime = t.stEndTime = SYSTEMTIME{2026, 12, 0, static_cast<WORD>(day), 7, 30, 0, 0};
        return static_cast<std::uint32_t>(
            reinterpret_cast<std::uintptr_t>(CeSetUserNotificationEx(nullptr, &t, nullptr)));
    }
    static AlarmRecord record(BYTE enabled, SHORT minutes, DayMask days, const WCHAR *text) {
        AlarmRecord r;
        r.Enabled = enabled;
        r.Minutes = minutes;
        r.Days = days;
        r.Text = const_cast<WCHAR *>(text);
        return r;
    }
    void TearDown() override { EXPECT_EQ(registry().open_keys(0), 0u) << "a key was left open"; }
};

// ---------------------------------------------------------------- reading

TEST_F(AlarmStore, MissingKeyReadsAsTheDefaults) {
    AlarmRecord r = ReadAlarm(1);
    EXPECT_EQ(r.Enabled, 0);
    EXPECT_EQ(r.Minutes, 480);
    EXPECT_EQ(r.Days, 127);
    EXPECT_EQ(r.Text, nullptr);
    EXPECT_FALSE(registry().has_key(clock_key(1)));
}

TEST_F(AlarmStore, TextIsCutAtItsStoredSizeAndAlwaysEnds) {
    struct Case {
        const char *what;
        DWORD type;
        Bytes stored;
        std::optional<std::u16string> text;
    } cases[] = {
        {"0 bytes is no text", REG_SZ, {}, std::nullopt},
        {"one NUL is an empty text", REG_SZ, {0, 0}, u""},
        {"with its NUL", REG_SZ, units(std::u16string(u"Get up\0", 7)), u"Get up"},
        {"without a NUL", REG_SZ, units(u"Wake"), u"Wake"},
        {"odd size drops the odd byte", REG_SZ, {0x57, 0, 0x61, 0, 0x62}, u"Wa"},
        {"one byte", REG_SZ, {0x57}, u""},
        {"a NUL inside ends it there", REG_SZ, units(std::u16string(u"ab\0cd", 5)), u"ab"},
        {"the type is not asked for", REG_BINARY, units(u"Bin"), u"Bin"},
        {"long", REG_SZ, units(std::u16string(300, u'x')), std::u16string(300, u'x')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        put(0, u"AlarmText", c.type, c.stored);
        AlarmRecord r = ReadAlarm(0);
        if (!c.text) {
            EXPECT_EQ(r.Text, nullptr);
        } else {
            ASSERT_NE(r.Text, nullptr);
            EXPECT_EQ(std::u16string(r.Text), *c.text);
        }
        FreeAlarmText(&r);
        EXPECT_EQ(r.Text, nullptr);
    }
}

TEST_F(AlarmStore, FlagsTimeAndDaysAreTakenByteForByte) {
    struct Case {
        const char *what;
        Bytes flags, time, days;
        bool on;
        int minutes, day_mask;
    } cases[] = {
        {"off", {0}, {0xE0, 0x01}, {0x1F}, false, 480, 0x1F},
        {"on", {1}, {0x95, 0x01}, {0x60}, true, 405, 0x60},
        {"2 is on", {2}, {0, 0}, {1}, true, 0, 1},
        {"any non-zero is on", {0x80}, {0x9F, 0x05}, {0x7F}, true, 1439, 0x7F},
        // Another tool's dwords: the field takes the leading bytes.
        {"longer than the field", {1, 0, 0, 0}, {0x9F, 0x05, 0, 0}, {0x60, 0, 0, 0}, true, 1439, 0x60},
        {"longer, with more in the rest", {0, 1, 0, 0}, {0x2C, 0x01, 0x07, 0}, {0x41, 0xFF}, false, 300, 0x41},
        // Shorter: the low bytes, the rest zero.
        {"a one-byte time", {1}, {5}, {3}, true, 5, 3},
        // An empty value holds no number: the default stands, as for a missing one.
        {"empty values", {}, {}, {}, false, 480, 127},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        put(2, u"AlarmFlags", REG_DWORD, c.flags);
        put(2, u"AlarmTime", REG_BINARY, c.time);
        put(2, u"AlarmDays", REG_BINARY, c.days);
        AlarmRecord r = ReadAlarm(2);
        EXPECT_EQ(r.Enabled != 0, c.on);
        EXPECT_EQ(r.Minutes, c.minutes);
        EXPECT_EQ(r.Days, c.day_mask);
        FreeAlarmText(&r);
    }
}

// Another program makes a value longer between the size query and the read: the read is made
// again at the new size, not taken for an absent value. One that grows at every call is given
// up after a few tries, and its field keeps its default.
TEST_F(AlarmStore, AValueThatGrowsBetweenTheSizeQueryAndTheReadIsReadAgain) {
    struct Case {
        const char *what;
        std::u16string_view value;
        DWORD type;
        Bytes before, after;
        bool grows_always;
        int minutes;                         // AlarmTime as read
        std::optional<std::u16string> text;  // AlarmText as read
    } cases[] = {
        {"a longer text", u"AlarmText", REG_SZ, units(std::u16string(u"Up\0", 3)),
         units(std::u16string(u"Wake up now\0", 12)), false, 480, u"Wake up now"},
        {"a text that grows at every call",
         u"AlarmText",
         REG_SZ,
         units(std::u16string(u"Up\0", 3)),
         {},
         true,
         480,
         std::nullopt},
        {"a time that became a dword",
         u"AlarmTime",
         REG_BINARY,
         {0x2C, 0x01},
         {0x95, 0x01, 0, 0},
         false,
         405,
         std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        registry().put(clock_key(0), c.value, c.type, c.before);
        int queries = 0;
        registry().set_value_hook(
            [&](phone::Registry::ValueCall call, std::u16string_view path, std::u16string_view name) -> LONG {
                if (call != phone::Registry::ValueCall::query || path != clock_key(0) || name != c.value)
                    return ERROR_SUCCESS;
                // The first call asks for the size; the value grows before the next is answered.
                if (++queries == 2 && !c.grows_always) registry().put(clock_key(0), c.value, c.type, c.after);
                if (c.grows_always && queries < 100) {
                    Bytes longer = registry().value(clock_key(0), c.value)->data;
                    longer.insert(longer.begin(), 2, 'x');
                    registry().put(clock_key(0), c.value, c.type, longer);
                }
                return ERROR_SUCCESS;
            });
        AlarmRecord r = ReadAlarm(0);
        registry().set_value_hook(nullptr);
        EXPECT_EQ(r.Minutes, c.minutes);
        if (c.text) {
            ASSERT_NE(r.Text, nullptr);
            EXPECT_EQ(std::u16string(r.Text), *c.text);
        } else if (c.value == u"AlarmText") {
            EXPECT_EQ(r.Text, nullptr);
            EXPECT_LT(queries, 100) << "the read gave up";
        }
        if (!c.grows_always) {
            EXPECT_GE(queries, 3) << "asked the size, was refused, read again";
        }
        FreeAlarmText(&r);
        registry().put(clock_key(0), c.value, c.type, c.before);
    }
}

// ---------------------------------------------------------------- writing

TEST_F(AlarmStore, WritesTheSixValuesWithTheirExactBytesInOrder) {
    phone::testing::LogCapture log(phone_.kernel());
    AlarmRecord r = record(1, 405, 96, u"Weekend");  // 7 units
    WriteAlarm(1, &r);

    EXPECT_EQ(value(1, u"AlarmTime"), (phone::RegValue{u"AlarmTime", REG_BINARY, {0x95, 0x01}}));
    EXPECT_EQ(value(1, u"AlarmFlags"), (phone::RegValue{u"AlarmFlags", REG_BINARY, {1}}));
    EXPECT_EQ(value(1, u"AlarmDays"), (phone::RegValue{u"AlarmDays", REG_BINARY, {96}}));
    EXPECT_EQ(value(1, u"AlarmText"), (phone::RegValue{u"AlarmText", REG_SZ, units(std::u16string(u"Weekend\0", 8))}));
    EXPECT_EQ(value(1, u"AlarmText")->data.size(), 16u);
    EXPECT_EQ(value(1, u"Len_AlarmText"), (phone::RegValue{u"Len_AlarmText", REG_DWORD, {7, 0, 0, 0}}));
    EXPECT_EQ(value(1, u"AlarmHandle"), (phone::RegValue{u"AlarmHandle", REG_BINARY, Bytes(28, 0)}));

    std::vector<std::string> order;
    for (const auto &e : log.of("registry-set")) {
        EXPECT_EQ(e.str("key"), "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Clock\\1");
        order.push_back(e.str("value"));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"AlarmTime", "AlarmFlags", "AlarmDays", "AlarmText", "Len_AlarmText",
                                               "AlarmHandle"}));
    EXPECT_TRUE(log.of("notification-clear").empty());  // nothing was listed, nothing cleared
}

TEST_F(AlarmStore, LeavesEveryOtherValueOfTheKeyAlone) {
    put(0, u"AlarmSound", REG_SZ, units(std::u16string(u"Alarm1.wav\0", 11)));
    put(0, u"Snooze", REG_DWORD, {5, 0, 0, 0});
    put(0, u"AlarmFlags", REG_BINARY, {0});
    auto before = registry().tree().find(clock_key(0))->values();
    AlarmRecord r = record(1, 450, 31, u"Work");
    WriteAlarm(0, &r);
    const auto &after = registry().tree().find(clock_key(0))->values();
    ASSERT_EQ(after.size(), 8u);  // the two others and the six of the Clock
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[1]);
}

TEST_F(AlarmStore, ClearsTheListedNotificationsInOrderAndZeroesTheList) {
    std::uint32_t first = schedule(21), unrelated = schedule(22), third = schedule(23);
    put(2, u"AlarmHandle", REG_BINARY, handle_bytes({first, 0, third, 0, 0, 0, 0}));
    phone::testing::LogCapture log(phone_.kernel());
    AlarmRecord r = record(0, 480, 127, u"Off");
    WriteAlarm(2, &r);

    auto clears = log.of("notification-clear");
    ASSERT_EQ(clears.size(), 2u);
    EXPECT_EQ(clears[0].num("handle"), first);
    EXPECT_EQ(clears[1].num("handle"), third);
    ASSERT_EQ(store().list().size(), 1u);
    EXPECT_EQ(store().list()[0].handle, unrelated);
    EXPECT_EQ(value(2, u"AlarmHandle")->data, Bytes(28, 0));
}

TEST_F(AlarmStore, ClearsEveryHandleTheListHoldsWhateverItsSize) {
    struct Case {
        const char *what;
        std::vector<int> listed;  // days whose notification the list holds, in its order; 0 for an empty slot
        int extra_bytes;          // a partial handle at the end, its low bytes only
    } cases[] = {
        {"nine handles, the first and the last", {21, 0, 0, 0, 0, 0, 0, 0, 23}, 0},
        {"one handle", {22}, 0},
        {"seven and two bytes more", {21, 22, 23, 24, 25, 26, 27}, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Bytes list;
        std::vector<std::uint32_t> expected;
        for (int day : c.listed) {
            std::uint32_t h = day ? schedule(day) : 0;
            if (h) expected.push_back(h);
            for (int b = 0; b < 4; ++b) list.push_back(static_cast<std::uint8_t>(h >> (8 * b)));
        }
        std::uint32_t partial = c.extra_bytes ? schedule(28) : 0;
        for (int b = 0; b < c.extra_bytes; ++b) list.push_back(static_cast<std::uint8_t>(partial >> (8 * b)));
        if (partial) expected.push_back(partial);
        ASSERT_LT(partial, 1u << (8 * 2)) << "the phone's handles fit the two bytes";
        put(1, u"AlarmHandle", REG_BINARY, list);

        phone::testing::LogCapture log(phone_.kernel());
        AlarmRecord r = record(0, 480, 127, u"Off");
        WriteAlarm(1, &r);
        std::vector<std::uint32_t> cleared;
        for (const auto &e : log.of("notification-clear")) {
            cleared.push_back(static_cast<std::uint32_t>(e.num("handle")));
            EXPECT_EQ(e.str("ok"), "true");
        }
        EXPECT_EQ(cleared, expected);
        EXPECT_TRUE(store().list().empty()) << "nothing is left that no list names";
        EXPECT_EQ(value(1, u"AlarmHandle")->data, Bytes(28, 0));
    }
}

TEST_F(AlarmStore, WhatIsWrittenReadsBackTheSame) {
    AlarmRecord r = record(1, 1439, 0x41, u"Sonntag & Montag");
    WriteAlarm(0, &r);
    AlarmRecord back = ReadAlarm(0);
    EXPECT_EQ(back.Enabled, 1);
    EXPECT_EQ(back.Minutes, 1439);
    EXPECT_EQ(back.Days, 0x41);
    ASSERT_NE(back.Text, nullptr);
    EXPECT_EQ(std::u16string(back.Text), u"Sonntag & Montag");
    FreeAlarmText(&back);
}

TEST_F(AlarmStore, SlotWhoseKeyCannotBeMadeIsSkippedAndTheRestGoesOn) {
    phone_.kernel().set_fault("RegCreateKeyExW:HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Clock\\1", true);
    phone::testing::LogCapture log(phone_.kernel());
    AlarmRecord records[3] = {record(1, 450, 31, u"Work"), record(1, 600, 96, u"Weekend"),
                              record(0, 480, 127, u"Spare")};
    for (int slot = 0; slot < 3; ++slot) WriteAlarm(slot, &records[slot]);
    EXPECT_TRUE(RescheduleAlarms());

    EXPECT_TRUE(value(0, u"AlarmText").has_value());
    EXPECT_FALSE(registry().has_key(clock_key(1)));
    EXPECT_TRUE(value(2, u"AlarmText").has_value());
    auto starts = log.of("start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].str("program"), "clocknot");
    EXPECT_EQ(starts[0].str("cmdline"), "");
    auto broadcasts = log.of("broadcast");
    ASSERT_EQ(broadcasts.size(), 1u);
    EXPECT_EQ(broadcasts[0].num("message"), WM_WININICHANGE);
    EXPECT_EQ(broadcasts[0].num("wparam"), 0);
    EXPECT_EQ(broadcasts[0].num("lparam"), 0);
}

TEST_F(AlarmStore, RescheduleBroadcastsEvenWhenClocknotCannotStart) {
    phone_.kernel().set_fault("start:clocknot", true);
    phone::testing::LogCapture log(phone_.kernel());
    std::size_t handles = phone_.kernel().handle_count(0);
    EXPECT_FALSE(RescheduleAlarms()) << "the caller learns that nothing was scheduled";
    EXPECT_EQ(log.of("broadcast").size(), 1u);
    EXPECT_EQ(phone_.kernel().handle_count(0), handles);
}

TEST_F(AlarmStore, SaveLeavesExactlyTheNewScheduleInTheStore) {
    // What the Clock scheduled before: slot 0 on two days.
    AlarmRecord old_alarm = record(1, 450, 0x03, u"Old");
    WriteAlarm(0, &old_alarm);
    RescheduleAlarms();
    phone_.run();
    ASSERT_EQ(store().list().size(), 2u);

    std::size_t handles = phone_.kernel().handle_count(0);
    AlarmRecord records[3] = {record(1, 405, 0x60, u"Weekend"), record(0, 480, 127, u"Off"),
                              record(1, 1200, 0x10, u"Friday")};
    for (int slot = 0; slot < 3; ++slot) WriteAlarm(slot, &records[slot]);
    RescheduleAlarms();
    phone_.run();
    EXPECT_EQ(phone_.kernel().handle_count(0), handles) << "the start's handles were kept";

    // Friday 2026-12-18 09:00: Saturday and Sunday at 06:45, this Friday at 20:00.
    std::vector<std::string> times;
    for (const auto &n : store().list())
        times.push_back(phone::format_date_time(n.start, phone::DateTimeText::Seconds));
    std::sort(times.begin(), times.end());
    EXPECT_EQ(times, (std::vector<std::string>{"2026-12-18 20:00:00", "2026-12-19 06:45:00", "2026-12-20 06:45:00"}));
}

// ---------------------------------------------------------------- the example

TEST(AlarmStoreExample, ClockAlarmsFileHoldsThreeAlarmsOneOfThemOff) {
    const char *source = std::getenv("VELUN_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "run under CTest, which says where the sources are";
    phone::Config config;
    config.imports = {std::filesystem::path(source) / "examples" / "clock-alarms.reg"};
    phone::Phone phone(config);
    struct Expected {
        BYTE enabled;
        SHORT minutes;
        DayMask days;
        std::u16string text;
    } expected[3] = {{1, 420, 0x1F, u"Work"}, {1, 570, 0x60, u"Weekend"}, {0, 375, 0x7F, u"Early shift"}};
    for (int slot = 0; slot < 3; ++slot) {
        SCOPED_TRACE(slot);
        AlarmRecord r = ReadAlarm(slot);
        EXPECT_EQ(r.Enabled, expected[slot].enabled);
        EXPECT_EQ(r.Minutes, expected[slot].minutes);
        EXPECT_EQ(r.Days, expected[slot].days);
        ASSERT_NE(r.Text, nullptr);
        EXPECT_EQ(std::u16string(r.Text), expected[slot].text);
        const phone::RegValue *length = phone.kernel().registry().value(clock_key(slot), u"Len_AlarmText");
        ASSERT_NE(length, nullptr);
        EXPECT_EQ(length->data[0], expected[slot].text.size());
        FreeAlarmText(&r);
    }
}

}  // namespace
