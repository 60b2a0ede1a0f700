// The program's entry and its one top-level window, which carries the alarm screen.
#pragma once

#include "app/platform.h"

#define MAIN_WINDOW_CLASS TEXT("Velun Alarms")
#define MAIN_WINDOW_TITLE TEXT("Velun Alarms")
#define SINGLE_INSTANCE_MUTEX TEXT("_ALARMS_EXE_MUTEX_")

// Close request from other programs, handled as WM_CLOSE.
#define WM_CLOSE_REQUEST (WM_APP + 2)

LRESULT CALLBACK MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Makes this run a failed one (exit code 1), however the program ends from now on.
void MarkRunFailed(void);
