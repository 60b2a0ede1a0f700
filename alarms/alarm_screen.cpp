#include "alarms/alarm_screen.h"

// The screen's templates are not in the resources yet, so the dialog is never created
// and this procedure never runs.
INT_PTR CALLBACK AlarmScreenProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return FALSE;
}
