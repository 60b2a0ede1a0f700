// Every program of the phone's table, the editor included, run twice, one after the other
// and side by side: each process starts with its program's file-scope data as the image
// defines it, works, and leaves no kernel handle and no GDI object behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/main_window.h"
#include "phone/device/phone.h"
#include "phone/kernel/registry.h"
#include "phone/testing/log_capture.h"
#include "phone/user/window_manager.h"
#include "tools/alarms_program.h"

namespace {

using phone::Process;
using phone::testing::LogCapture;

struct ProgramCase {
    std::string program;
    std::u16string cmdline;         // the first process's; the second gets second_cmdline
    std::u16string second_cmdline;  //
    std::u16string window_class;    // its main window's, which a close request ends
    // The second process ends by itself: it hands over to the first (a program of one
    // instance) or has nothing to show.
    bool second_ends;
};

std::ostream &operator<<(std::ostream &os, const ProgramCase &c) { return os << c.program; }

class EveryProgram : public ::testing::TestWithParam<ProgramCase> {
protected:
    EveryProgram() {
        phone.add_program(alarms_program());
        // Three alarms that are on, so that clocknot has something to ring.
        for (char16_t slot = u'0'; slot <= u'2'; ++slot) {
            const std::u16string key = std::u16string(u"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Clock\\") + slot;
            phone::Registry &r = phone.kernel().registry();
            r.put(key, u"AlarmFlags", REG_BINARY, {1});
            r.put(key, u"AlarmTime", REG_BINARY, {0x1C, 0x02});  // 9:00 AM
            r.put(key, u"AlarmDays", REG_BINARY, {0x7F});
        }
    }

    Process *start(const std::u16string &cmdline) {
        Process *p = phone.launch(GetParam().program, cmdline);
        EXPECT_NE(p, nullptr) << GetParam().program << " did not start";
        return p;
    }
    HWND main_window(const Process *p) const {
        for (HWND h : phone.top_level()) {
            phone::Window *w = phone.window(h);
            if (w->pid == p->pid && phone.class_of(h) == GetParam().window_class) return h;
        }
        return nullptr;
    }
    // The phone's time as the home screen shows it ("9:03 AM").
    std::u16string clock_text() {
        SYSTEMTIME now{};
        phone.kernel().local_time(now);
        char text[16];
        std::snprintf(text, sizeof text, "%d:%02d %s", (now.wHour + 11) % 12 + 1, now.wMinute,
                      now.wHour < 12 ? "AM" : "PM");
        return std::u16string(text, text + std::char_traits<char>::length(text));
    }
    // The process runs its program: its main window is there and, for the home screen,
    // its clock shows the phone's time.
    void expect_working(const Process *p) {
        ASSERT_TRUE(p && p->running) << GetParam().program << " is not running";
        HWND main = main_window(p);
        ASSERT_NE(main, nullptr) << "pid " << p->pid << " has no window of its class";
        if (GetParam().program == "home") {
            phone::Window *w = phone.window(main);
            ASSERT_FALSE(w->children.empty());
            EXPECT_EQ(phone.text_of(w->children.front()), clock_text()) << "pid " << p->pid << "'s clock";
        }
    }
    // Asks the process to close, as the phone's power-off does, and checks its exit.
    void end(const Process *p) {
        ASSERT_NE(p, nullptr);
        if (p->running) {
            HWND main = main_window(p);
            ASSERT_NE(main, nullptr);
            PostMessageW(main, WM_CLOSE, 0, 0);
            phone.run();
        }
        EXPECT_FALSE(p->running) << GetParam().program << " did not end on a close request";
        expect_clean_exit(p);
    }
    void expect_clean_exit(const Process *p) {
        for (auto &e : log.of("exit"))
            if (e.num("pid") == p->pid) {
                EXPECT_EQ(e.num("gdi"), 0) << GetParam().program << " pid " << p->pid;
                EXPECT_EQ(e.num("handles"), 0) << GetParam().program << " pid " << p->pid;
                return;
            }
        ADD_FAILURE() << "no exit of pid " << p->pid;
    }

    phone::Phone phone;
    LogCapture log{phone.kernel()};
};

TEST_P(EveryProgram, RunsTwiceOneAfterTheOther) {
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run + 1));
        Process *p = start(GetParam().cmdline);
        ASSERT_NE(p, nullptr);
        expect_working(p);
        end(p);
        EXPECT_EQ(phone.exit_code(p), 0);
    }
}

TEST_P(EveryProgram, RunsTwiceSideBySide) {
    Process *first = start(GetParam().cmdline);
    ASSERT_NE(first, nullptr);
    expect_working(first);
    Process *second = start(GetParam().second_cmdline);
    ASSERT_NE(second, nullptr);
    if (GetParam().second_ends) {
        EXPECT_FALSE(second->running) << "the second process ended by itself";
        expect_clean_exit(second);
    } else {
        expect_working(second);
        end(second);
    }
    // The first runs on as it did, its clock too.
    phone.advance(3 * 60 * 1000);
    expect_working(first);
    end(first);
}

INSTANTIATE_TEST_SUITE_P(Table, EveryProgram,
                         ::testing::Values(ProgramCase{"alarms", u"", u"", MAIN_WINDOW_CLASS, true},
                                           ProgramCase{"home", u"", u"", u"ClockHome", false},
                                           // The second rings nothing: it schedules the alarms and ends.
                                           ProgramCase{"clocknot", u"alarm 1", u"", u"ClockRing", true},
                                           ProgramCase{"settings", u"", u"", u"MSSettings", true},
                                           ProgramCase{"tmail", u"-to someone@example.com", u"", u"tmail", false},
                                           ProgramCase{"iexplore", u"http://example.com/", u"", u"iexplore", false}),
                         [](const auto &info) { return info.param.program; });

}  // namespace
