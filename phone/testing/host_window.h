// Test support: the plain top-level window a test's program puts its controls on, owns a box
// with or hears notifications with, in one call instead of a class and a window written out:
//
//     HWND top = create_host_window(inst, {.class_name = u"Images", .width = 100, .height = 60});
//     CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE | SS_BITMAP, 5, 5, 20, 10, top, ...);
//     return run_message_loop();
//
// Runs on the program's own thread, like any of its calls of the platform.
#pragma once

#include <windows.h>

namespace phone::testing {

struct HostWindow {
    const WCHAR *class_name = u"Host";
    WNDPROC proc = DefWindowProcW;  // the test's own procedure, where it hears the messages
    DWORD style = WS_POPUP | WS_VISIBLE;
    int x = 0, y = 0, width = 100, height = 100;
    const WCHAR *title = u"";
    HBRUSH background = nullptr;  // null: the window's background is not erased
    HWND owner = nullptr;
    DWORD exstyle = 0;
};

// Registers the host's class for the calling program, unless the program has a class of that
// name already (a second host of the same class), and makes the window. Null when either fails.
HWND create_host_window(HINSTANCE inst, const HostWindow &host);

// The program's message loop until WM_QUIT, keys translated into characters for the focused
// control; returns WM_QUIT's exit code.
int run_message_loop();

}  // namespace phone::testing
