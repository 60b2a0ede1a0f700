// Test support: "panel", a small program for the front end's tests. Its main window (class
// and title "Panel") fills the work area with one colour; the action key switches it to the
// other, typed characters are added to its title, Back closes it. Below it sits a list box
// (Mon, Tue, Wed; Tue selected), a checked check box and a time picker at 6:45, and an owned
// popup "Popup" stays hidden. It ends with kPanelClosed when its window goes, or with
// kPanelPosted after a posted kPanelQuitMessage.
#pragma once

#include <windows.h>

#include "phone/kernel/kernel.h"

namespace phone::testing {

inline constexpr COLORREF kPanelColors[2] = {RGB(200, 0, 0), RGB(0, 160, 0)};
inline constexpr int kPanelClosed = 7;
inline constexpr int kPanelPosted = 11;
inline constexpr UINT kPanelQuitMessage = WM_USER + 1;
enum PanelIds { kPanelList = 10, kPanelCheck = 11, kPanelPicker = 12 };

ProgramInfo panel_program();

}  // namespace phone::testing
