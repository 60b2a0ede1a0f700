// The registry and the notification store are committed together when a run reaches
// idle: a phone killed at any moment leaves the state after some whole run.
#include "phone/kernel/persistent_state.h"

#include <gtest/gtest.h>
#include <notify.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "phone/device/phone.h"
#include "phone/kernel/data_folder.h"
#include "phone/kernel/notifications.h"
#include "phone/kernel/reg_file.h"
#include "phone/kernel/utf.h"
#include "phone/testing/commit_window.h"
#include "phone/testing/log_capture.h"

namespace phone {
namespace {

namespace fs = std::filesystem;

constexpr int slots = 3;
constexpr int per_slot = 7;  // an every-day alarm

std::u16string slot_key(int slot) { return u"Software\\Test\\Clock\\" + std::u16string(1, char16_t(u'0' + slot)); }

// When set, the session reads this file after closing its first key, into g_seen.
fs::path g_watch;
std::string g_seen;

// One save session as the editor and the Clock make it: each slot's key is written and
// closed in turn with the session's number, the notifications its Handles value lists
// are cleared, and new ones are scheduled and listed.
int SaveSessionMain(HINSTANCE, HINSTANCE, LPWSTR cmdline, int) {
    DWORD session = 0;
    for (const WCHAR *c = cmdline; *c; ++c) session = session * 10 + static_cast<DWORD>(*c - u'0');
    const std::vector<BYTE> filler(4000, static_cast<BYTE>(session));
    for (int slot = 0; slot < slots; ++slot) {
        HKEY key = nullptr;
        DWORD disposition = 0;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, slot_key(slot).c_str(), 0, nullptr, 0, 0, nullptr, &key, &disposition))
            return 1;
        RegSetValueExW(key, u"Session", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&session), sizeof session);
        RegSetValueExW(key, u"Filler", 0, REG_BINARY, filler.data(), static_cast<DWORD>(filler.size()));
        RegCloseKey(key);
        if (slot == 0 && !g_watch.empty()) g_seen = read_whole_file(g_watch).value_or("<none>");
    }
    for (int slot = 0; slot < slots; ++slot) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, slot_key(slot).c_str(), 0, 0, &key)) return 1;
        DWORD handles[per_slot] = {};
        DWORD size = sizeof handles;
        if (RegQueryValueExW(key, u"Handles", nullptr, nullptr, reinterpret_cast<BYTE *>(handles), &size) == 0)
            for (DWORD h : handles) CeClearUserNotification(reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(h)));
        std::u16string app = u"clocknot";
        std::u16string args = u"alarm " + std::u16string(1, char16_t(u'0' + slot));
        for (int day = 0; day < per_slot; ++day) {
            CE_NOTIFICATION_TRIGGER t{};
            t.dwSize = sizeof t;
            t.dwType = CNT_TIME;
            t.lpszApplication = app.data();
            t.lpszArguments = args.data();
            t.stStartTime = SYSTEMTIME{2026, 12, 0, WORD(19 + day), 7, 0, 0, 0};
            t.stEndTime = t.stStartTime;
            handles[day] =
                static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(CeSetUserNotificationEx(nullptr, &t, nullptr)));
        }
        RegSetValueExW(key, u"Handles", 0, REG_BINARY, reinterpret_cast<const BYTE *>(handles), sizeof handles);
        RegCloseKey(key);
    }
    return 0;
}

class PersistentStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) / ("velun-state-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        config_.memory = false;
        config_.data_dir = dir_;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The session whose state the folder holds, 0 for none; fails the test when the
    // state is no whole session's. Reads the files as the next phone's boot does.
    DWORD whole_session() {
        DataFolder folder(dir_, {"registry.reg", "notifications.txt"});
        RegTree tree;
        std::map<std::uint32_t, Notification> store;
        try {
            apply_reg(tree, parse_reg(read_whole_file(dir_ / "registry.reg").value_or(std::string(reg_header))));
            store = parse_notification_store(
                        read_whole_file(dir_ / "notifications.txt").value_or("Velun Phone Notifications 2\nend 0\n"))
                        .notifications;
        } catch (const RegParseError &e) {
            ADD_FAILURE() << "a file does not parse: " << e.what();
            return 0;
        }
        std::optional<DWORD> session;
        std::set<std::uint32_t> listed;
        for (int slot = 0; slot < slots; ++slot) {
            const RegKey *key = tree.find(u"HKEY_LOCAL_MACHINE\\" + slot_key(slot));
            const RegValue *s = key ? key->value(u"Session") : nullptr;
            DWORD mine = 0;
            if (s) {
                EXPECT_EQ(s->data.size(), 4u);
                mine = s->data[0] | s->data[1] << 8 | s->data[2] << 16 | DWORD(s->data[3]) << 24;
                const RegValue *handles = key->value(u"Handles");
                if (!handles || handles->data.size() != per_slot * 4) {
                    ADD_FAILURE() << "slot " << slot << " of session " << mine << " lists no handles";
                    return 0;
                }
                for (int i = 0; i < per_slot; ++i)
                    listed.insert(handles->data[4 * i] | handles->data[4 * i + 1] << 8 |
                                  handles->data[4 * i + 2] << 16 | std::uint32_t(handles->data[4 * i + 3]) << 24);
            }
            if (session && *session != mine) {
                ADD_FAILURE() << "slot " << slot << " is of session " << mine << ", the one before of " << *session;
                return 0;
            }
            session = mine;
        }
        std::set<std::uint32_t> stored;
        for (const auto &[handle, n] : store) stored.insert(handle);
        EXPECT_EQ(stored, listed) << "notifications that no slot lists, or listed ones that are gone";
        return *session;
    }

    fs::path dir_;
    Config config_;
};

TEST_F(PersistentStateTest, ARunIsCommittedWholeWhenItReachesIdle) {
    {
        Phone phone(config_);
        phone.add_program({"saver", &SaveSessionMain});
        phone.launch("saver", u"1");
        g_watch = dir_ / "registry.reg";
        phone.launch("saver", u"2");
        g_watch.clear();
        // Closing the first key wrote nothing: the file still held all of session 1.
        EXPECT_NE(g_seen.find("\"Session\"=dword:00000001"), std::string::npos) << g_seen.substr(0, 300);
        EXPECT_EQ(g_seen.find("\"Session\"=dword:00000002"), std::string::npos) << g_seen.substr(0, 300);
    }
    EXPECT_EQ(whole_session(), 2u);
}

TEST_F(PersistentStateTest, AFailedCommitWritesNothingAndIsTriedAgain) {
    {
        Phone phone(config_);
        testing::LogCapture log(phone.kernel());
        phone.add_program({"saver", &SaveSessionMain});
        phone.launch("saver", u"1");
        const auto store_before = read_whole_file(dir_ / "notifications.txt");
        phone.kernel().set_fault("registry-save", true);
        phone.launch("saver", u"2");
        // The store could be written, but alone it would list handles that no slot has.
        EXPECT_EQ(read_whole_file(dir_ / "notifications.txt"), store_before);
        EXPECT_EQ(log.of("registry-save-failed").size(), 1u);
        EXPECT_EQ(log.of("notification-save-failed").size(), 1u);
        phone.kernel().set_fault("registry-save", false);
        phone.run();
        EXPECT_NE(read_whole_file(dir_ / "notifications.txt"), store_before);
    }
    EXPECT_EQ(whole_session(), 2u);
}

