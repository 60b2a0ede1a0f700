// Test support: a program of the phone that runs what a test gives it on its own thread, as
// a program's calls of the platform run, and waits in its message loop in between. The
// windows it makes are the program's; the test looks at them from outside, between steps:
//
//     Stage stage(phone, "left");
//     HWND top = nullptr;
//     stage.run([&] { top = create_host_window(stage.instance(), {}); });
//     stage.run([&] { DestroyWindow(top); });
//
// Each stage is a program of its own name; several run side by side, each on its thread.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "phone/device/phone.h"

namespace phone::testing {

class Stage {
public:
    // Adds the program `name` to the phone and starts it.
    Stage(Phone &phone, std::string name = "stage");
    Stage(const Stage &) = delete;
    Stage &operator=(const Stage &) = delete;

    // Runs `work` on the program's thread, then the phone until it is idle again.
    void run(std::function<void()> work);

    HINSTANCE instance() const { return instance_; }
    Process *process() const { return process_; }

private:
    static int Main(HINSTANCE, HINSTANCE, LPWSTR, int);
    static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);

    Phone &phone_;
    Process *process_ = nullptr;
    HINSTANCE instance_ = nullptr;
    HWND control_ = nullptr;  // the hidden window the steps are sent to
    static inline Stage *starting_ = nullptr;
};

}  // namespace phone::testing
