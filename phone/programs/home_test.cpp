// The home screen: beneath everything, the time, the date and the next alarm, and the soft
// key that starts the alarm editor.
#include <gtest/gtest.h>
#include <notify.h>
#include <tpcshell.h>

#include "phone/device/phone.h"
#include "phone/kernel/locale.h"
#include "phone/kernel/registry.h"
#include "phone/testing/clock_keys.h"
#include "phone/testing/front_program.h"
#include "phone/testing/log_capture.h"
#include "phone/testing/message_sequence.h"
#include "phone/user/window_manager.h"

namespace phone {
namespace {

// A phone whose clock stands on Friday 2026-12-18, 09:00, at its home screen.
struct HomePhone {
    explicit HomePhone(Config config = {}) : phone_(config) {
        ProgramInfo editor = testing::front_program();
        editor.name = "alarms";  // a program in front in the editor's place
        phone_.add_program(editor);
        phone_.launch("home");
    }
    // An alarm that is on, `minutes` past midnight, on `days` (bit 0 Monday to bit 6 Sunday).
    void alarm(int slot, int minutes, std::uint8_t days, const std::u16string &text) {
        testing::put_alarm(phone_.kernel().registry(), {slot, 1, minutes, days, text.c_str()});
    }
    // The alarm's days are Saturday and Sunday.
    void weekend_alarm(int minutes) { alarm(1, minutes, 0x60, u"Lie in"); }
    // What the editor's Done does: clocknot, then WM_WININICHANGE to everyone.
    void schedule() {
        phone_.launch("clocknot");
        PostMessageW(HWND_BROADCAST, WM_WININICHANGE, 0, 0);
        phone_.run();
    }
    HWND home() const { return phone_.find_window(u"ClockHome"); }
    // Time, date, "Next alarm" or "No alarms", the next alarm's day and time, its description.
    std::vector<std::u16string> texts() const {
        std::vector<std::u16string> out;
        if (Window *w = phone_.window(home()))
            for (HWND c : w->children)
                if (phone_.class_of(c) == u"STATIC") out.push_back(phone_.text_of(c));
        return out;
    }
    // Home's minute timer is set.
    bool timing() {
        Window *w = phone_.window(home());
        if (!w) return false;
        for (const Timer &t : phone_.windows().queue(w->thread).timers)
            if (t.hwnd == home()) return true;
        return false;
    }

