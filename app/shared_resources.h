// The resources every screen shares: the instance, the platform's version record, the
// string buffer, the system resource library and the three fonts. The main window makes
// them when it is created and releases them when it is destroyed.
#pragma once

#include "app/platform.h"

// The system resource library's strings, with the fixed English texts that stand for
// them below major version 4.
#define IDS_SYS_CLOCK 25001
#define IDS_SYS_ALARM 25003

#define STRING_BUFFER_SIZE 1024

extern HINSTANCE AppInstance;
extern OSVERSIONINFO OsVersion;
extern WCHAR StringBuffer[STRING_BUFFER_SIZE];
extern HMODULE SystemResourceLibrary;
extern HFONT NormalFont;
extern HFONT LinkFont;
extern HFONT BoldFont;

// Both loaders fill the one StringBuffer and return it: each load overwrites the last.
LPWSTR LoadAppString(UINT id);
LPWSTR LoadSystemString(UINT id);

void LoadSystemResourceLibrary();
void FreeSystemResourceLibrary();

void CreateSharedFonts();
void DeleteSharedFonts();
