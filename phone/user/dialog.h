// The dialog manager's inner parts, for the shell and the controls.
#pragma once

#include <windows.h>

namespace phone {

struct DialogState {
    HWND owner = nullptr;
    HFONT font = nullptr;
    int base_x = 1, base_y = 1;  // dialog base units in pixels
    bool ended = false;
    INT_PTR result = 0;
    int scroll = 0;  // rows a WS_VSCROLL dialog has scrolled its controls up
    int dlu_x(int v) const;
    int dlu_y(int v) const;
};

// The window procedure of the dialog class "#32770".
LRESULT CALLBACK DialogWindowProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
// Creates a dialog from a template in memory, runs WM_INITDIALOG and shows it. Null, with
// the reason for GetLastError, when the template cannot be read or one of its controls
// cannot be made (unless the template has DS_NOFAILCREATE, which leaves that control out).
HWND create_dialog(HINSTANCE inst, const void *tmpl, HWND owner, DLGPROC proc, LPARAM param);
// The nested modal loop; destroys the dialog and returns its result.
INT_PTR run_modal(HWND dlg);
// The dialog's handling of the Smartphone keys: true when it took the message.
bool dialog_key(HWND dlg, const MSG &msg);
DialogState *state_of_dialog(HWND dlg);
bool can_take_focus_in_dialog(HWND h);

}  // namespace phone
