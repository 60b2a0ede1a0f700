// Test support: a program of the phone, "testprogram", that runs one dialog of the tests'
// own resources (test_program.rc) and ends with the dialog's result as its exit code.
// The dialog's procedure is the test's: it runs on the program's thread, while the test
// waits for the phone to be idle.
#pragma once

#include <windows.h>

#include <functional>

#include "phone/kernel/kernel.h"

extern const unsigned char phone_test_program_res[];
extern const std::size_t phone_test_program_res_size;

namespace phone::testing {

class TestProgram {
public:
    using Handler = std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)>;

    // Adds the program to the phone; `handler` is the dialog procedure (null: a dialog
    // that takes the default for everything and answers WM_INITDIALOG with TRUE).
    static void install(Kernel &kernel, int template_id, Handler handler = nullptr);

    static HINSTANCE instance() { return instance_; }
    static HWND dialog() { return dialog_; }

private:
    static int Main(HINSTANCE, HINSTANCE, LPWSTR, int);
    static INT_PTR CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);

    static inline int template_id_ = 0;
    static inline Handler handler_;
    static inline HINSTANCE instance_ = nullptr;
    static inline HWND dialog_ = nullptr;
};

}  // namespace phone::testing
