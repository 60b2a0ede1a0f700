// clocknot's ringing: what rings when, on the phone's clock, and how an alarm is answered.
#include "phone/programs/ring_screen.h"

#include <gtest/gtest.h>
#include <notify.h>
#include <tpcshell.h>

#include <filesystem>
#include <sstream>

#include "phone/device/phone.h"
#include "phone/device/screen.h"
#include "phone/device/script.h"
#include "phone/device/script_player.h"
#include "phone/kernel/notifications.h"
#include "phone/kernel/registry.h"
#include "phone/kernel/sound.h"
#include "phone/kernel/calendar.h"
#include "phone/kernel/utf.h"
#include "phone/testing/byte_builder.h"
#include "phone/testing/front_program.h"
#include "phone/testing/log_capture.h"
#include "phone/user/window_manager.h"

namespace phone {
namespace {

namespace fs = std::filesystem;

struct AlarmSetting {
    int slot;
    std::uint8_t flags;
    int minutes;
    std::uint8_t days;  // bit 0 Monday .. bit 6 Sunday
    std::u16string text;
};

std::u16string slot_path(int slot) {
    return u"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Clock\\" + std::u16string(1, static_cast<char16_t>(u'0' + slot));
}

void put(Registry &registry, const AlarmSetting &a) {
    auto path = slot_path(a.slot);
    registry.put(path, u"AlarmFlags", REG_BINARY, {a.flags});
    registry.put(path, u"AlarmTime", REG_BINARY,
                 {static_cast<std::uint8_t>(a.minutes & 0xFF), static_cast<std::uint8_t>(a.minutes >> 8)});
    registry.put(path, u"AlarmDays", REG_BINARY, {a.days});
    registry.put(path, u"AlarmText", REG_SZ, testing::units(a.text + u'\0'));
}

// A phone whose clock stands on Friday 2026-12-18, 09:00, driven by key scripts as people
// drive it.
struct ClockPhone {
    explicit ClockPhone(Config config = {}) : phone_(config), log_(phone_.kernel()), screen_(phone_.kernel()) {
        phone_.add_program(testing::front_program());
    }

    Registry &registry() { return phone_.kernel().registry(); }
    void put(const AlarmSetting &a) { phone::put(registry(), a); }
    void schedule() { ASSERT_EQ(phone_.exit_code(phone_.launch("clocknot")), 0); }

    void play(const std::string &script) {
        ScriptResult parsed = parse_script(script);
        ASSERT_FALSE(parsed.error) << parsed.error->message();
        std::ostringstream err;
        ScriptPlayer player(phone_, screen_, err);
        ASSERT_FALSE(player.check(parsed.words)) << script;
        player.play(parsed.words);
        EXPECT_EQ(err.str(), "") << script;
    }

    // The local time of a logged event, "YYYY-MM-DD HH:MM:SS".
    std::string local(const testing::LoggedEvent &e) const {
        SYSTEMTIME t{};
        civil_from_epoch_ms(boot_ms_ + static_cast<std::int64_t>(e.t), t);
        return format_time(t);
    }
    // Each ring as "time slot text".
    std::vector<std::string> rings() const {
        std::vector<std::string> out;
        for (const auto &e : log_.of("ring"))
            out.push_back(local(e) + " " + std::to_string(e.num("slot")) + " " + e.str("text"));
        return out;
    }
    // The arguments of the store's notifications, in handle order.
    std::vector<std::string> pending() {
        std::vector<std::string> out;
        for (const Notification &n : phone_.kernel().notifications().list()) out.push_back(to_utf8(n.arguments));
        return out;
    }
    HWND ring_window() const { return phone_.find_window(u"ClockRing"); }
    std::vector<std::u16string> ring_texts() const {
        std::vector<std::u16string> out;
        if (Window *w = phone_.window(ring_window()))
            for (HWND c : w->children)
                if (phone_.class_of(c) == u"STATIC") out.push_back(phone_.text_of(c));
        return out;
    }

