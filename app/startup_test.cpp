// Start-up and the main window on the phone: one instance at a time, the hand-off to a
// running instance, the failures that end the program, and the main window's messages.
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "app/shared_resources.h"
#include "phone/device/phone.h"
#include "phone/testing/front_program.h"
#include "phone/testing/log_capture.h"
#include "phone/user/window_manager.h"
#include "res/resource.h"
#include "tools/alarms_program.h"
#include "phone/testing/host_window.h"

namespace {

using phone::testing::LogCapture;

// Stands for a running instance: holds the mutex and, when asked, shows a main window of
// the program's class with an owned popup over it.
int HolderMain(HINSTANCE inst, HINSTANCE, LPWSTR cmdline, int) {
    CreateMutexW(NULL, FALSE, SINGLE_INSTANCE_MUTEX);
    if (std::u16string(cmdline) == u"window") {
        HWND main = phone::testing::create_host_window(
            inst, {.class_name = MAIN_WINDOW_CLASS, .style = WS_VISIBLE, .title = u"main"});
        phone::testing::create_host_window(inst, {.class_name = u"HolderPopup",
                                                  .style = WS_VISIBLE,
                                                  .width = 50,
                                                  .height = 50,
                                                  .title = u"popup",
                                                  .owner = main});
    }
    return phone::testing::run_message_loop();
}

struct StartupTest : ::testing::Test {
    phone::Phone phone;
    LogCapture log{phone.kernel()};
    StartupTest() {
        phone.add_program(alarms_program());
        phone.add_program({"holder", &HolderMain});
        phone.add_program(phone::testing::front_program());  // another program whose window is in front
    }
    // Asks the running editor to close, as another program would.
    void close_editor(phone::Phone &on) {
        HWND main = on.find_window(MAIN_WINDOW_CLASS);
        ASSERT_NE(main, nullptr);
        PostMessageW(main, WM_CLOSE, 0, 0);
        on.run();
    }
    phone::testing::LoggedEvent exit_of(const phone::Process *p) {
        for (auto &e : log.of("exit"))
            if (e.num("pid") == p->pid) return e;
        ADD_FAILURE() << "no exit event for pid " << p->pid;
        return {};
    }
};

TEST_F(StartupTest, NormalRunEndsWithZeroAndReleasesEverything) {
    phone::Process *p = phone.launch("alarms", u"whatever the command line says");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->running) << "the alarm screen is open";
    close_editor(phone);
    EXPECT_EQ(phone.exit_code(p), 0);
    auto exit = exit_of(p);
    EXPECT_EQ(exit.num("gdi"), 0) << "fonts and device contexts are released before the end";
    EXPECT_EQ(exit.num("handles"), 0) << "the mutex is closed before the program ends";
    EXPECT_EQ(phone.windows_of(p->pid), 0u);
}

TEST_F(StartupTest, SecondStartBringsTheRunningInstanceWithItsOwnedWindowToTheFront) {
    phone.launch("holder", u"window");
    phone.launch("front");
    ASSERT_EQ(phone.text_of(phone.foreground()), u"front");

    phone::Process *second = phone.launch("alarms");
    EXPECT_EQ(phone.exit_code(second), 1);
    EXPECT_EQ(phone.text_of(phone.foreground()), u"popup");
    auto order = phone.top_level();
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(phone.text_of(order[0]), u"popup");
    EXPECT_EQ(phone.text_of(order[1]), u"main");
    EXPECT_EQ(exit_of(second).num("handles"), 0) << "the second instance closes its own mutex handle";
    EXPECT_EQ(phone.windows_of(second->pid), 0u);
}

TEST_F(StartupTest, SecondStartWithoutARunningWindowShowsNothing) {
    phone.launch("holder");
    phone.launch("front");
    HWND before = phone.foreground();
    phone::Process *second = phone.launch("alarms");
    EXPECT_EQ(phone.exit_code(second), 1);
    EXPECT_EQ(phone.foreground(), before);
}

TEST_F(StartupTest, FailuresBeforeTheMessageLoopEndWithOne) {
    // The class and window failures are reported as failures, not as a normal end.
    for (const char *fault : {"CreateMutexW", "RegisterClassW", "CreateWindowExW:Velun Alarms"}) {
        SCOPED_TRACE(fault);
        phone.kernel().set_fault(fault, true);
        phone::Process *p = phone.launch("alarms");
        EXPECT_EQ(phone.exit_code(p), 1);
        EXPECT_EQ(phone.windows_of(p->pid), 0u);
        EXPECT_EQ(exit_of(p).num("handles"), 0);
        EXPECT_EQ(exit_of(p).num("gdi"), 0);
        phone.kernel().set_fault(fault, false);
    }
}

// Runs MainWndProc on a window of its own class and reports what the messages did.
int ProbeMain(HINSTANCE inst, HINSTANCE, LPWSTR cmdline, int) {
    AppInstance = inst;
    WNDCLASS wc{};
    wc.lpfnWndProc = MainWndProc;
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = u"Probe";
    RegisterClassW(&wc);
    // Created hidden: its WM_CREATE posts IDM_OPEN_ALARMS, which the probe drops.
    HWND h = CreateWindowExW(0, u"Probe", u"probe", WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, NULL, NULL, inst, NULL);
    MSG msg;
    while (PeekMessageW(&msg, h, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {}
    if (SendMessageW(h, WM_COMMAND, MAKEWPARAM(40099, 7), 0) != 1 || !IsWindow(h)) return 10;
    UINT request = std::u16string(cmdline) == u"app" ? WM_CLOSE_REQUEST : WM_CLOSE;
    PostMessageW(h, request, 0, 0);
    while (GetMessageW(&msg, NULL, 0, 0)) DispatchMessageW(&msg);
    return IsWindow(h) ? 11 : static_cast<int>(msg.wParam) + 20;
}

TEST_F(StartupTest, MainWindowIgnoresOtherCommandsAndClosesOnEitherRequest) {
    phone.add_program({"probe", &ProbeMain});
    for (const char16_t *request : {u"close", u"app"}) {
        phone::Process *p = phone.launch("probe", request);
        EXPECT_EQ(phone.exit_code(p), 20) << "the window is gone and WM_QUIT carried 0";
        EXPECT_EQ(exit_of(p).num("gdi"), 0);
    }
}

TEST_F(StartupTest, TemplateFollowsTheScreenShape) {
    struct Case {
        int w, h, expected;
    };
    for (Case c : {Case{240, 320, IDD_ALARMS_PORTRAIT}, Case{320, 240, IDD_ALARMS_LANDSCAPE},
                   Case{240, 240, IDD_ALARMS_PORTRAIT}}) {
        phone::Config cfg;
        cfg.screen_width = c.w;
        cfg.screen_height = c.h;
        phone::Phone shaped(cfg);
        LogCapture shaped_log(shaped.kernel());
        shaped.add_program(alarms_program());
        phone::Process *p = shaped.launch("alarms");
        close_editor(shaped);
        EXPECT_EQ(shaped.exit_code(p), 0);
        std::vector<std::string> dialogs;
        for (auto &e : shaped_log.of("find-resource"))
            if (e.str("type") == "5") dialogs.push_back(e.str("name"));
        EXPECT_EQ(dialogs, std::vector<std::string>{std::to_string(c.expected)}) << c.w << "x" << c.h;
    }
}

}  // namespace
