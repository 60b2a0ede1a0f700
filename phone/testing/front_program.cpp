#include "phone/testing/front_program.h"

#include <windows.h>

namespace phone::testing {

namespace {

LRESULT CALLBACK FrontProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

int FrontMain(HINSTANCE inst, HINSTANCE, LPWSTR, int) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = FrontProc;
    wc.lpszClassName = u"Front";
    RegisterClassW(&wc);
    CreateWindowExW(0, u"Front", u"front", WS_VISIBLE, 0, 0, 100, 100, NULL, NULL, inst, NULL);
    MSG msg;
    while (GetMessageW(&msg, NULL, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
}

}  // namespace

ProgramInfo front_program() { return ProgramInfo{"front", &FrontMain, nullptr, 0}; }

}  // namespace phone::testing