// The store writes the phone's clock when it moved, but a folder that cannot take it loses
// nothing anyone changed: that failure is not told, and nothing is pending; a change of a
// notification that cannot be written is.
TEST_F(PersistentStateTest, TheClockAloneMakesNoFailedCommit) {
    Phone phone(config_);
    testing::LogCapture log(phone.kernel());
    phone.advance(5 * 60'000);
    EXPECT_NE(read_whole_file(dir_ / "notifications.txt").value_or(""), "");
    fs::remove_all(dir_);
    phone.advance(5 * 60'000);
    EXPECT_TRUE(log.of("notification-save-failed").empty());
    EXPECT_FALSE(phone.kernel().state().pending());

    Notification n;
    n.type = CNT_TIME;
    n.start = n.end = SYSTEMTIME{2026, 12, 0, 21, 7, 0, 0, 0};
    n.application = u"clocknot";
    phone.kernel().notifications().set(0, n);
    phone.run();
    EXPECT_EQ(log.of("notification-save-failed").size(), 1u);
    EXPECT_TRUE(phone.kernel().state().pending());
}

TEST_F(PersistentStateTest, FlushingAKeyCommitsTheWholeStateAtOnce) {
    Phone phone(config_);
    phone.add_program({"saver", &SaveSessionMain});
    phone.launch("saver", u"1");
    CE_NOTIFICATION_TRIGGER t{};
    std::u16string app = u"clocknot";
    t.dwSize = sizeof t;
    t.dwType = CNT_TIME;
    t.lpszApplication = app.data();
    t.stStartTime = t.stEndTime = SYSTEMTIME{2026, 12, 0, 30, 7, 0, 0, 0};
    HANDLE extra = CeSetUserNotificationEx(nullptr, &t, nullptr);
    ASSERT_NE(extra, nullptr);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, slot_key(0).c_str(), 0, 0, &key), ERROR_SUCCESS);
    DWORD session = 9;
    RegSetValueExW(key, u"Session", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&session), sizeof session);
    ASSERT_EQ(RegFlushKey(key), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_NE(read_whole_file(dir_ / "registry.reg").value_or("").find("dword:00000009"), std::string::npos);
    EXPECT_NE(read_whole_file(dir_ / "notifications.txt").value_or("").find("2026-12-30"), std::string::npos);
}

// A phone making save sessions one after another, killed at random moments until
// every window of a commit was hit: the next phone always finds one whole session.
// (This process boots no phone itself: a fork while a phone's thread holds a lock
// would leave the child waiting for it.)
TEST_F(PersistentStateTest, KilledPhoneLeavesTheStateOfAWholeRun) {
    // A fixed seed: run again, the test waits the same delays before its kills.
    std::mt19937 random(1);

    int hits[testing::commit_window_count] = {};
    int kills = 0;
    DWORD last_seen = 0;
    constexpr int wanted = 5, most_kills = 400;
    while (kills < most_kills &&
           (hits[testing::Outside] < wanted || hits[testing::Writing] < wanted || hits[testing::Renaming] < wanted)) {
        ASSERT_TRUE(testing::single_threaded())
            << "another thread runs; a fork now could leave the child waiting on its lock";
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child is a phone that saves again and again until it is killed; once
            // booted it says how long one session takes, in microseconds.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::close(ready[0]);
            Phone phone(config_);
            phone.add_program({"saver", &SaveSessionMain});
            for (DWORD session = last_seen + 1;; ++session) {
                auto start = std::chrono::steady_clock::now();
                phone.launch("saver", to_utf16(std::to_string(session)));
                if (session == last_seen + 1) {
                    auto us =
                        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
                    long long n = us.count();
                    if (::write(ready[1], &n, sizeof n) != sizeof n) ::_exit(1);
                }
            }
        }
        ::close(ready[1]);
        long long session_us = 0;
        bool told = ::read(ready[0], &session_us, sizeof session_us) == sizeof session_us;
        ::close(ready[0]);
        if (told) {
            std::uniform_int_distribution<long long> delay_us(0, 2 * session_us);
            std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(told && WIFSIGNALED(status)) << "the saving phone ended by itself";
        ++kills;
        ++hits[testing::commit_window_of(dir_)];

        DWORD session = whole_session();
        ASSERT_FALSE(HasFailure()) << "kill " << kills << " in the window "
                                   << testing::commit_window_names[testing::commit_window_of(dir_)];
        // The child said so after its first session, so that one at least is there.
        ASSERT_GT(session, last_seen) << "a committed session was lost";
        last_seen = session;
        for (const char *left : {"commit", "registry.reg.new", "notifications.txt.new"})
            ASSERT_FALSE(fs::exists(dir_ / left)) << left;
    }
    for (int w = 0; w < testing::commit_window_count; ++w) {
        RecordProperty(testing::commit_window_names[w], hits[w]);
        EXPECT_GE(hits[w], wanted) << testing::commit_window_names[w] << " after " << kills << " kills";
    }
    std::printf("%d kills, %u sessions:", kills, unsigned(last_seen));
    for (int w = 0; w < testing::commit_window_count; ++w)
        std::printf(" %d %s%s", hits[w], testing::commit_window_names[w],
                    w + 1 < testing::commit_window_count ? "," : "\n");
}

}  // namespace
}  // namespace phone
