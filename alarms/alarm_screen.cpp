#include "alarms/alarm_screen.h"

// The screen's procedure arrives with the controls it drives; until then the dialog
// shows its controls and nothing more.
INT_PTR CALLBACK AlarmScreenProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return msg == WM_INITDIALOG;
}

LPWSTR DefaultAlarmText(int slot)
{
    return NULL;
}
