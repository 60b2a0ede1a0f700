// The phone's controls and what they share: per-window state, colours asked of the
// parent, fonts and the focus highlight.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "phone/user/window_manager.h"

namespace phone {

class Modules;

// What the controls of one phone need of it, given when the phone boots: the window
// manager (for the work area a full-screen list covers), the controls' own words, and
// whether a fault that reaches a control is on. The controls that need it keep it in
// their windows' state.
class Controls {
public:
    using FaultCheck = std::function<bool(std::string_view fault)>;
    Controls(WindowManager &windows, Modules &modules, FaultCheck faulted)
        : windows_(windows), modules_(modules), faulted_(std::move(faulted)) {}

    WindowManager &windows() const { return windows_; }
    // One of the controls' own words (controls_resources.h) in the phone's language as it
    // is now, from the controls' string table (controls.rc).
    std::u16string word(UINT id) const;
    bool faulted(std::string_view fault) const { return faulted_ && faulted_(fault); }

private:
    WindowManager &windows_;
    Modules &modules_;
    FaultCheck faulted_;
};

// Registers every control class with the window manager; the controls' windows get
// their phone's services through `controls`.
void register_controls(WindowManager &wm, Modules &modules, Controls::FaultCheck faulted);

using ControlsRef = std::shared_ptr<const Controls>;
void register_button_class(WindowManager &wm);
void register_edit_class(WindowManager &wm);
void register_static_class(WindowManager &wm);
void register_listbox_class(WindowManager &wm);
void register_updown_class(WindowManager &wm, ControlsRef controls);
void register_expanded_list_class(WindowManager &wm, ControlsRef controls);
void register_datetime_class(WindowManager &wm, ControlsRef controls);

// The state a control keeps with its window; null for a window of any other class, to
// which a control's procedure answers as DefWindowProcW does.
template <typename T>
std::shared_ptr<T> control_state(HWND h) {
    return window_state<T>(h);
}

// A window's text, as GetWindowTextW answers it.
std::u16string window_text(HWND h);

// Asks the parent for the control's colours (WM_CTLCOLOR*), as the platform does before a
// control paints, and fills the control's client area with the brush it answers.
HBRUSH control_colors(HWND h, HDC dc, UINT ctlcolor_message);
// WM_SETFONT and WM_GETFONT, which every control answers alike: the font to draw with,
// repainting when asked to. Empty for any other message.
std::optional<LRESULT> font_message(HWND h, HFONT &font, UINT msg, WPARAM wp, LPARAM lp);

// WM_PAINT for a control that draws its whole client area itself.
template <typename Draw>
LRESULT paint_control(HWND h, Draw draw) {
    PAINTSTRUCT ps;
    if (HDC dc = BeginPaint(h, &ps)) draw(dc);
    EndPaint(h, &ps);
    return 0;
}

// A frame `width` pixels thick along the inside of a rectangle, in one colour.
void draw_frame(HDC dc, const RECT &r, COLORREF colour, int width = 1);

// A solid triangle `size` columns wide, pointing left or right, its tip on row cy.
void draw_arrow(HDC dc, int x, int cy, int size, bool right, COLORREF colour);

// `client` with its side towards the window `neighbour` moved `width` pixels out of
// sight, so that a frame of that width drawn in each of two windows side by side shows
// as one frame around both.
RECT open_towards(HWND self, const RECT &client, HWND neighbour, int width);

// A check mark in a square box, drawn in two strokes `thickness` pixels wide.
void draw_tick(HDC dc, const RECT &box, COLORREF colour, int thickness);

// Notifies the parent: WM_COMMAND with the control's id and the code.
void notify_parent(HWND h, WORD code);

// The phone's highlight for the focused control.
constexpr COLORREF kFocusColor = RGB(0x31, 0x6A, 0xC5);

// ---- the phone's spinner: a list box with an expandable up-down as its partner

// The notification an expandable up-down sends its parent as it opens its full-screen list.
constexpr UINT kUdnExpanding = UDN_FIRST - 2;

// The up-down with UDS_EXPANDABLE whose buddy is this list box, or null: such a list box
// shows itself as one line.
HWND expandable_spinner_of(HWND list);
// The line the one-line form shows: the selected items joined by ", ", or the up-down's
// own window text when none is selected.
std::u16string spinner_line(HWND list, HWND updown);
// The action key on the one-line form: the up-down tells its parent first, then opens
// the full-screen list over the dialog.
void expand_spinner(HWND updown);

// ---- the date and time picker

// The format string DTM_SETFORMATW last gave a picker; nothing while it shows its style's
// default format (never set, or reset with NULL), and for a window that is no picker.
std::optional<std::u16string> picker_format(HWND picker);

// The full-screen list of a spinner's items, a top-level window owned by the dialog.
constexpr char16_t kExpandedListClass[] = u"ExpandedList";
HWND open_expanded_list(const Controls &controls, HWND updown, HWND list);

// What the soft-key bar shows for one of the controls' own top-level windows (the
// full-screen list); nothing for any other window.
struct ControlSoftKeys {
    std::u16string left, right;
};
std::optional<ControlSoftKeys> control_soft_keys(HWND top);

}  // namespace phone
