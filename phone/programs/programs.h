// The phone's own programs, by the names CreateProcessW knows them.
#pragma once

#include <windows.h>

namespace phone {

class Kernel;

// Adds clocknot, home, settings, tmail and iexplore to the kernel's program table.
void register_phone_programs(Kernel &kernel);

int ClocknotMain(HINSTANCE, HINSTANCE, LPWSTR, int);
int HomeMain(HINSTANCE, HINSTANCE, LPWSTR, int);
int SettingsMain(HINSTANCE, HINSTANCE, LPWSTR, int);
int TmailMain(HINSTANCE, HINSTANCE, LPWSTR, int);
int IexploreMain(HINSTANCE, HINSTANCE, LPWSTR, int);

}  // namespace phone
