// clocknot, the Clock's rescheduler: what the store holds and AlarmHandle lists after it ran.
#include <gtest/gtest.h>
#include <notify.h>

#include <array>
#include <optional>
#include <string>

#include "phone/device/phone.h"
#include "phone/kernel/calendar.h"
#include "phone/kernel/notifications.h"
#include "phone/kernel/registry.h"
#include "phone/programs/alarm_keys.h"
#include "phone/testing/clock_keys.h"

namespace phone {
namespace {

using testing::clock_key;
using testing::ClockAlarm;
using testing::handle_bytes;

// The phone's clock stands on Friday 2026-12-18, 09:00.
class Clocknot : public ::testing::Test {
protected:
    Phone phone_;
    Registry &registry() { return phone_.kernel().registry(); }
    Notifications &store() { return phone_.kernel().notifications(); }

    void put(const ClockAlarm &a) { testing::put_alarm(registry(), a); }
    std::array<std::uint32_t, 7> handles(int slot) { return testing::alarm_handles(registry(), slot); }
    // The times scheduled for one slot, in the order AlarmHandle lists them.
    std::vector<std::string> scheduled(int slot) {
        std::vector<std::string> out;
        for (auto h : handles(slot)) {
            if (h == 0) continue;
            const Notification *n = store().find(h);
            EXPECT_NE(n, nullptr) << "handle " << h << " of slot " << slot << " is not in the store";
            if (!n) continue;
            EXPECT_EQ(n->application, u"clocknot");
            EXPECT_EQ(n->arguments, u"alarm " + std::u16string(1, static_cast<char16_t>(u'0' + slot)));
            out.push_back(format_date_time(n->start, DateTimeText::Seconds));
        }
        return out;
    }
    void run_clocknot() {
        Process *p = phone_.launch("clocknot");
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(phone_.exit_code(p), 0);
    }
};

TEST_F(Clocknot, SchedulesEachDayOfEveryEnabledAlarmAtItsNextTime) {
    struct Case {
        const char *what;
        ClockAlarm alarm;
        std::vector<std::string> times;
    } cases[] = {
        {"weekdays at 07:30, already past today",
         {0, 1, 450, 0x1F},
         {"2026-12-21 07:30:00", "2026-12-22 07:30:00", "2026-12-23 07:30:00", "2026-12-24 07:30:00",
          "2026-12-25 07:30:00"}},
        {"Friday and Saturday at 10:15, still ahead today",
         {1, 2, 615, 0x30},
         {"2026-12-18 10:15:00", "2026-12-19 10:15:00"}},
        {"off", {2, 0, 600, 0x7F}, {}},
        {"no days means every day, bit 7 means none, now is past",
         {0, 1, 540, 0x80},
         {"2026-12-21 09:00:00", "2026-12-22 09:00:00", "2026-12-23 09:00:00", "2026-12-24 09:00:00",
          "2026-12-25 09:00:00", "2026-12-19 09:00:00", "2026-12-20 09:00:00"}},
        {"Sunday only, at midnight", {1, 1, 0, 0x40}, {"2026-12-20 00:00:00"}},
        {"Saturday, the last minute of the day", {2, 1, 1439, 0x20}, {"2026-12-19 23:59:00"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        put(c.alarm);
        run_clocknot();
        EXPECT_EQ(scheduled(c.alarm.slot), c.times);
        auto h = handles(c.alarm.slot);
        for (std::size_t i = c.times.size(); i < 7; ++i) EXPECT_EQ(h[i], 0u) << "unused place " << i;
    }
}

TEST_F(Clocknot, AfterARunTheStoreHoldsExactlyTheNewSchedule) {
    put({0, 1, 450, 0x01});
    put({1, 1, 480, 0x02});
    put({2, 1, 500, 0x04});
    run_clocknot();
    ASSERT_EQ(store().list().size(), 3u);
    auto first = handles(1);

    // Run again without a save in between: the first run's notifications go.
    put({1, 1, 485, 0x06});
    run_clocknot();
    EXPECT_EQ(store().list().size(), 4u);
    EXPECT_EQ(store().find(first[0]), nullptr);
    EXPECT_EQ(scheduled(1), (std::vector<std::string>{"2026-12-22 08:05:00", "2026-12-23 08:05:00"}));

    // Switched off, a slot keeps nothing scheduled and lists nothing.
    put({1, 0, 485, 0x06});
    run_clocknot();
    EXPECT_EQ(store().list().size(), 2u);
    EXPECT_EQ(handles(1), (std::array<std::uint32_t, 7>{}));
}

TEST_F(Clocknot, LeavesWhatOthersClearedAloneAndMakesNoKeys) {
    // AlarmHandle lists one handle the store no longer has and one it has.
    CE_NOTIFICATION_TRIGGER t{};
    std::u16string app = u"clocknot";
    t.dwSize = sizeof t;
    t.dwType = CNT_TIME;
    t.lpszApplication = app.data();
    t.stStartTime = t.stEndTime = SYSTEMTIME{2026, 12, 0, 19, 8, 0, 0, 0};
    auto live =
        static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(CeSetUserNotificationEx(nullptr, &t, nullptr)));
    put({0, 0, 480, 0x7F});
    registry().put(clock_key(0), u"AlarmHandle", REG_BINARY, handle_bytes({0x5555, live}));
    run_clocknot();
    EXPECT_TRUE(store().list().empty());
    EXPECT_EQ(handles(0), (std::array<std::uint32_t, 7>{}));
    EXPECT_FALSE(registry().has_key(clock_key(1)));
    EXPECT_FALSE(registry().has_key(clock_key(2)));
}

TEST_F(Clocknot, AnEveryDayAlarmLeavesNoStaleNotificationOnReschedule) {
    put({0, 1, 450, 0x7F});
    run_clocknot();
    auto first = handles(0);
    ASSERT_NE(first[6], 0u) << "seven days, seven handles";
    run_clocknot();
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(store().find(first[i]), nullptr) << "handle " << i << " cleared";
    EXPECT_EQ(store().list().size(), 7u);
    EXPECT_EQ(scheduled(0).size(), 7u);
}

TEST_F(Clocknot, ClearsItsOwnNotificationsOfASlotThatAlarmHandleDoesNotList) {
    // What a phone killed between saving the store and the registry leaves: notifications
    // of clocknot's own that no AlarmHandle lists, snoozes, and others' notifications.
    auto add = [](const char16_t *application, const char16_t *arguments) {
        std::u16string app = application, args = arguments;
        CE_NOTIFICATION_TRIGGER t{};
        t.dwSize = sizeof t;
        t.dwType = CNT_TIME;
        t.lpszApplication = app.data();
        t.lpszArguments = args.data();
        t.stStartTime = t.stEndTime = SYSTEMTIME{2026, 12, 0, 21, 7, 30, 0, 0};
        return static_cast<std::uint32_t>(
            reinterpret_cast<std::uintptr_t>(CeSetUserNotificationEx(nullptr, &t, nullptr)));
    };
    put({0, 1, 450, 0x01});
    put({1, 0, 450, 0x01});
    add(u"clocknot", u"alarm 0");
    add(u"clocknot", u"snooze 1");
    add(u"clocknot", u"alarm 1");
    std::uint32_t other_slot = add(u"clocknot", u"alarm 2");    // slot 2 has no key: left alone
    add(u"clocknot", u"snooze 2 07:30 0 2026-12-21T07:30:00");  // but a snooze of it rings no more
    std::uint32_t others = add(u"tmail", u"alarm 0");
    // Alarm 0 is still on at 07:30: a snooze that rang for 07:30 stays, one for another time
    // or one that does not say its time goes.
    std::uint32_t snoozed = add(u"clocknot", u"snooze 0 07:30 1 2026-12-21T07:30:00");
    add(u"clocknot", u"snooze 0 07:31 0 2026-12-21T07:30:00");
    add(u"clocknot", u"snooze 0");
    run_clocknot();
    std::vector<std::uint32_t> left;
    for (const Notification &n : store().list()) left.push_back(n.handle);
    EXPECT_EQ(left, (std::vector<std::uint32_t>{other_slot, others, snoozed, handles(0)[0]}));
    EXPECT_EQ(scheduled(0), std::vector<std::string>{"2026-12-21 07:30:00"});
}

TEST(RingRequests, ReadTheAlarmsAndSnoozesOfEveryFormAndNothingElse) {
    struct Case {
        const char16_t *cmdline;
        std::optional<std::string> request;  // "slot snooze minutes unanswered due"
    } cases[] = {
        {u"alarm 2", "2 alarm -1 0 -"},
        {u"  alarm   0 ", "0 alarm -1 0 -"},
        {u"snooze 1", "1 snooze -1 0 -"},  // an older store's form
        {u"snooze 1 07:05", "1 snooze 425 0 -"},
        {u"snooze 1 07:05 2", "1 snooze 425 2 -"},
        {u"snooze 0 23:59 1 2026-12-18T09:25:30", "0 snooze 1439 1 2026-12-18 09:25:30"},
        {u"snooze 0 00:00 0 2028-02-29T00:00:00", "0 snooze 0 0 2028-02-29 00:00:00"},
        {u"  snooze  2   08:15  07   2026-12-18T09:25:30  ", "2 snooze 495 7 2026-12-18 09:25:30"},
        {u"", std::nullopt},
        {u"alarm", std::nullopt},
        {u"alarm 3", std::nullopt},
        {u"alarm 12", std::nullopt},
        {u"alarm 0 07:00", std::nullopt},
        {u"Alarm 0", std::nullopt},
        {u"snooze -1", std::nullopt},
        {u"snooze 0 24:00", std::nullopt},
        {u"snooze 0 7:05", std::nullopt},
        {u"snooze 0 +7:05", std::nullopt},
        {u"snooze 0 07:05 x", std::nullopt},
        {u"snooze 0 07:05 100", std::nullopt},
        {u"snooze 0 07:05 1 2026-12-18 09:25:30", std::nullopt},
        {u"snooze 0 07:05 1 2026-02-29T09:25:30", std::nullopt},
        {u"snooze 0 07:05 1 2026-12-18T09:25", std::nullopt},
        {u"snooze 0 07:05 1 2026-12-18T09:25:30 more", std::nullopt},
        {u"alarm 0 a b c d e f g", std::nullopt},
        {u"snooze 0 07:05 1 2026-12-18T09:25:30000000000000000000", std::nullopt},
        {u"snooze 0 07\u00A705", std::nullopt},
        {u"snooze 0 07:05 1 2026\u201012-18T09:25:30", std::nullopt},
        {u"snooze \u0660", std::nullopt},
    };
    for (const Case &c : cases) {
        std::u16string_view cmdline(c.cmdline);
        SCOPED_TRACE(std::string(cmdline.begin(), cmdline.end()));
        std::optional<RingRequest> r = parse_ring_request(cmdline);
        ASSERT_EQ(r.has_value(), c.request.has_value());
        if (!r) continue;
        std::string got = std::to_string(r->slot) + (r->snooze ? " snooze " : " alarm ") + std::to_string(r->minutes) +
                          " " + std::to_string(r->unanswered) + " " +
                          (r->due ? format_date_time(*r->due, DateTimeText::Seconds) : "-");
        EXPECT_EQ(got, *c.request);
        EXPECT_FALSE(r->missed);
    }
    // What clocknot writes, it reads back.
    SYSTEMTIME due{2026, 12, 5, 18, 9, 25, 30, 0};
    std::optional<RingRequest> back = parse_ring_request(snooze_arguments(2, 7 * 60 + 5, 1, due));
    ASSERT_TRUE(back);
    EXPECT_EQ(snooze_arguments(back->slot, back->minutes, back->unanswered, *back->due),
              u"snooze 2 07:05 1 2026-12-18T09:25:30");
}

}  // namespace
}  // namespace phone
