// The baton scheduler, virtual time, the step budget and ending processes from outside.
#include <gtest/gtest.h>

#include <notify.h>

#include <stdexcept>
#include <string>

#include "phone/device/phone.h"
#include "phone/kernel/notifications.h"
#include "phone/testing/log_capture.h"
#include "phone/testing/host_window.h"

namespace {

int g_order[16];
int g_order_n;
DWORD g_woke_at[4];

int SleeperMain(HINSTANCE, HINSTANCE, LPWSTR cmdline, int) {
    int ms = cmdline[0] == u'a' ? 300 : 100;
    g_order[g_order_n++] = ms;
    Sleep(static_cast<DWORD>(ms));
    g_woke_at[ms == 300 ? 0 : 1] = GetTickCount();
    g_order[g_order_n++] = -ms;
    return ms;
}

TEST(Kernel, SleepsRunOnTheVirtualClockInWakeUpOrder) {
    g_order_n = 0;
    phone::Phone phone;
    phone.add_program({"sleeper", &SleeperMain});
    phone.kernel().start("sleeper", u"a");
    phone.kernel().start("sleeper", u"b");
    phone.run();
    // FIFO start, then the shorter sleep wakes first; five virtual seconds cost nothing.
    EXPECT_EQ(std::vector<int>(g_order, g_order + g_order_n), (std::vector<int>{300, 100, -100, -300}));
    EXPECT_EQ(g_woke_at[0], 300u);
    EXPECT_EQ(g_woke_at[1], 100u);
    EXPECT_EQ(phone.exit_code(phone.process("sleeper")), 100);
}

std::string g_rethrown[2];

int CatcherMain(HINSTANCE, HINSTANCE, LPWSTR cmdline, int) {
    const int me = cmdline[0] == u'a' ? 0 : 1;
    try {
        try {
            throw std::runtime_error(me == 0 ? "a's" : "b's");
        } catch (...) {
            Sleep(me == 0 ? 100 : 300);
            throw;
        }
    } catch (const std::runtime_error &e) {
        g_rethrown[me] = e.what();
    }
    return 0;
}

TEST(Kernel, AThreadThatWaitsWhileItHandlesAnExceptionGoesOnWithItsOwn) {
    // a waits inside its handler, b throws and waits inside its own; a wakes first, while
    // b's exception is the one handled last on the OS thread.
    phone::Phone phone;
    phone.add_program({"catcher", &CatcherMain});
    phone.kernel().start("catcher", u"a");
    phone.kernel().start("catcher", u"b");
    phone.run();
    EXPECT_EQ(g_rethrown[0], "a's");
    EXPECT_EQ(g_rethrown[1], "b's");
}

int SpinnerMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    // Never waits: posts itself a message forever.
    MSG msg;
    PostMessageW(NULL, WM_USER, 0, 0);
    while (GetMessageW(&msg, NULL, 0, 0)) PostMessageW(NULL, WM_USER, 0, 0);
    return 0;
}

TEST(Kernel, RunOverTheStepBudgetFailsNamingTheThread) {
    phone::Config cfg;
    cfg.step_budget = 5000;
    phone::Phone phone(cfg);
    phone.add_program({"spinner", &SpinnerMain});
    phone.kernel().start("spinner", u"");
    try {
        phone.run();
        FAIL() << "the run should have failed";
    } catch (const std::runtime_error &e) {
        std::string what = e.what();
        EXPECT_NE(what.find("\"spinner\""), std::string::npos) << what;
        EXPECT_NE(what.find("5000 steps"), std::string::npos) << what;
    }
}

LRESULT CALLBACK StuckProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_USER + 1) {
        // Never answers: a message loop of its own that never waits.
        MSG msg;
        PostMessageW(NULL, WM_USER, 0, 0);
        while (GetMessageW(&msg, NULL, 0, 0)) PostMessageW(NULL, WM_USER, 0, 0);
        return 1;
    }
    return DefWindowProcW(h, m, w, l);
}

int StuckMain(HINSTANCE inst, HINSTANCE, LPWSTR, int) {
    phone::testing::create_host_window(
        inst, {.class_name = u"Stuck", .proc = StuckProc, .style = 0, .width = 1, .height = 1});
    return phone::testing::run_message_loop();
}

TEST(Kernel, SendFromTheDriverThatNeverReachesIdleThrowsNotIdle) {
    phone::Config cfg;
    cfg.step_budget = 5000;
    phone::Phone phone(cfg);
    phone.add_program({"stuck", &StuckMain});
    phone.launch("stuck");
    HWND stuck = FindWindowW(u"Stuck", NULL);
    ASSERT_NE(stuck, nullptr);
    try {
        SendMessageW(stuck, WM_USER + 1, 0, 0);
        FAIL() << "the send should have thrown";
    } catch (const phone::NotIdle &e) {
        std::string what = e.what();
        EXPECT_EQ(what, phone.kernel().last_failure());
        EXPECT_NE(what.find("\"stuck\""), std::string::npos) << what;
        EXPECT_NE(what.find("5000 steps"), std::string::npos) << what;
    }
}

// The threads the server and the client run on, and the one the server's procedure ran on.
DWORD g_server_thread, g_client_thread, g_echo_thread;

