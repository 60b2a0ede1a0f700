#include "phone/kernel/notifications.h"

#include <gtest/gtest.h>
#include <notify.h>
#include <tpcshell.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "phone/device/phone.h"
#include "phone/kernel/calendar.h"
#include "phone/kernel/data_folder.h"
#include "phone/kernel/kernel.h"
#include "phone/kernel/reg_file.h"
#include "phone/kernel/registry.h"
#include "phone/testing/log_capture.h"
#include "phone/testing/scratch_folder.h"

namespace phone {
namespace {

namespace fs = std::filesystem;

SYSTEMTIME at(int y, int mo, int d, int h, int mi) {
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(y);
    t.wMonth = static_cast<WORD>(mo);
    t.wDay = static_cast<WORD>(d);
    t.wHour = static_cast<WORD>(h);
    t.wMinute = static_cast<WORD>(mi);
    return t;
}

struct Trigger {
    std::u16string application = u"clocknot";
    std::u16string arguments = u"alarm 0";
    CE_NOTIFICATION_TRIGGER t{};
    explicit Trigger(SYSTEMTIME when, DWORD type = CNT_TIME) {
        t.dwSize = sizeof t;
        t.dwType = type;
        t.lpszApplication = application.data();
        t.lpszArguments = arguments.data();
        t.stStartTime = when;
        t.stEndTime = when;
    }
};

std::uint32_t value_of(HANDLE h) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(h)); }
HANDLE handle_of(std::uint32_t v) { return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(v)); }

TEST(NotificationStore, HoldsWhatIsScheduledUntilItIsCleared) {
    Phone phone;
    testing::LogCapture log(phone.kernel());
    Trigger first(at(2026, 12, 21, 7, 30)), second(at(2026, 12, 22, 7, 30));
    second.arguments = u"alarm 1";
    second.t.lpszArguments = second.arguments.data();
    HANDLE a = CeSetUserNotificationEx(nullptr, &first.t, nullptr);
    HANDLE b = CeSetUserNotificationEx(nullptr, &second.t, nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);

    auto list = phone.kernel().notifications().list();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].handle, value_of(a));
    EXPECT_EQ(format_date_time(list[0].start, DateTimeText::Seconds), "2026-12-21 07:30:00");
    EXPECT_EQ(list[0].start.wDayOfWeek, 1);  // a Monday
    EXPECT_EQ(list[0].application, u"clocknot");
    EXPECT_EQ(list[1].arguments, u"alarm 1");
    EXPECT_EQ(phone.kernel().notifications().handles(), (std::vector<std::uint32_t>{value_of(a), value_of(b)}));

    EXPECT_TRUE(CeClearUserNotification(a));
    // A handle that is not in the store is refused, as on the device.
    EXPECT_FALSE(CeClearUserNotification(a));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
    EXPECT_FALSE(CeClearUserNotification(handle_of(0x7777)));
    EXPECT_EQ(CeSetUserNotificationEx(a, &first.t, nullptr), nullptr);
    ASSERT_EQ(phone.kernel().notifications().list().size(), 1u);
    EXPECT_EQ(phone.kernel().notifications().list()[0].handle, value_of(b));
    EXPECT_EQ(phone.kernel().notifications().handles(), std::vector<std::uint32_t>{value_of(b)});

    auto adds = log.of("notification-add");
    ASSERT_EQ(adds.size(), 2u);
    EXPECT_EQ(adds[0].num("handle"), value_of(a));
    EXPECT_EQ(adds[0].str("time"), "2026-12-21 07:30:00");
    auto clears = log.of("notification-clear");
    ASSERT_EQ(clears.size(), 3u);
    EXPECT_EQ(clears[0].num("handle"), value_of(a));
    EXPECT_EQ(clears[0].str("ok"), "true");
    EXPECT_EQ(clears[1].str("ok"), "false");
}

TEST(NotificationStore, ChangingOneKeepsItsHandle) {
    Phone phone;
    Trigger t(at(2026, 12, 21, 7, 30));
    HANDLE h = CeSetUserNotificationEx(nullptr, &t.t, nullptr);
    t.t.stStartTime = at(2026, 12, 28, 6, 0);
    EXPECT_EQ(CeSetUserNotificationEx(h, &t.t, nullptr), h);
    ASSERT_EQ(phone.kernel().notifications().list().size(), 1u);
    EXPECT_EQ(format_date_time(phone.kernel().notifications().find(value_of(h))->start, DateTimeText::Seconds),
              "2026-12-28 06:00:00");
}

