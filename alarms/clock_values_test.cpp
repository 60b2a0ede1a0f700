// The Clock's values as both halves read them: what the editor's screen shows of a stored
// encoding is what the Clock's clocknot schedules, and a save that leaves an alarm as it was
// keeps its pending snooze.
#include <gtest/gtest.h>
#include <notify.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "alarms/alarm_ids.h"
#include "phone/device/phone.h"
#include "phone/kernel/calendar.h"
#include "phone/kernel/notifications.h"
#include "phone/kernel/registry.h"
#include "phone/kernel/utf.h"
#include "phone/testing/clock_keys.h"
#include "phone/testing/log_capture.h"
#include "tools/alarms_program.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

using phone::testing::clock_key;

// An alarm as a person reads it: on or off, its time and its days (bit 0 Monday).
struct Reading {
    bool on;
    int minutes;
    unsigned days;
    bool operator==(const Reading &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Reading &r) {
    return out << (r.on ? "on" : "off") << " at " << r.minutes << " on days " << r.days;
}

// A phone on Friday 2026-12-18, 09:00, with the editor beside the Clock's own programs.
struct ClockValues {
    phone::Phone phone;
    ClockValues() { phone.add_program(alarms_program()); }

    void put(std::u16string_view name, std::optional<Bytes> bytes, DWORD type = REG_BINARY) {
        if (bytes) phone.kernel().registry().put(clock_key(0), name, type, *bytes);
    }
    HWND item(HWND screen, int offset) { return GetDlgItem(screen, ALARM_CONTROL_ID(0, offset)); }

    // What the editor's screen shows of slot 0; the editor is then ended without a save.
    Reading screen() {
        phone::Process *editor = phone.launch("alarms");
        HWND dialog = phone.find_window(u"#32770");
        EXPECT_NE(dialog, nullptr);
        Reading r{};
        r.on = SendMessageW(item(dialog, IDC_ALARM_ENABLE), BM_GETCHECK, 0, 0) == BST_CHECKED;
        SYSTEMTIME t{};
        r.minutes =
            SendMessageW(item(dialog, IDC_ALARM_TIME), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&t)) == GDT_VALID
                ? t.wHour * 60 + t.wMinute
                : -1;
        // The compact list shows every day as no day selected.
        HWND days = item(dialog, IDC_ALARM_DAYS);
        for (int day = 0; day < 7; ++day)
            if (SendMessageW(days, LB_GETSEL, day, 0) > 0) r.days |= 1u << day;
        if (r.days == 0) r.days = 0x7F;
        PostMessageW(phone.find_window(u"Velun Alarms"), WM_CLOSE, 0, 0);
        phone.run();
        EXPECT_EQ(phone.exit_code(editor), 0);
        return r;
    }

    // What clocknot schedules for slot 0: the days and time of its notifications.
    Reading schedule() {
        EXPECT_EQ(phone.exit_code(phone.launch("clocknot")), 0);
        Reading r{false, -1, 0};
        for (const phone::Notification &n : phone.kernel().notifications().list()) {
            if (n.arguments != u"alarm 0") continue;
            int minutes = n.start.wHour * 60 + n.start.wMinute;
            EXPECT_TRUE(r.minutes < 0 || r.minutes == minutes) << "one time for every day";
            r.on = true;
            r.minutes = minutes;
            r.days |= 1u << ((n.start.wDayOfWeek + 6) % 7);
        }
        return r;
    }
};

