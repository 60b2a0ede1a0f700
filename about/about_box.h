// The About box: the icon, the logo, the version, a line about the program and the two
// help-and-support links, which start the phone's mail composer and web browser.
#pragma once

#include "app/platform.h"

extern const WCHAR AppVersionText[];  // "1.30"
extern const WCHAR ProductName[];     // "Velun Alarms"
// Ours: shown as the links and handed to the programs they start.
extern const WCHAR SupportMailAddress[];
extern const WCHAR WebSiteAddress[];

// Link text and the focus outline: a dark blue.
const COLORREF LinkColor = RGB(0x00, 0x33, 0x99);

// Runs the box from IDD_ABOUT over its owner (the alarm screen) until it ends; what it
// ended with is of no use to the owner.
void OpenAboutBox(HWND owner);

INT_PTR CALLBACK AboutBoxProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

// Re-lays out the texts and links for a landscape screen of version 5 and later.
void LayoutAboutBox(HWND hDlg);

// Both take the dialog's window rectangle in screen coordinates and work out the usable
// width (the dialog less its scroll bar) from it themselves.
void CentreControl(const RECT *dialogRect, HWND control);
void StretchControl(const RECT *dialogRect, HWND control, int rightMargin);
