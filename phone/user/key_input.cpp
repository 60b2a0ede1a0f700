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
    if (key_filter_ && key_filter_(vk, down)) return;
    if (HWND target = input_target())
        post_input(target, down ? WM_KEYDOWN : WM_KEYUP, vk, down ? 1 : static_cast<LPARAM>(0xC0000001u));
}

void WindowManager::char_event(WCHAR c) {
    if (HWND target = input_target()) post_input(target, WM_CHAR, c, 1);
}

}  // namespace phone