TEST(NotificationStore, RefusesTriggersThatCannotBeKept) {
    Phone phone;
    CE_USER_NOTIFICATION user{};
    struct Case {
        const char *what;
        void (*spoil)(CE_NOTIFICATION_TRIGGER &);
        bool with_user;
    } cases[] = {
        {"wrong size", [](CE_NOTIFICATION_TRIGGER &t) { t.dwSize = 12; }, false},
        {"no such date", [](CE_NOTIFICATION_TRIGGER &t) { t.stStartTime.wDay = 31, t.stStartTime.wMonth = 2; }, false},
        {"no such hour", [](CE_NOTIFICATION_TRIGGER &t) { t.stStartTime.wHour = 24; }, false},
        {"timed run without an application", [](CE_NOTIFICATION_TRIGGER &t) { t.lpszApplication = nullptr; }, false},
        {"period without a user notification", [](CE_NOTIFICATION_TRIGGER &t) { t.dwType = CNT_PERIOD; }, false},
        {"unknown type", [](CE_NOTIFICATION_TRIGGER &t) { t.dwType = 9; }, true},
        // SYSTEMTIME goes on to 30827, but the store's years have four digits.
        {"past the year 9999", [](CE_NOTIFICATION_TRIGGER &t) { t.stStartTime.wYear = 10000; }, false},
        {"a period that ends past the year 9999",
         [](CE_NOTIFICATION_TRIGGER &t) { t.dwType = CNT_PERIOD, t.stEndTime.wYear = 10000; }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Trigger t(at(2026, 12, 21, 7, 30));
        c.spoil(t.t);
        SetLastError(0);
        EXPECT_EQ(CeSetUserNotificationEx(nullptr, &t.t, c.with_user ? &user : nullptr), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    EXPECT_EQ(CeSetUserNotificationEx(nullptr, nullptr, nullptr), nullptr);
    EXPECT_TRUE(phone.kernel().notifications().list().empty());
}

TEST(NotificationStore, EnumerationGivesEveryHandleAndEachNotificationInOneBuffer) {
    Phone phone;
    Trigger plain(at(2026, 12, 21, 7, 30));
    Trigger with_user(at(2026, 12, 22, 8, 15));
    with_user.arguments = u"snooze 2";
    with_user.t.lpszArguments = with_user.arguments.data();
    CE_USER_NOTIFICATION user{};
    std::u16string title = u"Wake up";
    user.pwszDialogTitle = title.data();
    user.ActionFlags = 5;
    std::uint32_t first = value_of(CeSetUserNotificationEx(nullptr, &plain.t, nullptr));
    std::uint32_t second = value_of(CeSetUserNotificationEx(nullptr, &with_user.t, &user));

    DWORD count = 0;
    EXPECT_FALSE(CeGetUserNotificationHandles(nullptr, 0, &count));
    EXPECT_EQ(count, 2u);
    HANDLE handles[2] = {};
    EXPECT_FALSE(CeGetUserNotificationHandles(handles, 1, &count)) << "too small for both";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(handles[0], nullptr) << "nothing written into a buffer too small";
    ASSERT_TRUE(CeGetUserNotificationHandles(handles, 2, &count));
    EXPECT_EQ(value_of(handles[0]), first);
    EXPECT_EQ(value_of(handles[1]), second);

    struct Case {
        std::uint32_t handle;
        const char16_t *arguments;
        const char16_t *title;  // null: no user notification
        const char *start;
    };
    for (const Case &c : {Case{first, u"alarm 0", nullptr, "2026-12-21 07:30:00"},
                          Case{second, u"snooze 2", u"Wake up", "2026-12-22 08:15:00"}}) {
        SCOPED_TRACE(c.start);
        DWORD needed = 0;
        EXPECT_FALSE(CeGetUserNotification(handle_of(c.handle), 0, &needed, nullptr));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
        ASSERT_GT(needed, sizeof(CE_NOTIFICATION_INFO_HEADER) + sizeof(CE_NOTIFICATION_TRIGGER));
        std::vector<std::uint64_t> buffer(needed / 8 + 1);
        auto *bytes = reinterpret_cast<BYTE *>(buffer.data());
        EXPECT_FALSE(CeGetUserNotification(handle_of(c.handle), needed - 1, &needed, bytes));
        ASSERT_TRUE(CeGetUserNotification(handle_of(c.handle), needed, &needed, bytes));
        auto *header = reinterpret_cast<CE_NOTIFICATION_INFO_HEADER *>(bytes);
        EXPECT_EQ(value_of(header->hNotification), c.handle);
        EXPECT_EQ(header->dwStatus, 0u);
        // Everything it points at lies in the caller's buffer.
        auto inside = [&](const void *p) { return p >= bytes && p < bytes + needed; };
        ASSERT_TRUE(inside(header->pcent));
        EXPECT_EQ(header->pcent->dwSize, sizeof(CE_NOTIFICATION_TRIGGER));
        EXPECT_EQ(header->pcent->dwType, static_cast<DWORD>(CNT_TIME));
        EXPECT_TRUE(inside(header->pcent->lpszApplication));
        EXPECT_EQ(std::u16string(header->pcent->lpszApplication), u"clocknot");
        EXPECT_EQ(std::u16string(header->pcent->lpszArguments), c.arguments);
        EXPECT_EQ(format_date_time(header->pcent->stStartTime, DateTimeText::Seconds), c.start);
        if (!c.title) {
            EXPECT_EQ(header->pceun, nullptr);
        } else {
            ASSERT_TRUE(inside(header->pceun));
            EXPECT_EQ(header->pceun->ActionFlags, 5u);
            EXPECT_EQ(std::u16string(header->pceun->pwszDialogTitle), c.title);
        }
    }
    DWORD needed = 0;
    EXPECT_FALSE(CeGetUserNotification(handle_of(0x7777), 0, &needed, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(NotificationStore, ADueTimeNotificationLeavesTheStoreAndStartsItsApplication) {
    Phone phone;  // Friday 2026-12-18 09:00
    std::vector<std::u16string> started;
    static std::vector<std::u16string> *seen;
    seen = &started;
    phone.add_program({"probe", [](HINSTANCE, HINSTANCE, LPWSTR cmdline, int) {
                           seen->push_back(cmdline);
                           return 0;
                       }});
    testing::LogCapture log(phone.kernel());
    Trigger due(at(2026, 12, 18, 9, 30));
    due.application = u"probe";
    due.arguments = u"alarm 1";
    due.t.lpszApplication = due.application.data();
    due.t.lpszArguments = due.arguments.data();
    std::uint32_t handle = value_of(CeSetUserNotificationEx(nullptr, &due.t, nullptr));
    Trigger event(at(2026, 12, 18, 9, 0), CNT_EVENT);
    CeSetUserNotificationEx(nullptr, &event.t, nullptr);

    phone.run();
    EXPECT_TRUE(started.empty()) << "running to idle does not move the clock to a notification";
    phone.advance(29 * 60 * 1000 + 59 * 1000);
    EXPECT_TRUE(started.empty()) << "a second early";
    phone.advance(1000);
    EXPECT_EQ(started, std::vector<std::u16string>{u"alarm 1"});
    EXPECT_EQ(phone.kernel().notifications().find(handle), nullptr);
    EXPECT_EQ(phone.kernel().notifications().list().size(), 1u) << "an event notification does not fire by time";

    auto fire = log.of("notification-fire");
    ASSERT_EQ(fire.size(), 1u);
    EXPECT_EQ(fire[0].num("handle"), handle);
    EXPECT_EQ(fire[0].str("application"), "probe");
    EXPECT_EQ(fire[0].str("arguments"), "alarm 1");
    EXPECT_EQ(fire[0].str("time"), "2026-12-18 09:30:00");
    EXPECT_EQ(fire[0].t, 30u * 60 * 1000);
    // Fired, then the program's start, and nothing cleared it: it just left the store.
    const auto &all = log.all();
    auto at_fire = std::find_if(all.begin(), all.end(), [](auto &e) { return e.event == "notification-fire"; });
    ASSERT_NE(at_fire + 1, all.end());
    EXPECT_EQ(at_fire[1].event, "start");
    EXPECT_EQ(at_fire[1].str("cmdline"), "alarm 1");
    EXPECT_TRUE(log.of("notification-clear").empty());

    phone.advance(7 * 24 * 3600 * 1000ull);
    EXPECT_EQ(started.size(), 1u) << "once";
}

class NotificationFile : public ::testing::Test {
protected:
    void SetUp() override {
        config_.memory = false;
        config_.data_dir = dir_;
    }
    phone::testing::ScratchFolder scratch_{"notify"};
    const fs::path dir_ = scratch_ / "data";  // made by the phone that boots on it
    Config config_;
};

TEST_F(NotificationFile, StoreOutlivesTheBootAndNeverGivesAHandleTwice) {
    std::uint32_t kept, cleared;
    {
        Phone phone(config_);
        Trigger t(at(2026, 12, 21, 7, 30));
        CE_USER_NOTIFICATION user{};
        std::u16string title = u"Alarm \"one\"";
        user.pwszDialogTitle = title.data();
        user.ActionFlags = 3;
        kept = value_of(CeSetUserNotificationEx(nullptr, &t.t, &user));
        cleared = value_of(CeSetUserNotificationEx(nullptr, &t.t, nullptr));
        CeClearUserNotification(handle_of(cleared));
    }
    Phone phone(config_);
    auto list = phone.kernel().notifications().list();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].handle, kept);
    EXPECT_EQ(list[0].title, u"Alarm \"one\"");
    EXPECT_EQ(list[0].action_flags, 3u);
    EXPECT_EQ(format_date_time(list[0].start, DateTimeText::Seconds), "2026-12-21 07:30:00");
    Trigger t(at(2026, 12, 22, 7, 30));
    std::uint32_t next = value_of(CeSetUserNotificationEx(nullptr, &t.t, nullptr));
    EXPECT_GT(next, cleared);
}

TEST_F(NotificationFile, WhatPassedWhileThePhoneWasOffFiresAtBootInTimeOrder) {
    std::uint32_t later, earlier;
    {
        Phone phone(config_);
        Trigger t(at(2026, 12, 18, 9, 30));
        later = value_of(CeSetUserNotificationEx(nullptr, &t.t, nullptr));
        Trigger u(at(2026, 12, 18, 9, 10));
        earlier = value_of(CeSetUserNotificationEx(nullptr, &u.t, nullptr));
        Trigger v(at(2026, 12, 19, 9, 0));
        CeSetUserNotificationEx(nullptr, &v.t, nullptr);
    }
    config_.hour = 11;
    Phone phone(config_);
    testing::LogCapture log(phone.kernel());
    phone.add_program({"clocknot", [](HINSTANCE, HINSTANCE, LPWSTR, int) { return 0; }});
    phone.run();
    auto fire = log.of("notification-fire");
    ASSERT_EQ(fire.size(), 2u);
    EXPECT_EQ(fire[0].num("handle"), earlier);
    EXPECT_EQ(fire[1].num("handle"), later);
    EXPECT_EQ(fire[0].t, 0u);
    EXPECT_EQ(phone.kernel().notifications().list().size(), 1u) << "tomorrow's waits";
}

// What leaves the store leaves its file at the next commit: a notification that fired, and
// what was cleared in a run whose last call to the store failed (a clear of a handle that
// is not there).
TEST_F(NotificationFile, WhatLeavesTheStoreLeavesItsFileAtTheNextCommit) {
    std::uint32_t fired, cleared, kept;
    {
        Phone phone(config_);
        Trigger due(at(2026, 12, 18, 9, 30)), later(at(2026, 12, 19, 7, 0));
        fired = value_of(CeSetUserNotificationEx(nullptr, &due.t, nullptr));
        cleared = value_of(CeSetUserNotificationEx(nullptr, &later.t, nullptr));
        kept = value_of(CeSetUserNotificationEx(nullptr, &later.t, nullptr));
    }
    auto stored = [&](std::uint32_t handle) {
        char line[16];
        std::snprintf(line, sizeof line, "[%08x]", unsigned(handle));
        return read_whole_file(dir_ / "notifications.txt").value().find(line) != std::string::npos;
    };
    ASSERT_TRUE(stored(fired) && stored(cleared) && stored(kept));
    config_.hour = 10;
    Phone phone(config_);
    phone.add_program({"clocknot", [](HINSTANCE, HINSTANCE, LPWSTR, int) { return 0; }});
    phone.run();
    EXPECT_FALSE(stored(fired));
    EXPECT_TRUE(CeClearUserNotification(handle_of(cleared)));
    EXPECT_FALSE(CeClearUserNotification(handle_of(0x7777)));
    phone.run();
    EXPECT_FALSE(stored(cleared));
    EXPECT_TRUE(stored(kept));
}

// A run on virtual time went on to Saturday, rang Saturday's alarm and so scheduled the
// next one a week on; a phone booted on the real Friday after it had its clock set back.
// The Clock reschedules, as on the device, so Saturday's alarm is there again. A boot at
// or after the time the phone last knew reschedules nothing.
TEST_F(NotificationFile, APhoneBootedBeforeTheTimeItLastKnewHasTheClockReschedule) {
    const std::u16string weekend = u"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Clock\\1";
    auto first_due = [](Phone &phone) {
        const Notification *n = phone.kernel().notifications().next_due();
        return n ? format_date_time(n->start, DateTimeText::Seconds) : "none";
    };
    {
        Phone phone(config_);
        Registry &reg = phone.kernel().registry();
        reg.put(weekend, u"AlarmFlags", REG_BINARY, {1});
        reg.put(weekend, u"AlarmTime", REG_BINARY, {0x3a, 0x02});  // 09:30
        reg.put(weekend, u"AlarmDays", REG_BINARY, {0x60});        // Saturday and Sunday
        phone.launch("clocknot");
        ASSERT_EQ(first_due(phone), "2026-12-19 09:30:00");
        phone.advance((24 * 60 + 31) * 60'000ull);  // to Saturday 09:31: it rings
        ASSERT_NE(phone.find_window(u"ClockRing"), nullptr);
        phone.press(VK_TSOFT1);  // Dismiss
        ASSERT_EQ(first_due(phone), "2026-12-20 09:30:00");
    }
    {
        Phone phone(config_);  // Friday 09:00 again
        testing::LogCapture log(phone.kernel());
        phone.run();
        auto set_back = log.of("clock-set-back");
        ASSERT_EQ(set_back.size(), 1u);
        EXPECT_EQ(set_back[0].str("last").substr(0, 16), "2026-12-19 09:31");
        EXPECT_EQ(set_back[0].str("time"), "2026-12-18 09:00:00");
        auto start = log.of("start");
        ASSERT_EQ(start.size(), 1u);
        EXPECT_EQ(start[0].str("program"), "clocknot");
        EXPECT_EQ(start[0].str("cmdline"), "");
        EXPECT_EQ(first_due(phone), "2026-12-19 09:30:00") << "Saturday's alarm is back";
    }
    Phone phone(config_);
    testing::LogCapture log(phone.kernel());
    phone.run();
    EXPECT_TRUE(log.of("clock-set-back").empty());
    EXPECT_TRUE(log.of("start").empty());
}

// Whatever a program schedules, the next boot reads back: the last second of 9999, and a
// time notification whose end (which it does not use) is no time at all.
TEST_F(NotificationFile, WhatCanBeScheduledIsReadBackAtTheNextBoot) {
    {
        Phone phone(config_);
        SYSTEMTIME last = at(9999, 12, 31, 23, 59);
        last.wSecond = 59;
        Trigger latest(last);
        EXPECT_NE(CeSetUserNotificationEx(nullptr, &latest.t, nullptr), nullptr);
        Trigger endless(at(2026, 12, 21, 7, 30));
        endless.t.stEndTime = SYSTEMTIME{};
        EXPECT_NE(CeSetUserNotificationEx(nullptr, &endless.t, nullptr), nullptr);
    }
    Phone phone(config_);
    auto list = phone.kernel().notifications().list();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(format_date_time(list[0].start, DateTimeText::Seconds), "9999-12-31 23:59:59");
    EXPECT_EQ(format_date_time(list[1].start, DateTimeText::Seconds), "2026-12-21 07:30:00");
}

TEST_F(NotificationFile, BadStoreStopsThePhoneAndIsLeftAsItWas) {
    const std::string head = "Velun Phone Notifications 1\nnext=00000003\n\n";
    const std::string one =
        "type=time\nstart=2026-12-21 07:30:00\nend=2026-12-21 07:30:00\n"
        "application=\"clocknot\"\narguments=\"alarm 0\"\n";
    struct Case {
        const char *what;
        std::string file;
        int line;
        const char *reason;
    } cases[] = {
        {"no such date", head + "[00000001]\ntype=time\nstart=2026-02-30 07:30:00\n", 6, "date and time"},
        {"a handle listed twice", head + "[00000001]\n" + one + "\n[00000001]\n" + one, 11, "listed twice"},
        {"next= not above every handle", head + "[00000001]\n" + one + "\n[00000003]\n" + one, 2, "next="},
        {"a handle of nine hex digits", head + "[000000001]\n" + one, 4, "8 hex digits"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directories(dir_);
        std::ofstream(dir_ / "notifications.txt", std::ios::binary) << c.file;
        try {
            Phone phone(config_);
            ADD_FAILURE() << "the phone booted";
        } catch (const BootError &e) {
            EXPECT_EQ(e.exit_code, 2);
            std::string what = e.what();
            EXPECT_NE(what.find("notifications.txt:" + std::to_string(c.line) + ": "), std::string::npos) << what;
            EXPECT_NE(what.find(c.reason), std::string::npos) << what;
        }
        EXPECT_EQ(read_whole_file(dir_ / "notifications.txt"), c.file);
    }
}

// A store cut short at whatever byte is refused with its line and left as it was: a record
// needs no fields, so without the end line a cut after a whole record would boot to fewer
// alarms. Only the whole file boots, to exactly what it held.
TEST_F(NotificationFile, AStoreCutAtAnyByteIsRefusedAndTheWholeOneBootsToWhatItHeld) {
    std::vector<Notification> held;
    std::uint32_t next;
    {
        Phone phone(config_);
        Kernel &kernel = phone.kernel();
        for (int day = 19; day < 22; ++day) {
            Notification n;
            n.type = CNT_TIME;
            n.start = n.end = at(2026, 12, day, 7, 30);
            n.application = u"clocknot";
            n.arguments = u"alarm " + std::u16string(1, char16_t(u'0' + day - 19));
            if (day == 20) n.user = true, n.title = u"Wake \"up\"", n.max_sound = 3;
            kernel.notifications().set(0, n);
        }
        kernel.notifications().clear(1);
        kernel.run_until_idle();
        held = kernel.notifications().list();
        next = kernel.notifications().set(0, {}) + 1;
        kernel.notifications().clear(next - 1);
        kernel.run_until_idle();
    }
    const std::string whole = read_whole_file(dir_ / "notifications.txt").value();
    ASSERT_TRUE(whole.ends_with("\nend 2\n")) << whole;
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes");
        const std::string part = whole.substr(0, cut);
        std::ofstream(dir_ / "notifications.txt", std::ios::binary) << part;
        try {
            Phone phone(config_);
            Kernel &kernel = phone.kernel();
            ADD_FAILURE() << "booted with " << kernel.notifications().list().size() << " notifications";
        } catch (const BootError &e) {
            EXPECT_EQ(e.exit_code, 2);
            // The line that was cut, or the end line that a cut at a line break took.
            const int line = static_cast<int>(std::count(part.begin(), part.end(), '\n')) + 1;
            EXPECT_NE(std::string(e.what()).find("notifications.txt:" + std::to_string(line) + ": "), std::string::npos)
                << e.what();
        }
        EXPECT_EQ(read_whole_file(dir_ / "notifications.txt"), part) << "left as it was";
    }
    std::ofstream(dir_ / "notifications.txt", std::ios::binary) << whole;
    Phone phone(config_);
    Kernel &kernel = phone.kernel();
    const std::vector<Notification> booted = kernel.notifications().list();
    ASSERT_EQ(booted.size(), held.size());
    for (std::size_t i = 0; i < held.size(); ++i) {
        EXPECT_EQ(booted[i].handle, held[i].handle);
        EXPECT_EQ(format_date_time(booted[i].start, DateTimeText::Seconds),
                  format_date_time(held[i].start, DateTimeText::Seconds));
        EXPECT_EQ(booted[i].arguments, held[i].arguments);
        EXPECT_EQ(booted[i].user, held[i].user);
        EXPECT_EQ(booted[i].title, held[i].title);
        EXPECT_EQ(booted[i].max_sound, held[i].max_sound);
    }
    EXPECT_GE(kernel.notifications().set(0, {}), next) << "no handle given twice";
}

// What earlier phones wrote (version 1: no end line, no clock) is read as before, left as it
// is by a phone that changes nothing, and written as version 2 by the next commit.
TEST_F(NotificationFile, AFileOfTheFirstVersionIsReadAndWrittenAsTheSecondWhenItChanges) {
    const std::string v1 =
        "Velun Phone Notifications 1\nnext=00000005\n\n[00000004]\ntype=time\nstart=2026-12-21 07:30:00\n"
        "end=2026-12-21 07:30:00\napplication=\"clocknot\"\narguments=\"alarm 0\"";  // no final line break either
    fs::create_directories(dir_);
    std::ofstream(dir_ / "notifications.txt", std::ios::binary) << v1;
    {
        Phone phone(config_);
        ASSERT_EQ(phone.kernel().notifications().handles(), std::vector<std::uint32_t>{4});
        EXPECT_FALSE(phone.kernel().notifications().last_known_time());
        phone.run();
    }
    EXPECT_EQ(read_whole_file(dir_ / "notifications.txt"), v1);
    {
        Phone phone(config_);
        Trigger t(at(2026, 12, 22, 7, 30));
        EXPECT_EQ(value_of(CeSetUserNotificationEx(nullptr, &t.t, nullptr)), 5u);
        phone.run();
    }
    const std::string v2 = read_whole_file(dir_ / "notifications.txt").value();
    EXPECT_TRUE(v2.starts_with("Velun Phone Notifications 2\nnext=00000006\nclock=2026-12-18 09:00:00\n")) << v2;
    EXPECT_TRUE(v2.ends_with("\nend 2\n")) << v2;
    Phone phone(config_);
    EXPECT_EQ(phone.kernel().notifications().handles(), (std::vector<std::uint32_t>{4, 5}));
}

// A record needs no fields; one read without its type or its start (a person's edit) is
// written without them, never as a field the reader refuses ("type=0", "start=0000-00-00").
TEST(NotificationStoreFile, RecordsWithoutFieldsAreWrittenAsTheyWereRead) {
    const std::string file =
        "Velun Phone Notifications 2\nnext=00000004\n\n[00000001]\n\n[00000002]\ntype=time\n"
        "application=\"clocknot\"\n\n[00000003]\nstart=2026-12-20 07:30:00\n\nend 3\n";
    StoreFile read = parse_notification_store(file);
    const std::string written = format_notification_store(read.notifications, read.next, nullptr);
    EXPECT_EQ(written.find("type=0"), std::string::npos) << written;
    EXPECT_EQ(written.find("0000-00-00"), std::string::npos) << written;
    StoreFile back = parse_notification_store(written);
    EXPECT_EQ(back.notifications.size(), 3u);
    EXPECT_EQ(format_notification_store(back.notifications, back.next, nullptr), written);
}

TEST_F(NotificationFile, BadEndLinesNameTheirLine) {
    const std::string head = "Velun Phone Notifications 2\nnext=00000003\n\n";
    const std::string one =
        "[00000001]\ntype=time\nstart=2026-12-21 07:30:00\napplication=\"clocknot\"\narguments=\"alarm 0\"\n";
    struct Case {
        const char *what;
        std::string file;
        int line;
        const char *reason;
    } cases[] = {
        {"no end line", head + one, 9, "end line"},
        {"a count that is not the file's", head + one + "\nend 2\n", 10, "counts 2 notifications but the file has 1"},
        {"no count", head + one + "end\n", 9, "end N"},
        {"a count that is no number", head + one + "end one\n", 9, "end N"},
        {"text after the end line", head + one + "end 1\n\n[00000002]\n", 11, "after the end line"},
        {"no final line break", head + one + "end 1", 9, "middle of this line"},
        {"an end line in a version 1 file", "Velun Phone Notifications 1\n" + one + "end 1\n", 7, "field=value"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            parse_notification_store(c.file);
            ADD_FAILURE() << "read";
        } catch (const RegParseError &e) {
            EXPECT_EQ(e.line, c.line) << e.reason;
            EXPECT_NE(e.reason.find(c.reason), std::string::npos) << e.reason;
        }
    }
    EXPECT_EQ(parse_notification_store(head + one + "\nend 1\n\n").notifications.size(), 1u)
        << "blank lines may follow";
}

}  // namespace
}  // namespace phone
