// What the alarm screen, the day lists and the alarm store agree on: the slots, the set of
// weekdays and an alarm's defaults, and the screen's control IDs, 5000 + 100 x slot + the
// control's offset. The resource script spells the IDs out as numbers (its compiler does
// not multiply); they must stay as these macros give them.
#pragma once

#include "app/platform.h"

// The Clock's three alarms, slots 0 to 2.
#define ALARM_SLOTS 3

// A set of weekdays: bit 0 Monday up to bit 6 Sunday; bit 7 belongs to no day.
typedef BYTE DayMask;

// Every day: a new alarm's days, and what an empty set is saved as.
#define DAY_MASK_ALL 127

// A new alarm's time, and what a picker without a valid time gives: 08:00.
#define ALARM_DEFAULT_MINUTES 480

#define IDC_ALARM_BASE 5000
#define IDC_ALARM_SLOT_STEP 100

// Offsets within a slot (offset 3 has no control)
#define IDC_ALARM_ENABLE 0
#define IDC_ALARM_TIME 1
#define IDC_ALARM_TEXT 2
#define IDC_ALARM_DAYS 4
#define IDC_ALARM_DAYS_SPIN 5
#define IDC_ALARM_SEPARATOR 6

#define ALARM_CONTROL_ID(slot, offset) (IDC_ALARM_BASE + IDC_ALARM_SLOT_STEP * (slot) + (offset))
