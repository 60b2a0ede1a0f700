// The alarm screen: the three alarms on one full-screen dialog.
#pragma once

#include "app/platform.h"

INT_PTR CALLBACK AlarmScreenProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

// The description that stands in for an absent or empty one: the phone's word for an
// alarm and the slot's number from 1 ("Alarm 1"). Returns a buffer of its own.
LPWSTR DefaultAlarmText(int slot);
