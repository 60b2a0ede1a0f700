// The settings page launcher: the alarm screen's shortcuts to the phone's own Sounds and
// Date and Time settings pages. It keeps no state and owns nothing.
#pragma once

#include "app/platform.h"

#define SETTINGS_PROGRAM TEXT("settings")
#define SETTINGS_WINDOW_CLASS TEXT("MSSettings")

#define SOUNDS_PAGE TEXT("sounds.cpl.xml")
#define SOUNDS_PAGE_CDMA TEXT("soundscdma.cpl.xml")  // major version 5 and later
#define DATE_TIME_PAGE TEXT("clock.cpl.xml")

// The Sounds page must be in front before its selection can be moved.
#define FOREGROUND_POLLS 500
#define FOREGROUND_POLL_MS 10

// Cancels what Settings has open, starts its Sounds page for this platform version, waits
// for it to come to the front and moves its selection with injected Down and Up presses.
// A page that is not in front when the wait is over gets no keys.
void OpenSoundsPage(void);

// Cancels what Settings has open and starts its Date and Time page. Never injects keys.
void OpenDateTimePage(void);

// Sends Cancel to the window the Settings thread would activate and to every window on its
// owner chain up to, but never including, the Settings main window.
void CloseSettingsWindows(HWND settingsWindow);

// The first top-level window, in the platform's enumeration order, of the reference
// window's thread that is visible, enabled and can be activated; NULL when there is none.
HWND FindActiveThreadWindow(HWND reference);