    Phone phone_;
    testing::LogCapture log_;
    Screen screen_;
    std::int64_t boot_ms_ = phone_.kernel().local_epoch_ms();
};

class Ringing : public ::testing::Test, protected ClockPhone {};

TEST_F(Ringing, ThreeAlarmsRingAtTheirTimesAndDaysAndNowhereElseForTwoWeeks) {
    put({0, 1, 7 * 60 + 30, 0x1F, u"Work"});     // Monday to Friday, 07:30
    put({1, 1, 9 * 60 + 15, 0x60, u"Weekend"});  // Saturday and Sunday, 09:15
    put({2, 1, 18 * 60, 0x0A, u"Gym"});          // Tuesday and Thursday, 18:00
    schedule();
    const std::vector<std::string> expected = {
        "2026-12-19 09:15:00 1 Weekend", "2026-12-20 09:15:00 1 Weekend", "2026-12-21 07:30:00 0 Work",
        "2026-12-22 07:30:00 0 Work",    "2026-12-22 18:00:00 2 Gym",     "2026-12-23 07:30:00 0 Work",
        "2026-12-24 07:30:00 0 Work",    "2026-12-24 18:00:00 2 Gym",     "2026-12-25 07:30:00 0 Work",
        "2026-12-26 09:15:00 1 Weekend", "2026-12-27 09:15:00 1 Weekend", "2026-12-28 07:30:00 0 Work",
        "2026-12-29 07:30:00 0 Work",    "2026-12-29 18:00:00 2 Gym",     "2026-12-30 07:30:00 0 Work",
        "2026-12-31 07:30:00 0 Work",    "2026-12-31 18:00:00 2 Gym",     "2027-01-01 07:30:00 0 Work",
    };
    // Each ring is answered at once; anything ringing elsewhere would show in the log.
    std::string script;
    for (const std::string &ring : expected) script += "at:\"" + ring.substr(0, 16) + "\" soft1 ";
    play(script + "at:\"2027-01-01 09:00\"");
    EXPECT_EQ(rings(), expected);
    EXPECT_EQ(log_.of("dismiss").size(), expected.size());
    EXPECT_TRUE(log_.of("snooze").empty());
    EXPECT_EQ(pending().size(), 9u) << "each alarm's days scheduled again for the week ahead";
}

TEST(RingingAnswers, EachAnswerButDismissSnoozesTenMinutesAndTheSnoozeRingsAgain) {
    struct Case {
        const char *answer;
        const char *until;
    };
    for (const Case &c : {Case{"soft2", "2026-12-18 09:20:00"}, Case{"back", "2026-12-18 09:20:00"},
                          Case{"wait:300000", "2026-12-18 09:25:00"}}) {
        SCOPED_TRACE(c.answer);
        ClockPhone p;
        p.put({0, 1, 9 * 60 + 10, 0x10, u"Coffee"});  // Fridays, 09:10
        p.schedule();
        p.play("at:\"2026-12-18 09:10\"");
        ASSERT_NE(p.ring_window(), nullptr);
        p.play(c.answer);
        EXPECT_EQ(p.ring_window(), nullptr) << "answered";
        auto snooze = p.log_.of("snooze");
        ASSERT_EQ(snooze.size(), 1u);
        EXPECT_EQ(snooze[0].num("slot"), 0);
        EXPECT_EQ(snooze[0].str("until"), c.until);
        EXPECT_EQ(p.pending(), (std::vector<std::string>{"alarm 0", "snooze 0"}));

        p.play(std::string("at:\"") + std::string(c.until).substr(0, 16) + "\"");
        ASSERT_NE(p.ring_window(), nullptr) << "the snooze rings";
        p.play("soft1");
        EXPECT_EQ(p.rings(),
                  (std::vector<std::string>{"2026-12-18 09:10:00 0 Coffee", std::string(c.until) + " 0 Coffee"}));
        EXPECT_EQ(p.pending(), std::vector<std::string>{"alarm 0"}) << "a snooze does not reschedule";
        p.play("wait:3600000");
        EXPECT_EQ(p.rings().size(), 2u) << "dismissed: nothing more today";
    }
}

TEST_F(Ringing, ADoneWhileSnoozedClearsTheSnooze) {
    put({0, 1, 9 * 60 + 10, 0x7F, u"Coffee"});
    schedule();
    play("at:\"2026-12-18 09:10\" soft2");
    ASSERT_EQ(pending().size(), 8u);
    // What the editor's Done starts.
    play("start:clocknot at:\"2026-12-18 09:30\"");
    EXPECT_EQ(rings().size(), 1u) << "the snooze is gone";
    std::vector<std::string> expected(7, "alarm 0");
    EXPECT_EQ(pending(), expected);
}

TEST_F(Ringing, ADisabledOrMissingAlarmRingsNothing) {
    put({1, 0, 9 * 60 + 10, 0x7F, u"Off"});
    for (const char16_t *arguments : {u"alarm 1", u"alarm 2"}) {
        std::u16string application = u"clocknot", args = arguments;
        CE_NOTIFICATION_TRIGGER t{};
        t.dwSize = sizeof t;
        t.dwType = CNT_TIME;
        t.lpszApplication = application.data();
        t.lpszArguments = args.data();
        t.stStartTime = t.stEndTime = SYSTEMTIME{2026, 12, 5, 18, 9, 10, 0, 0};
        ASSERT_NE(CeSetUserNotificationEx(nullptr, &t, nullptr), nullptr);
    }
    play("at:\"2026-12-18 09:11\"");
    EXPECT_EQ(ring_window(), nullptr);
    EXPECT_TRUE(rings().empty());
    auto skipped = log_.of("ring-skipped");
    ASSERT_EQ(skipped.size(), 2u);
    EXPECT_EQ(skipped[0].num("slot"), 1);
    EXPECT_EQ(skipped[0].str("reason"), "disabled");
    EXPECT_EQ(skipped[1].num("slot"), 2);
    EXPECT_EQ(skipped[1].str("reason"), "no key");
}

TEST_F(Ringing, TwoAlarmsAtOneMinuteBothRingOneAfterTheOther) {
    put({0, 1, 9 * 60 + 10, 0x10, u"First"});
    put({2, 1, 9 * 60 + 10, 0x10, u"Second"});
    schedule();
    play("at:\"2026-12-18 09:10\"");
    EXPECT_EQ(rings(), std::vector<std::string>{"2026-12-18 09:10:00 0 First"});
    EXPECT_EQ(ring_texts().at(0), u"First");
    play("wait:20000 soft1");
    EXPECT_EQ(rings(), (std::vector<std::string>{"2026-12-18 09:10:00 0 First", "2026-12-18 09:10:20 2 Second"}));
    EXPECT_EQ(ring_texts().at(0), u"Second");
    EXPECT_EQ(phone_.foreground(), ring_window());
    play("soft2");
    EXPECT_EQ(ring_window(), nullptr);
    ASSERT_EQ(log_.of("dismiss").size(), 1u);
    EXPECT_EQ(log_.of("dismiss")[0].num("slot"), 0);
    ASSERT_EQ(log_.of("snooze").size(), 1u);
    EXPECT_EQ(log_.of("snooze")[0].num("slot"), 2);
}

TEST(RingingScreen, IsInFrontWithTheAlarmAndRingsUntilAnswered) {
    struct Case {
        const char *locale;
        std::u16string title;
        std::vector<std::u16string> texts;
    };
    for (const Case &c : {Case{"en_US", u"Alarm", {u"Wake up", u"9:10 AM", u"Fri, December 18, 2026"}},
                          Case{"de_DE", u"Wecker", {u"Wake up", u"09:10", u"Fr., 18. Dezember 2026"}}}) {
        SCOPED_TRACE(c.locale);
        ClockPhone p;
        p.play(std::string("locale:") + c.locale + " start:front");
        p.put({0, 1, 9 * 60 + 10, 0x7F, u"Wake up"});
        p.play("start:clocknot:\"snooze 0\"");
        HWND ring = p.ring_window();
        ASSERT_NE(ring, nullptr);
        EXPECT_EQ(p.phone_.foreground(), ring);
        EXPECT_EQ(p.phone_.text_of(ring), c.title);
        EXPECT_EQ(p.ring_texts(), c.texts);
        EXPECT_TRUE(p.phone_.kernel().sound().playing());
        EXPECT_TRUE(p.phone_.kernel().sound().looping());
        p.play("soft1");
        EXPECT_FALSE(p.phone_.kernel().sound().playing()) << "silent once answered";
        EXPECT_EQ(p.phone_.class_of(p.phone_.foreground()), u"Front") << "what was in front comes back";
        p.play("close:\"Front\"");
    }
}

TEST_F(Ringing, APhoneSwitchedOffWhileRingingKeepsTheAlarmAsASnooze) {
    put({0, 1, 9 * 60 + 10, 0x7F, u"Coffee"});
    put({1, 1, 9 * 60 + 10, 0x7F, u"Tea"});
    schedule();
    play("at:\"2026-12-18 09:10\"");
    ASSERT_NE(ring_window(), nullptr);
    phone_.kernel().power_off();
    auto snooze = log_.of("snooze");
    ASSERT_EQ(snooze.size(), 2u) << "the alarm that rang and the one waiting behind it";
    EXPECT_EQ(snooze[0].str("until"), "2026-12-18 09:20:00");
    EXPECT_EQ(snooze[1].num("slot"), 1);
}

}  // namespace
}  // namespace phone
