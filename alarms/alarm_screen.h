// The alarm screen: the three alarms on one full-screen dialog.
#pragma once

#include "app/platform.h"

// How the screen ended. A save of alarms that could not all be saved, or not scheduled, has
// told the user so.
#define ALARM_SCREEN_DONE 1
#define ALARM_SCREEN_CANCELLED 2
#define ALARM_SCREEN_NOT_SCHEDULED 3
#define ALARM_SCREEN_NOT_SAVED 4
#define ALARM_SCREEN_FAILED (-1)  // the frame could not be set up

INT_PTR CALLBACK AlarmScreenProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

// The description that stands in for an absent or empty one: the phone's word for an
// alarm (ours when the phone has none) and the slot's number from 1 ("Alarm 1"). Returns a
// buffer of its own.
LPWSTR DefaultAlarmText(int slot);
