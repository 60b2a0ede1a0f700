// The alarm pickers' time format, built from the user's regional settings, and alarm times
// in and out of a picker.
#pragma once

#include "app/platform.h"

// The pickers' format string; empty until BuildTimeFormat first runs.
extern WCHAR TimeFormat[100];

// Rebuilds TimeFormat in place from the current locale.
void BuildTimeFormat(void);

// Puts an alarm time into a picker. Only the base time's hour, minute and second are
// overwritten; its date goes to the picker as it stands.
void SetPickerMinutes(HWND hDlg, int pickerId, short minutes, SYSTEMTIME *baseTime);

// The picker's time in minutes since midnight; 480 (08:00) when it has no valid time.
short GetPickerMinutes(HWND hDlg, int pickerId);