    Phone phone_;
};

class Home : public ::testing::Test, protected HomePhone {};

TEST_F(Home, ShowsTheTimeTheDateAndTheNextAlarmAsTheyChange) {
    EXPECT_EQ(phone_.class_of(phone_.foreground()), u"ClockHome");
    EXPECT_EQ(phone_.text_of(phone_.foreground()), u"Home");
    EXPECT_EQ(texts(), (std::vector<std::u16string>{u"9:00 AM", u"Friday, December 18, 2026", u"No alarms", u"", u""}));

    weekend_alarm(9 * 60 + 15);
    schedule();
    EXPECT_EQ(texts(), (std::vector<std::u16string>{u"9:00 AM", u"Friday, December 18, 2026", u"Next alarm",
                                                    u"Tomorrow 9:15 AM", u"Lie in"}));

    // A new minute, and a new day: its long date is too wide for one line.
    phone_.advance(60 * 1000);
    EXPECT_EQ(texts().at(0), u"9:01 AM");
    phone_.advance((15 * 60 + 14) * 60 * 1000);
    EXPECT_EQ(texts(), (std::vector<std::u16string>{u"12:15 AM", u"Sat, December 19, 2026", u"Next alarm",
                                                    u"Today 9:15 AM", u"Lie in"}));

    // After the ring, the next one.
    phone_.advance(9 * 60 * 60 * 1000);
    ASSERT_EQ(phone_.class_of(phone_.foreground()), u"ClockRing");
    phone_.press(VK_TSOFT1);
    EXPECT_EQ(phone_.class_of(phone_.foreground()), u"ClockHome");
    EXPECT_EQ(texts().at(3), u"Tomorrow 9:15 AM");

    // The locale changes: so does every text.
    phone_.kernel().locale().set_locale("de_DE");
    phone_.run();
    EXPECT_EQ(texts(), (std::vector<std::u16string>{u"09:15", u"Sa., 19. Dezember 2026", u"Nächster Wecker",
                                                    u"Morgen 09:15", u"Lie in"}));
}

TEST(HomeNextAlarm, SaysTodayTomorrowOrTheDayInThePhonesLanguage) {
    struct Case {
        const char *name;
        const char *locale;
        int minutes;
        std::uint8_t days;
        std::u16string next;
    };
    // On Friday at 09:00.
    for (const Case &c : {
             Case{"later_today", "en_US", 9 * 60 + 15, 0x10, u"Today 9:15 AM"},
             Case{"tomorrow", "en_US", 6 * 60 + 45, 0x20, u"Tomorrow 6:45 AM"},
             Case{"in_three_days", "en_US", 7 * 60, 0x01, u"Monday 7:00 AM"},
             Case{"in_six_days", "en_US", 7 * 60, 0x08, u"Thursday 7:00 AM"},
             // A week on, a weekday would read as today's: the date.
             Case{"a_week_on", "en_US", 8 * 60, 0x10, u"12/25/26 8:00 AM"},
             Case{"today_in_german", "de_DE", 9 * 60 + 15, 0x10, u"Heute 09:15"},
             Case{"tomorrow_in_japanese", "ja_JP", 6 * 60 + 45, 0x20, u"明日 6:45"},
             Case{"today_in_korean", "ko_KR", 21 * 60, 0x10, u"오늘 오후 9:00"},
         }) {
        SCOPED_TRACE(c.name);
        Config config;
        config.locale = c.locale;
        HomePhone p(config);
        p.alarm(0, c.minutes, c.days, u"Work");
        p.schedule();
        ASSERT_EQ(p.texts().size(), 5u);
        EXPECT_EQ(p.texts()[3], c.next);
        EXPECT_EQ(p.texts()[4], u"Work");
    }
}

TEST_F(Home, NamesTheAlarmThatRingsNextByItsDescriptionFittedToItsLine) {
    alarm(0, 7 * 60, 0x7F, u"Early");
    alarm(1, 9 * 60 + 30, 0x7F, u"Take the recycling bins out to the kerb before the lorry comes");
    alarm(2, 9 * 60 + 30, 0x7F, u"Later slot");
    schedule();
    EXPECT_EQ(texts().at(3), u"Today 9:30 AM");
    const std::u16string description = texts().at(4);
    ASSERT_FALSE(description.empty());
    EXPECT_EQ(description.back(), u'\u2026') << "one line, cut with an ellipsis";
    EXPECT_EQ(description.substr(0, 8), u"Take the") << "of two at one time, the lower slot's, which rings first";
    // After it rings, the next one: tomorrow's early alarm.
    phone_.advance(30 * 60 * 1000);
    phone_.press(VK_TSOFT1);
    phone_.press(VK_TSOFT1);
    EXPECT_EQ(phone_.class_of(phone_.foreground()), u"ClockHome");
    EXPECT_EQ(texts().at(3), u"Tomorrow 7:00 AM");
    EXPECT_EQ(texts().at(4), u"Early");
}

TEST_F(Home, ANewDescriptionOrTimeOfTheSameAlarmShowsWithinTheMinute) {
    alarm(0, 9 * 60 + 30, 0x7F, u"Stretch");
    schedule();
    EXPECT_EQ(texts().at(4), u"Stretch");
    // The editor's Done, within the same minute: the same alarm at the same time, a new text.
    alarm(0, 9 * 60 + 30, 0x7F, u"Walk the dog");
    schedule();
    EXPECT_EQ(texts().at(3), u"Today 9:30 AM");
    EXPECT_EQ(texts().at(4), u"Walk the dog");
    alarm(0, 9 * 60 + 45, 0x7F, u"Walk the dog");
    schedule();
    EXPECT_EQ(texts().at(3), u"Today 9:45 AM");
    EXPECT_EQ(texts().at(0), u"9:00 AM");
}

TEST_F(Home, TheClockTurnsAtTheMinuteNotAMinuteAfterItsLastRefresh) {
    // Refreshed at 09:00:30.
    phone_.advance(30 * 1000);
    PostMessageW(HWND_BROADCAST, WM_WININICHANGE, 0, 0);
    phone_.run();
    phone_.advance(30 * 1000 - 1);
    EXPECT_EQ(texts().at(0), u"9:00 AM");
    phone_.advance(1);
    EXPECT_EQ(texts().at(0), u"9:01 AM") << "at 09:01:00";
    phone_.advance(60 * 1000);
    EXPECT_EQ(texts().at(0), u"9:02 AM");
}

TEST_F(Home, AClockSetWhileItIsInFrontShowsAtOnceAndTurnsAtItsMinutes) {
    weekend_alarm(9 * 60 + 15);
    schedule();
    // Set to Saturday 07:30:20, as Settings > Date and Time does.
    SYSTEMTIME set{};
    set.wYear = 2026, set.wMonth = 12, set.wDay = 19, set.wHour = 7, set.wMinute = 30, set.wSecond = 20;
    ASSERT_TRUE(SetLocalTime(&set));
    phone_.run();
    EXPECT_EQ(texts().at(0), u"7:30 AM");
    EXPECT_EQ(texts().at(3), u"Today 9:15 AM");
    phone_.advance(40 * 1000);
    EXPECT_EQ(texts().at(0), u"7:31 AM") << "at the new clock's next minute";
}

TEST_F(Home, CoveredItSetsNoTimerAndShowsTheTimeWhenItComesBack) {
    EXPECT_TRUE(timing()) << "in front, its clock turns";
    phone_.press(VK_TSOFT1);
    ASSERT_EQ(phone_.class_of(phone_.foreground()), u"Front");
    EXPECT_FALSE(timing());
    // A week behind the editor, with a settings change on the way: no minute of it is timed.
    phone_.windows().journal().watch(home());
    phone_.advance(3ull * 24 * 60 * 60 * 1000);
    PostMessageW(HWND_BROADCAST, WM_WININICHANGE, 0, 0);
    phone_.run();
    EXPECT_FALSE(timing());
    phone_.advance(4ull * 24 * 60 * 60 * 1000);
    EXPECT_TRUE(testing::only(phone_.windows().journal().of(home()), {WM_TIMER}).empty());

    phone_.windows().post(phone_.foreground(), WM_CLOSE, 0, 0);
    phone_.run();
    ASSERT_EQ(phone_.class_of(phone_.foreground()), u"ClockHome");
    EXPECT_EQ(texts().at(0), u"9:00 AM");
    EXPECT_EQ(texts().at(1), u"Friday, December 25, 2026");
    EXPECT_TRUE(timing());
    phone_.advance(60 * 1000);
    EXPECT_EQ(texts().at(0), u"9:01 AM");
}

TEST_F(Home, AlarmsStartsTheEditorAndHomeComesBackWhenItEnds) {
    phone_.press(VK_TSOFT1);
    EXPECT_EQ(phone_.class_of(phone_.foreground()), u"Front");
    ASSERT_NE(phone_.process("alarms"), nullptr);
    phone_.windows().post(phone_.foreground(), WM_CLOSE, 0, 0);
    phone_.run();
    EXPECT_EQ(phone_.class_of(phone_.foreground()), u"ClockHome");
    phone_.press(VK_TSOFT1);
    EXPECT_EQ(phone_.class_of(phone_.foreground()), u"Front") << "and again";
}

}  // namespace
}  // namespace phone
