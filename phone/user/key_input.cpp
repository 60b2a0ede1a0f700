// The window manager's keyboard input: the shell's filter first, then the foreground
// thread's input queue.
#include "phone/user/window_manager.h"

namespace phone {

HWND WindowManager::input_target() {
    // Keys go to the focused window of the window in front; a focus left elsewhere by
    // its thread (the window in front has not set its own yet) does not take them.
    Window *fg = get(foreground_);
    if (!fg || !fg->thread) return nullptr;
    HWND focus = queue(fg->thread).focus;
    if (get(focus) && top_level_of(focus) == foreground_) return focus;
    return foreground_;
}

void WindowManager::key_event(BYTE vk, bool down) {
    if (key_filter && key_filter(vk, down)) return;
    HWND target = input_target();
    if (!target) return;
    Window *fg = get(foreground_);
    MSG m{};
    m.hwnd = target;
    m.message = down ? WM_KEYDOWN : WM_KEYUP;
    m.wParam = vk;
    m.lParam = down ? 1 : static_cast<LPARAM>(0xC0000001u);
    m.time = static_cast<DWORD>(kernel_.now_ms());
    queue(fg->thread).input.push_back(m);
    kernel_.wake(fg->thread);
}

void WindowManager::char_event(WCHAR c) {
    HWND target = input_target();
    if (!target) return;
    Window *fg = get(foreground_);
    MSG m{};
    m.hwnd = target;
    m.message = WM_CHAR;
    m.wParam = c;
    m.lParam = 1;
    m.time = static_cast<DWORD>(kernel_.now_ms());
    queue(fg->thread).input.push_back(m);
    kernel_.wake(fg->thread);
}

}  // namespace phone
