// The Clock's alarm store: the three alarms the phone's Clock keeps in the registry,
// read into records, written back in the Clock's own format, and rescheduled by the
// Clock's program clocknot.
#ifndef ALARMS_ALARM_STORE_H
#define ALARMS_ALARM_STORE_H

#include "app/platform.h"

#define ALARM_SLOTS 3
#define ALARM_HANDLES 7                 // notification handles in AlarmHandle
#define ALARM_DEFAULT_MINUTES 480       // 08:00
#define ALARM_DEFAULT_DAYS 127          // every day
#define ALARM_MINUTES_PER_DAY (24 * 60)

// Bit 0 Monday up to bit 6 Sunday; bit 7 belongs to no day.
typedef BYTE DayMask;

typedef struct AlarmRecord {
    BYTE Enabled;   // 0 off, anything else on
    SHORT Minutes;  // minutes since midnight
    DayMask Days;
    WCHAR *Text;    // owned by the record, NULL for none; FreeAlarmText releases it
} AlarmRecord;

// Reads one slot; what cannot be read keeps its default (off, 08:00, every day, no text).
AlarmRecord ReadAlarm(int Slot);

// Writes one slot and removes the notifications the Clock scheduled for it. Does nothing
// when the slot's key cannot be opened or created.
void WriteAlarm(int Slot, const AlarmRecord *Record);

// Makes the Clock schedule its alarms anew from the keys.
void RescheduleAlarms(void);

// Frees the record's text; the record is left with no text.
void FreeAlarmText(AlarmRecord *Record);

#endif  // ALARMS_ALARM_STORE_H
