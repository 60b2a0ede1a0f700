// Resource identifiers of the phone's Settings program.
#ifndef PHONE_SETTINGS_RESOURCES_H
#define PHONE_SETTINGS_RESOURCES_H

// The soft keys of every page and choice list: Done and Cancel.
#define IDR_SETTINGS_MENUBAR 100
#define IDS_SETTINGS_DONE 101
#define IDS_SETTINGS_CANCEL 102

// The main screen's title and the pages' titles
#define IDS_SETTINGS_TITLE 200
#define IDS_SETTINGS_SOUNDS 201
#define IDS_SETTINGS_DATE_TIME 202

// The settings the pages list
#define IDS_RING_TYPE 300
#define IDS_RING_TONE 301
#define IDS_REMINDERS 302
#define IDS_REMINDER_TYPE 303
#define IDS_EMAIL 304
#define IDS_TEXT_MESSAGES 305
#define IDS_NOTIFICATIONS 306
#define IDS_NOTIFICATION_TYPE 307
#define IDS_ALARM_CLOCK 308
#define IDS_ALARM_TYPE 309
#define IDS_KEY_PRESS 310
#define IDS_WARNINGS 311
#define IDS_CALL_CONNECTED 312
#define IDS_CLOCK 313
#define IDS_DATE 315
#define IDS_TIME 316

// Their choices
#define IDS_RING 400
#define IDS_INCREASING_RING 401
#define IDS_RING_ONCE 402
#define IDS_VIBRATE 403
#define IDS_VIBRATE_AND_RING 404
#define IDS_NONE 405
#define IDS_SOUND 406
#define IDS_VIBRATE_AND_SOUND 407
#define IDS_INCREASING_SOUND 408
#define IDS_TONE 409
#define IDS_CLICK 410
#define IDS_ON 411
#define IDS_OFF 412
#define IDS_12_HOUR 413
#define IDS_24_HOUR 414

// The tones
#define IDS_TONE_CLASSIC 420
#define IDS_TONE_CHIMES 421
#define IDS_TONE_BELLS 422
#define IDS_TONE_MORNING 423
#define IDS_TONE_PULSE 424
#define IDS_TONE_TRILL 425

#endif
