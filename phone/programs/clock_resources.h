// Resource identifiers of the phone's Clock screens: clocknot's ringing screen and home.
#ifndef PHONE_CLOCK_RESOURCES_H
#define PHONE_CLOCK_RESOURCES_H

// The ringing screen: Dismiss on the left soft key, Snooze on the right.
#define IDR_RING_MENUBAR 200
#define IDM_RING_DISMISS 201
#define IDM_RING_SNOOZE 202
#define IDS_RING_DISMISS 203
#define IDS_RING_SNOOZE 204
// The title when the phone has no system resource library to give its word for an alarm.
#define IDS_RING_TITLE 205
// The line of an alarm that rings late: "Missed at 7:00 AM", %s the alarm's time.
#define IDS_RING_MISSED 206

// The home screen: Alarms on the left soft key starts the alarm editor.
#define IDR_HOME_MENUBAR 300
#define IDM_HOME_ALARMS 301
#define IDS_HOME_ALARMS 302
#define IDS_HOME_TITLE 303
#define IDS_HOME_NEXT_ALARM 304
#define IDS_HOME_NO_ALARMS 305
// The day of the next alarm when it is today or tomorrow.
#define IDS_HOME_TODAY 306
#define IDS_HOME_TOMORROW 307

#endif
