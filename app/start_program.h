// Starting one of the phone's programs by name: the Clock's clocknot, Settings, the mail
// composer and the browser. The program is left to itself; we never wait for it.
#pragma once

#include "app/platform.h"

// Starts the program with the command line (NULL for none) and nothing else: no
// attributes, no inherited handles, no flags, no environment, no folder, no start-up
// information. The handles the start gives back are closed at once. TRUE when it started.
BOOL StartProgram(LPCWSTR program, LPWSTR commandLine);
