#include "app/start_program.h"

BOOL StartProgram(LPCWSTR program, LPWSTR commandLine)
{
    PROCESS_INFORMATION info = {};
    BOOL started = CreateProcessW(program, commandLine, NULL, NULL, FALSE, 0, NULL, NULL, NULL, &info);

    // Of no further use: the program runs on by itself.
    if (info.hThread != NULL)
        CloseHandle(info.hThread);
    if (info.hProcess != NULL)
        CloseHandle(info.hProcess);
    return started;
}