LRESULT CALLBACK EchoProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_USER + 1) {
        g_echo_thread = GetCurrentThreadId();
        return static_cast<LRESULT>(w * 2);
    }
    return DefWindowProcW(h, m, w, l);
}

int ServerMain(HINSTANCE inst, HINSTANCE, LPWSTR, int) {
    g_server_thread = GetCurrentThreadId();
    phone::testing::create_host_window(inst,
                                       {.class_name = u"Echo", .proc = EchoProc, .style = 0, .width = 1, .height = 1});
    phone::testing::run_message_loop();
    return 7;
}

int ClientMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    g_client_thread = GetCurrentThreadId();
    LRESULT r = SendMessageW(FindWindowW(u"Echo", NULL), WM_USER + 1, 20, 0);
    return r == 40 ? 0 : 1;
}

TEST(Kernel, SendToAnotherProgramRunsOnItsThreadAndPowerOffEndsIt) {
    phone::Phone phone;
    phone::testing::LogCapture log(phone.kernel());
    phone.add_program({"server", &ServerMain});
    phone.add_program({"client", &ClientMain});
    phone.launch("server");
    g_echo_thread = 0;
    EXPECT_EQ(phone.exit_code(phone.launch("client")), 0);
    // The answer came from the server's own thread, not the sender's.
    EXPECT_EQ(g_echo_thread, g_server_thread);
    EXPECT_NE(g_echo_thread, g_client_thread);
    phone::Process *server = phone.process("server");
    EXPECT_TRUE(server->running);
    // WM_CLOSE destroys the server's window, but it never quits: the phone ends it after
    // the grace period.
    phone.kernel().power_off(500);
    EXPECT_FALSE(server->running);
    EXPECT_EQ(log.of("exit").size(), 2u);
}

TEST(Kernel, SwitchingOffFiresNothingAndWaitsForNothingThatComesDue) {
    phone::Phone phone;
    phone::testing::LogCapture log(phone.kernel());
    phone.add_program({"server", &ServerMain});
    phone.launch("server");
    // Due a second after boot, within the grace the server is given to end.
    phone::Notification n;
    n.type = CNT_TIME;
    n.start = n.end = SYSTEMTIME{2026, 12, 0, 18, 9, 0, 1, 0};
    n.application = u"server";
    phone.kernel().notifications().set(0, n);
    phone.kernel().power_off(2000);
    EXPECT_FALSE(phone.process("server")->running);
    EXPECT_TRUE(log.of("notification-fire").empty());
    EXPECT_EQ(phone.kernel().notifications().list().size(), 1u) << "kept for the next boot";
}

}  // namespace

namespace {

DWORD g_slept_until;

int LongSleeperMain(HINSTANCE inst, HINSTANCE, LPWSTR, int) {
    phone::testing::create_host_window(inst, {.class_name = u"Sleeper", .style = 0, .width = 1, .height = 1});
    Sleep(100);
    g_slept_until = GetTickCount();
    return 0;
}

int PokerMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    Sleep(50);
    PostMessageW(FindWindowW(u"Sleeper", NULL), WM_USER, 0, 0);
    return 0;
}

TEST(Kernel, AMessageDoesNotCutASleepShort) {
    phone::Phone phone;
    phone.add_program({"sleeper", &LongSleeperMain});
    phone.add_program({"poker", &PokerMain});
    phone.kernel().start("sleeper", u"");
    phone.kernel().start("poker", u"");
    phone.run();
    EXPECT_EQ(g_slept_until, 100u);
}

TEST(Kernel, APhoneMadeWhileAnotherRunsGivesItBackWhenItGoes) {
    phone::Phone outer;
    {
        phone::Phone inner;
        EXPECT_EQ(&phone::kernel(), &inner.kernel());
    }
    EXPECT_EQ(&phone::kernel(), &outer.kernel());
}

// Exits with 1 when its mutex could be made, 0 when CreateMutexW failed.
int MutexMakerMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    HANDLE h = CreateMutexW(NULL, FALSE, NULL);
    if (!h) return 0;
    CloseHandle(h);
    return 1;
}

TEST(Kernel, AFaultStrikesEveryProgramOrTheOneItIsNamedFor) {
    const struct {
        const char *fault;
        int maker, other;  // each program's exit code: 0 when its call failed
    } cases[] = {
        {"CreateMutexW", 0, 0},
        {"CreateMutexW@maker", 0, 1},
        {"CreateMutexW@other", 1, 0},
        {"CreateMutexW@nobody", 1, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fault);
        phone::Phone phone;
        phone.add_program({"maker", &MutexMakerMain});
        phone.add_program({"other", &MutexMakerMain});
        phone.kernel().set_fault(c.fault, true);
        phone.launch("maker");
        phone.launch("other");
        EXPECT_EQ(phone.exit_code(phone.process("maker")), c.maker);
        EXPECT_EQ(phone.exit_code(phone.process("other")), c.other);
        // The phone's own calls, on no program's thread, see only the faults of every program.
        EXPECT_EQ(phone.kernel().faulted("CreateMutexW"), std::string(c.fault) == "CreateMutexW");
    }
}

}  // namespace
