// The phone's controls and what they share: per-window state, colours asked of the
// parent, fonts and the focus highlight.
#pragma once

#include <windows.h>

#include <memory>

#include "phone/user/window_manager.h"

namespace phone {

// Registers every control class with the window manager.
void register_controls(Kernel &kernel);

void register_button_class(WindowManager &wm);
void register_edit_class(WindowManager &wm);
void register_static_class(WindowManager &wm);
void register_datetime_class(WindowManager &wm);

// The state a control keeps in its window, made on first use.
template <typename T>
T &control_state(HWND h) {
    Window *w = kernel().windows().get(h);
    if (!w->extra) w->extra = std::make_shared<T>();
    return *static_cast<T *>(w->extra.get());
}

// Asks the parent for the control's colours (WM_CTLCOLOR*), as the platform does before a
// control paints, and fills the control's client area with the brush it answers.
HBRUSH control_colors(HWND h, HDC dc, UINT ctlcolor_message);
// Notifies the parent: WM_COMMAND with the control's id and the code.
void notify_parent(HWND h, WORD code);

// The phone's highlight for the focused control.
constexpr COLORREF kFocusColor = RGB(0x31, 0x6A, 0xC5);

}  // namespace phone
