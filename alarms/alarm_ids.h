// The alarm screen's control IDs: 5000 + 100 x slot + the control's offset. Plain
// #defines, so that the resource script can use them too.
#ifndef ALARMS_ALARM_IDS_H
#define ALARMS_ALARM_IDS_H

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

#endif
