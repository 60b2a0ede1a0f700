// The home screen: beneath everything, the time, the date and the next alarm, and the soft
// key that starts the alarm editor.
#include <gtest/gtest.h>
#include <notify.h>
#include <tpcshell.h>

#include "phone/device/phone.h"
#include "phone/kernel/locale.h"
#include "phone/kernel/registry.h"
#include "phone/testing/byte_builder.h"
#include "phone/testing/front_program.h"
#include "phone/testing/log_capture.h"
#include "phone/user/window_manager.h"

namespace phone {
namespace {

// Friday 2026-12-18, 09:00.
class Home : public ::testing::Test {
protected:
    void SetUp() override {
        ProgramInfo editor = testing::front_program();
        editor.name = "alarms";  // a program in front in the editor's place
        phone_.add_program(editor);
        phone_.launch("home");
    }
    // The alarm's days are Saturday and Sunday.
    void weekend_alarm(int minutes) {
        auto path = std::u16string(u"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Clock\\1");
        Registry &r = phone_.kernel().registry();
        r.put(path, u"AlarmFlags", REG_BINARY, {1});
        r.put(path, u"AlarmTime", REG_BINARY,
              {static_cast<std::uint8_t>(minutes & 0xFF), static_cast<std::uint8_t>(minutes >> 8)});
        r.put(path, u"AlarmDays", REG_BINARY, {0x60});
        r.put(path, u"AlarmText", REG_SZ, testing::units(std::u16string(u"Lie in") + u'\0'));
    }
    // Time, date, "Next alarm" or "No alarms", and the next alarm's day and time.
    std::vector<std::u16string> texts() const {
        std::vector<std::u16string> out;
        if (Window *w = phone_.window(phone_.find_window(u"ClockHome")))
            for (HWND c : w->children)
                if (phone_.class_of(c) == u"STATIC") out.push_back(phone_.text_of(c));
        return out;
    }

    Phone phone_;
};

TEST_F(Home, ShowsTheTimeTheDateAndTheNextAlarmAsTheyChange) {
    EXPECT_EQ(phone_.class_of(phone_.foreground()), u"ClockHome");
    EXPECT_EQ(phone_.text_of(phone_.foreground()), u"Home");
    EXPECT_EQ(texts(), (std::vector<std::u16string>{u"9:00 AM", u"Friday, December 18, 2026", u"No alarms", u""}));

    // What the editor's Done does: clocknot, then WM_WININICHANGE to everyone.
    weekend_alarm(9 * 60 + 15);
    phone_.launch("clocknot");
    PostMessageW(HWND_BROADCAST, WM_WININICHANGE, 0, 0);
    phone_.run();
    EXPECT_EQ(texts(), (std::vector<std::u16string>{u"9:00 AM", u"Friday, December 18, 2026", u"Next alarm",
                                                    u"Saturday 9:15 AM"}));

    // A new minute, and a new day.
    phone_.advance(60 * 1000);
    EXPECT_EQ(texts().at(0), u"9:01 AM");
    phone_.advance((15 * 60 + 14) * 60 * 1000);
    EXPECT_EQ(texts().at(0), u"12:15 AM");
    EXPECT_EQ(texts().at(1), u"Saturday, December 19, 2026");

    // After the ring, the next one.
    phone_.advance(9 * 60 * 60 * 1000);
    ASSERT_EQ(phone_.class_of(phone_.foreground()), u"ClockRing");
    phone_.press(VK_TSOFT1);
    EXPECT_EQ(phone_.class_of(phone_.foreground()), u"ClockHome");
    EXPECT_EQ(texts().at(3), u"Sunday 9:15 AM");

    // The locale changes: so does every text.
    phone_.kernel().locale().set_locale("de_DE");
    phone_.run();
    EXPECT_EQ(texts(), (std::vector<std::u16string>{u"09:15", u"Samstag, 19. Dezember 2026", u"Nächster Wecker",
                                                    u"Sonntag 09:15"}));
}

TEST_F(Home, AlarmsStartsTheEditorAndHomeComesBackWhenItEnds) {
    phone_.press(VK_TSOFT1);
    EXPECT_EQ(phone_.class_of(phone_.foreground()), u"Front");
    ASSERT_NE(phone_.process("alarms"), nullptr);
    phone_.kernel().windows().post(phone_.foreground(), WM_CLOSE, 0, 0);
    phone_.run();
    EXPECT_EQ(phone_.class_of(phone_.foreground()), u"ClockHome");
    phone_.press(VK_TSOFT1);
    EXPECT_EQ(phone_.class_of(phone_.foreground()), u"Front") << "and again";
}

}  // namespace
}  // namespace phone
