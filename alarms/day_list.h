// The day-of-week selector: the weekdays of an alarm as a set, and the day list that
// shows them, compact on the alarm screen and expanded in the full-screen list.
#pragma once

#include "app/platform.h"

#include "alarms/alarm_ids.h"

// How a slot's day list was last filled.
#define DLM_EXPANDED 0  // full names; an empty selection shows every day
#define DLM_COMPACT 1   // abbreviations; every day shows as no selection under "All days"

// The mode of each slot's list; 0 (DLM_EXPANDED) when the program starts.
extern int DayListMode[ALARM_SLOTS];

// Rebuilds the slot's list in the mode given and selects the days of the mask, as the
// mode shows them. Does nothing at all when the list is already in that mode.
void FillDayList(HWND hDlg, int slot, DayMask mask, int mode);

// The days whose items are selected; the list's items stand, in order, for the days held.
DayMask ReadDayMask(HWND list, DayMask daysHeld);

// Selects the items of the days in the mask; other items keep their state.
void SelectDays(HWND list, DayMask daysHeld, DayMask mask);

// WM_NOTIFY from a day list's up-down: the full-screen list is opening, so the slot's
// list goes to expanded mode.
void OnDaySpinNotify(HWND hDlg, WPARAM wParam, LPARAM lParam);

// WM_COMMAND from a day list: when it gets the focus back, it returns to compact mode.
void OnDayListCommand(HWND hDlg, WPARAM wParam);