TEST(ClockValues, EveryStoredEncodingReadsAlikeOnTheScreenAndInTheSchedule) {
    const Bytes on{1}, at_0645{0x95, 0x01}, weekend{0x60};
    struct Case {
        const char *what;
        std::optional<Bytes> flags, time, days;  // nullopt: the value is absent
        DWORD type;                              // of the value under test
        Reading read;                            // what both make of it; off reads only `on`
    } cases[] = {
        {"exact sizes", on, at_0645, weekend, REG_BINARY, {true, 405, 0x60}},
        {"flags as a dword", Bytes{1, 0, 0, 0}, at_0645, weekend, REG_DWORD, {true, 405, 0x60}},
        {"flags as a dword whose first byte is 0", Bytes{0, 1, 0, 0}, at_0645, weekend, REG_DWORD, {false, 405, 0x60}},
        {"flags empty", Bytes{}, at_0645, weekend, REG_BINARY, {false, 405, 0x60}},
        {"flags absent", std::nullopt, at_0645, weekend, REG_BINARY, {false, 405, 0x60}},
        {"time as a dword", on, Bytes{0x95, 0x01, 0, 0}, weekend, REG_DWORD, {true, 405, 0x60}},
        {"time as a dword with more in its rest",
         on,
         Bytes{0x95, 0x01, 0x07, 0},
         weekend,
         REG_DWORD,
         {true, 405, 0x60}},
        {"time one byte short", on, Bytes{0x2D}, weekend, REG_BINARY, {true, 45, 0x60}},
        {"time empty", on, Bytes{}, weekend, REG_BINARY, {true, 480, 0x60}},
        {"time absent", on, std::nullopt, weekend, REG_BINARY, {true, 480, 0x60}},
        {"days as a dword", on, at_0645, Bytes{0x60, 0, 0, 0}, REG_DWORD, {true, 405, 0x60}},
        {"days as a dword with more in its rest", on, at_0645, Bytes{0x41, 0xFF, 0, 0}, REG_DWORD, {true, 405, 0x41}},
        {"days empty", on, at_0645, Bytes{}, REG_BINARY, {true, 405, 0x7F}},
        {"days absent", on, at_0645, std::nullopt, REG_BINARY, {true, 405, 0x7F}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ClockValues p;
        p.put(u"AlarmFlags", c.flags, c.flags && c.flags->size() == 4 ? c.type : REG_BINARY);
        p.put(u"AlarmTime", c.time, c.time && c.time->size() == 4 ? c.type : REG_BINARY);
        p.put(u"AlarmDays", c.days, c.days && c.days->size() == 4 ? c.type : REG_BINARY);
        EXPECT_EQ(p.screen(), c.read) << "the editor";
        Reading scheduled = p.schedule();
        EXPECT_EQ(scheduled.on, c.read.on) << "clocknot";
        if (c.read.on) {
            EXPECT_EQ(scheduled, c.read) << "clocknot";
        }
    }
}

// The editor's Done clears what AlarmHandle lists and starts clocknot: neither clears a
// snooze whose alarm the save leaves on at its time.
TEST(ClockValues, ADoneThatLeavesTheAlarmKeepsItsSnoozeAndOneThatMovesItDoesNot) {
    struct Case {
        const char *what;
        std::vector<BYTE> keys;  // pressed in the editor before Done
        std::size_t snoozes;     // left after the Done
        std::vector<std::string> rings;
    };
    for (const Case &c : {Case{"no change", {}, 1, {"09:10", "09:20"}},
                          Case{"another time", {VK_DOWN, VK_DOWN, '9', '2', '5'}, 0, {"09:10", "09:25"}},
                          Case{"switched off", {VK_RETURN}, 0, {"09:10"}}}) {
        SCOPED_TRACE(c.what);
        ClockValues p;
        phone::testing::LogCapture log(p.phone.kernel());
        const std::int64_t boot = p.phone.kernel().local_epoch_ms();
        p.put(u"AlarmFlags", Bytes{1});
        p.put(u"AlarmTime", Bytes{0x26, 0x02});  // 09:10
        p.put(u"AlarmDays", Bytes{0x7F});
        ASSERT_EQ(p.phone.exit_code(p.phone.launch("clocknot")), 0);
        p.phone.advance(10 * 60 * 1000);
        ASSERT_NE(p.phone.find_window(u"ClockRing"), nullptr);
        p.phone.press(VK_F2);  // Snooze, until 09:20
        p.phone.advance(3 * 60 * 1000);

        phone::Process *editor = p.phone.launch("alarms");
        for (BYTE key : c.keys) p.phone.press(key);
        p.phone.press(VK_F1);  // Done
        ASSERT_EQ(p.phone.exit_code(editor), 0);
        std::size_t snoozes = 0;
        for (const phone::Notification &n : p.phone.kernel().notifications().list())
            snoozes += n.arguments.starts_with(u"snooze 0");
        EXPECT_EQ(snoozes, c.snoozes);

        p.phone.advance(17 * 60 * 1000);
        std::vector<std::string> rings;
        for (const auto &ring : log.of("ring")) {
            SYSTEMTIME t{};
            phone::civil_from_epoch_ms(boot + static_cast<std::int64_t>(ring.t), t);
            rings.push_back(phone::format_date_time(t, phone::DateTimeText::Minutes).substr(11));
        }
        EXPECT_EQ(rings, c.rings);
    }
}

}  // namespace
