#include "phone/testing/host_window.h"

namespace phone::testing {

HWND create_host_window(HINSTANCE inst, const HostWindow &host) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = host.proc;
    wc.hInstance = inst;
    wc.hbrBackground = host.background;
    wc.lpszClassName = host.class_name;
    if (!RegisterClassW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
    return CreateWindowExW(host.exstyle, host.class_name, host.title, host.style, host.x, host.y, host.width,
                           host.height, host.owner, nullptr, inst, nullptr);
}

int run_message_loop() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}

}  // namespace phone::testing
