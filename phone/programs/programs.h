// The phone's own programs, by the names CreateProcessW knows them.
#pragma once

#include <windows.h>

#include <cstddef>
#include <span>

namespace phone {

// One program of the phone's table: its name, which is also its module's
// (programs/NAME.so, loaded afresh for each process), and its compiled resources, which are
// read-only and which the phone reads from here.
struct PhoneProgram {
    const char *name;
    const unsigned char *res;
    std::size_t res_size;
};

// clocknot, home, settings, tmail and iexplore, for the kernel's program table.
std::span<const PhoneProgram> phone_programs();

int ClocknotMain(HINSTANCE, HINSTANCE, LPWSTR, int);
int HomeMain(HINSTANCE, HINSTANCE, LPWSTR, int);
int SettingsMain(HINSTANCE, HINSTANCE, LPWSTR, int);
int TmailMain(HINSTANCE, HINSTANCE, LPWSTR, int);
int IexploreMain(HINSTANCE, HINSTANCE, LPWSTR, int);

}  // namespace phone
