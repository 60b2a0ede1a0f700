// The start-up code linked into every program module, as the platform's C run-time start-up
// is linked into every executable: the one symbol the phone's loader looks up
// (phone/kernel/loader.h), which calls the program's own entry point. The build names that
// entry point (PROGRAM_ENTRY) and, for one outside the platform's headers, the header that
// declares it (PROGRAM_ENTRY_HEADER).
#include <windows.h>

#ifdef PROGRAM_ENTRY_HEADER
#include PROGRAM_ENTRY_HEADER
#endif

extern "C" __attribute__((visibility("default"))) int velun_program_start(HINSTANCE instance, HINSTANCE previous,
                                                                          LPWSTR cmdline, int show) {
    return PROGRAM_ENTRY(instance, previous, cmdline, show);
}
