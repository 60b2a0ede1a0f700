// What the program's full-screen dialogs share: the full-screen set-up with a menu bar
// and the hardware keys it takes over, the dialogs' colours, the caret of an edit put
// after its text, and what a dialog that took the Back key over does with it.
#pragma once

#include "app/platform.h"

// Sizes the dialog to the screen, gives it the menu bar of the record, takes over Volume
// Up, Volume Down and Record (and Back when asked) and sets the title from the string
// table when titleId isn't 0. On failure it ends the dialog with -1 and returns NULL;
// otherwise it returns the menu bar.
HWND InitFullScreenDialog(HWND hDlg, UINT titleId, UINT menuBarId, BOOL takeOverBack);

// The alarm screen's frame: full screen, the menu bar of the record, the fixed title and
// the Back key taken over. FALSE when the dialog could not be set up; the dialog is
// left as it is.
BOOL InitAlarmScreenFrame(HWND hDlg, UINT menuBarId);

// Gives a dialog's or control's device context the window colours; the result is the
// brush for the background, the platform's own, never to be deleted.
HBRUSH SetControlColors(HDC hdc);

// Puts an edit control's caret after its last character (major version 4 and later).
void MoveCaretToEnd(HWND hDlg, int controlId);

// A dialog that took Back over calls this on WM_HOTKEY: Back goes to the focused
// control, every other key is ignored. The result is the dialog procedure's, FALSE.
BOOL HandleBackKey(WPARAM wParam, LPARAM lParam);
