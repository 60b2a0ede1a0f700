// The alarm screen: the three alarms on one full-screen dialog.
#pragma once

#include "app/platform.h"

INT_PTR CALLBACK AlarmScreenProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
