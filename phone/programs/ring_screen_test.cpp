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
#include "phone/kernel/data_folder.h"
#include "phone/kernel/utf.h"
#include "phone/testing/clock_keys.h"
#include "phone/testing/front_program.h"
#include "phone/testing/log_capture.h"
#include "phone/testing/scratch_folder.h"
#include "phone/user/window_manager.h"

namespace phone {
namespace {

namespace fs = std::filesystem;

using testing::ClockAlarm;

// A phone whose clock stands on Friday 2026-12-18, 09:00, driven by key scripts as people
// drive it.
struct ClockPhone {
    explicit ClockPhone(Config config = {}) : phone_(config), log_(phone_.kernel()), screen_(phone_) {
        phone_.add_program(testing::front_program());
    }

    Registry &registry() { return phone_.kernel().registry(); }
    void put(const ClockAlarm &a) { testing::put_alarm(registry(), a); }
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
        return format_date_time(t, DateTimeText::Seconds);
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
        const char *snooze;  // its arguments: the alarm's time, the rings nobody answered, when it is due
    };
    for (const Case &c : {Case{"soft2", "2026-12-18 09:20:00", "snooze 0 09:10 0 2026-12-18T09:20:00"},
                          Case{"back", "2026-12-18 09:20:00", "snooze 0 09:10 0 2026-12-18T09:20:00"},
                          Case{"wait:300000", "2026-12-18 09:25:00", "snooze 0 09:10 1 2026-12-18T09:25:00"}}) {
        SCOPED_TRACE(c.answer);
        ClockPhone p;
        p.put({0, 1, 9 * 60 + 10, 0x10, u"Coffee"});  // Fridays, 09:10
        p.schedule();
        p.play("at:\"2026-12-18 09:10\"");
        ASSERT_NE(p.ring_window(), nullptr);
        // While it rings, the store keeps it as the snooze five unanswered minutes make.
        EXPECT_EQ(p.pending(), (std::vector<std::string>{"snooze 0 09:10 1 2026-12-18T09:25:00", "alarm 0"}));
        p.play(c.answer);
        EXPECT_EQ(p.ring_window(), nullptr) << "answered";
        auto snooze = p.log_.of("snooze");
        ASSERT_EQ(snooze.size(), 1u);
        EXPECT_EQ(snooze[0].num("slot"), 0);
        EXPECT_EQ(snooze[0].str("until"), c.until);
        EXPECT_EQ(p.pending(), (std::vector<std::string>{c.snooze, "alarm 0"})) << "the kept ring, moved";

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

// The clocknot that the editor's Done starts keeps a snooze only while its alarm stays on at
// the time it rang for.
TEST(RingingDone, KeepsASnoozeWhoseAlarmStaysOnAtItsTime) {
    struct Case {
        const char *what;
        ClockAlarm saved;   // what the Done leaves in the key
        const char *fault;  // or the key cannot be opened: it is gone for clocknot
        bool kept;
    };
    const Case cases[] = {
        {"nothing changed", {0, 1, 9 * 60 + 10, 0x7F, u"Coffee"}, nullptr, true},
        {"other days, same time", {0, 1, 9 * 60 + 10, 0x01, u"Tea"}, nullptr, true},
        {"switched off", {0, 0, 9 * 60 + 10, 0x7F, u"Coffee"}, nullptr, false},
        {"another time", {0, 1, 9 * 60 + 11, 0x7F, u"Coffee"}, nullptr, false},
        {"its key gone",
         {0, 1, 9 * 60 + 10, 0x7F, u"Coffee"},
         "RegOpenKeyExW:HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Clock\\0",
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ClockPhone p;
        p.put({0, 1, 9 * 60 + 10, 0x7F, u"Coffee"});
        p.schedule();
        p.play("at:\"2026-12-18 09:10\" soft2 at:\"2026-12-18 09:13\"");
        p.put(c.saved);
        if (c.fault) p.phone_.kernel().set_fault(c.fault, true);
        p.play("start:clocknot");
        if (c.fault) p.phone_.kernel().set_fault(c.fault, false);
        std::vector<std::string> snoozes;
        for (const std::string &args : p.pending())
            if (args.starts_with("snooze")) snoozes.push_back(args);
        EXPECT_EQ(snoozes, c.kept ? std::vector<std::string>{"snooze 0 09:10 0 2026-12-18T09:20:00"}
                                  : std::vector<std::string>{});
        p.play("at:\"2026-12-18 09:21\"");
        EXPECT_EQ(p.rings().size(), c.kept ? 2u : 1u);
    }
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
    // The last line is only for an alarm that rings late.
    for (const Case &c : {Case{"en_US", u"Alarm", {u"Wake up", u"9:10 AM", u"Fri, December 18, 2026", u""}},
                          Case{"de_DE", u"Wecker", {u"Wake up", u"09:10", u"Fr., 18. Dezember 2026", u""}}}) {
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
    // Each in place of the ring it kept, not beside it.
    std::vector<std::string> snoozes;
    for (const std::string &args : pending())
        if (args.starts_with("snooze")) snoozes.push_back(args);
    EXPECT_EQ(snoozes, (std::vector<std::string>{"snooze 0 09:10 0 2026-12-18T09:20:00",
                                                 "snooze 1 09:10 0 2026-12-18T09:20:00"}));
}

TEST_F(Ringing, OneBackPressSnoozesOnlyTheFirstOfTwoAlarmsAtOneMinute) {
    put({0, 1, 9 * 60 + 10, 0x10, u"First"});
    put({1, 1, 9 * 60 + 10, 0x10, u"Second"});
    schedule();
    play("at:\"2026-12-18 09:10\"");
    // The one waiting is kept too, not counted as unanswered before it has rung.
    EXPECT_EQ(pending(), (std::vector<std::string>{"snooze 0 09:10 1 2026-12-18T09:25:00", "alarm 0",
                                                   "snooze 1 09:10 0 2026-12-18T09:25:00", "alarm 1"}));
    play("back");
    ASSERT_EQ(log_.of("snooze").size(), 1u) << "the key's release answers nothing";
    EXPECT_EQ(log_.of("snooze")[0].num("slot"), 0);
    EXPECT_EQ(ring_texts().at(0), u"Second") << "the second rings on";
    EXPECT_EQ(rings().size(), 2u);
}

TEST_F(Ringing, AnAlarmNobodyAnswersRingsThreeTimesAndIsMissed) {
    put({0, 1, 9 * 60 + 10, 0x10, u"Coffee"});
    schedule();
    play("at:\"2026-12-18 12:00\"");
    EXPECT_EQ(rings(), (std::vector<std::string>{"2026-12-18 09:10:00 0 Coffee", "2026-12-18 09:25:00 0 Coffee",
                                                 "2026-12-18 09:40:00 0 Coffee"}));
    EXPECT_EQ(log_.of("snooze").size(), 2u);
    auto missed = log_.of("missed");
    ASSERT_EQ(missed.size(), 1u);
    EXPECT_EQ(local(missed[0]), "2026-12-18 09:45:00");
    EXPECT_EQ(missed[0].num("slot"), 0);
    EXPECT_EQ(missed[0].str("time"), "09:10");
    EXPECT_EQ(ring_window(), nullptr);
    EXPECT_EQ(pending(), std::vector<std::string>{"alarm 0"}) << "nothing left of it but next week's";
}

TEST_F(Ringing, ASnoozeStartsTheCountOfUnansweredRingsAgain) {
    put({0, 1, 9 * 60 + 10, 0x10, u"Coffee"});
    schedule();
    // Unanswered once, then snoozed by hand at 09:26: three more unanswered rings follow.
    play("at:\"2026-12-18 09:26\" soft2 at:\"2026-12-18 12:00\"");
    std::vector<std::string> times;
    for (const std::string &ring : rings()) times.push_back(ring.substr(11, 5));
    EXPECT_EQ(times, (std::vector<std::string>{"09:10", "09:25", "09:36", "09:51", "10:06"}));
    ASSERT_EQ(log_.of("missed").size(), 1u);
    EXPECT_EQ(local(log_.of("missed")[0]), "2026-12-18 10:11:00");
}

TEST_F(Ringing, AKeptRingAfterTheThirdUnansweredOneIsMissedWithoutRinging) {
    // What a phone killed while the third ring rang kept.
    put({2, 1, 7 * 60, 0x7F, u"Early"});
    play("start:clocknot:\"snooze 2 07:00 3 2026-12-18T07:45:00\"");
    EXPECT_EQ(ring_window(), nullptr);
    EXPECT_TRUE(rings().empty());
    ASSERT_EQ(log_.of("missed").size(), 1u);
    EXPECT_EQ(log_.of("missed")[0].num("slot"), 2);
    EXPECT_EQ(log_.of("missed")[0].str("time"), "07:00");
    EXPECT_TRUE(pending().empty());
}

// A ring that waits behind another has not rung yet: a phone killed while it waits rings it
// as often as one killed before it came due, so that the last of three is not taken as missed.
TEST(RingingKilled, ARingKilledWhileItWaitsIsNotCountedAsUnanswered) {
    testing::ScratchFolder folder("ring-waiting");
    const fs::path ringing = folder / "ringing", killed = folder / "killed";
    fs::create_directories(ringing);
    fs::create_directories(killed);
    Config config;
    config.memory = false;
    config.data_dir = ringing;
    {
        ClockPhone p(config);
        p.put({0, 1, 9 * 60, 0x7F, u"First"});
        p.put({1, 1, 9 * 60, 0x7F, u"Second"});
        // The first rings; the second's third ring in a row comes due behind it.
        p.play(
            "start:clocknot:\"snooze 0 09:00 0 2026-12-18T09:00:00\" "
            "start:clocknot:\"snooze 1 09:00 2 2026-12-18T09:00:00\"");
        ASSERT_EQ(p.rings().size(), 1u);
        EXPECT_EQ(p.pending(), (std::vector<std::string>{"snooze 0 09:00 1 2026-12-18T09:15:00",
                                                         "snooze 1 09:00 2 2026-12-18T09:15:00"}));
        // What a kill leaves: the files of the last idle.
        for (const char *file : {"registry.reg", "notifications.txt"}) fs::copy_file(ringing / file, killed / file);
    }
    config.data_dir = killed;
    config.minute = 20;
    ClockPhone p(config);
    p.play("start:home soft1");
    EXPECT_EQ(p.rings(), (std::vector<std::string>{"2026-12-18 09:20:00 0 First", "2026-12-18 09:20:00 1 Second"}));
    EXPECT_TRUE(p.log_.of("missed").empty());
    p.play("soft1");
}

// A phone that was off when its alarm came due rings it at boot, saying that it rings late.
TEST(RingingLate, AnAlarmThatRingsAtBootSaysItWasMissed) {
    struct Case {
        const char *locale;
        std::u16string missed;
    };
    for (const Case &c : {Case{"en_US", u"Missed at 7:00 AM"}, Case{"de_DE", u"Verpasst um 07:00"},
                          Case{"ja_JP", u"不在アラーム 7:00"}}) {
        SCOPED_TRACE(c.locale);
        testing::ScratchFolder folder("ring-late");
        Config config;
        config.memory = false;
        config.data_dir = folder.path();
        config.locale = c.locale;
        config.hour = 6;
        {
            ClockPhone p(config);
            p.put({0, 1, 7 * 60, 0x7F, u"Get up"});
            p.schedule();
            p.phone_.kernel().power_off();
        }
        config.hour = 8;
        ClockPhone p(config);
        p.play("start:home");
        ASSERT_NE(p.ring_window(), nullptr) << "rung at boot";
        EXPECT_EQ(p.ring_texts().at(3), c.missed);
        EXPECT_EQ(p.rings().size(), 1u);
        // Its snooze is no longer late: it rings on time.
        p.play("soft2 wait:600000");
        ASSERT_EQ(p.rings().size(), 2u);
        EXPECT_EQ(p.ring_texts().at(3), u"");
    }
}

TEST(RingingFailed, AScreenThatCannotBeMadeReschedulesAndKeepsTheAlarm) {
    for (const char *fault : {"CreateWindowExW:ClockRing", "RegisterClassW"}) {
        SCOPED_TRACE(fault);
        ClockPhone p;
        p.put({0, 1, 9 * 60 + 10, 0x10, u"Coffee"});  // Fridays
        p.schedule();
        p.phone_.kernel().set_fault(fault, true);
        p.play("at:\"2026-12-18 09:10\"");
        EXPECT_EQ(p.ring_window(), nullptr);
        auto failed = p.log_.of("ring-failed");
        ASSERT_EQ(failed.size(), 1u);
        EXPECT_EQ(failed[0].num("slot"), 0);
        EXPECT_EQ(failed[0].str("reason"), std::string(fault).substr(0, std::string(fault).find(':')) + " failed");
        EXPECT_TRUE(p.rings().empty());
        // Next Friday is scheduled, and this one is kept.
        EXPECT_EQ(p.pending(), (std::vector<std::string>{"snooze 0 09:10 1 2026-12-18T09:25:00", "alarm 0"}));
        EXPECT_EQ(format_date_time(p.phone_.kernel().notifications().list()[1].start, DateTimeText::Seconds),
                  "2026-12-25 09:10:00");
        // Once the screen can be made, it rings.
        p.phone_.kernel().set_fault(fault, false);
        p.play("at:\"2026-12-18 09:25\"");
        EXPECT_EQ(p.rings(), std::vector<std::string>{"2026-12-18 09:25:00 0 Coffee"});
    }
}

TEST_F(Ringing, AClocknotThatCannotStartWhenItsAlarmComesDueKeepsTheNotification) {
    put({0, 1, 9 * 60 + 10, 0x7F, u"Coffee"});
    schedule();
    std::uint32_t due = phone_.kernel().notifications().next_due()->handle;
    phone_.kernel().set_fault("start:clocknot", true);
    play("at:\"2026-12-18 09:12\"");
    EXPECT_EQ(log_.of("notification-fire").size(), 3u) << "at 09:10, and again each minute";
    const Notification *kept = phone_.kernel().notifications().find(due);
    ASSERT_NE(kept, nullptr) << "the store has it, with its handle";
    EXPECT_EQ(format_date_time(kept->start, DateTimeText::Seconds), "2026-12-18 09:13:00");
    EXPECT_EQ(to_utf8(kept->arguments), "alarm 0");
    phone_.kernel().set_fault("start:clocknot", false);
    play("at:\"2026-12-18 09:13\"");
    EXPECT_EQ(rings(), std::vector<std::string>{"2026-12-18 09:13:00 0 Coffee"});
    EXPECT_EQ(ring_texts().at(3), u"Missed at 9:10 AM");
}

// What a ring took from the store is gone from its file too, whatever else the ring changed.
TEST(RingingFile, ASnoozeThatFiredIsGoneFromTheFileAfterPowerOff) {
    struct Case {
        const char *what;
        std::uint8_t flags;
        const char *answer;
    };
    for (const Case &c :
         {Case{"rung and dismissed", 1, "soft1"}, Case{"its alarm switched off: nothing rings", 0, ""}}) {
        SCOPED_TRACE(c.what);
        testing::ScratchFolder folder("ring-file");
        Config config;
        config.memory = false;
        config.data_dir = folder.path();
        ClockPhone p(config);
        p.put({1, c.flags, 9 * 60 + 10, 0x7F, u"Coffee"});
        std::u16string app = u"clocknot", args = u"snooze 1";  // an older store's form
        CE_NOTIFICATION_TRIGGER t{};
        t.dwSize = sizeof t;
        t.dwType = CNT_TIME;
        t.lpszApplication = app.data();
        t.lpszArguments = args.data();
        t.stStartTime = t.stEndTime = SYSTEMTIME{2026, 12, 5, 18, 9, 20, 0, 0};
        ASSERT_NE(CeSetUserNotificationEx(nullptr, &t, nullptr), nullptr);
        p.phone_.run();
        const fs::path file = folder / "notifications.txt";
        ASSERT_NE(read_whole_file(file).value_or("").find("snooze 1"), std::string::npos);
        p.play("at:\"2026-12-18 09:20\" " + std::string(c.answer));
        EXPECT_EQ(p.rings().size(), c.flags ? 1u : 0u);
        p.phone_.kernel().power_off();
        std::string text = read_whole_file(file).value_or("");
        EXPECT_EQ(text.find("snooze"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace phone
