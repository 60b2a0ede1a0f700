// The Clock's alarm store: the three alarms the phone's Clock keeps in the registry,
// read into records, written back in the Clock's own format, and rescheduled by the
// Clock's program clocknot.
#pragma once

#include "app/platform.h"

#include "alarms/alarm_ids.h"

#define ALARM_HANDLES 7  // notification handles in AlarmHandle

typedef struct AlarmRecord
{
    BYTE Enabled;   // 0 off, anything else on
    SHORT Minutes;  // minutes since midnight
    DayMask Days;
    WCHAR *Text;  // owned by the record, NULL for none; FreeAlarmText releases it
} AlarmRecord;

// Reads one slot; what cannot be read keeps its default (off, 08:00, every day, no text).
AlarmRecord ReadAlarm(int slot);

// Writes one slot and removes the notifications the Clock scheduled for it. FALSE when the
// alarm is not saved whole: its key cannot be opened or created (then nothing is written),
// or one of its values cannot be written (the others are written all the same).
BOOL WriteAlarm(int slot, const AlarmRecord *record);

// Makes the Clock schedule its alarms anew from the keys. FALSE when clocknot could not be
// started: the keys are written, but nothing rings until the Clock next schedules them.
BOOL RescheduleAlarms(void);

// Frees the record's text; the record is left with no text.
void FreeAlarmText(AlarmRecord *record);
