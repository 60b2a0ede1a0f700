#include "app/main_window.h"

#include "alarms/alarm_screen.h"
#include "alarms/time_format.h"
#include "app/shared_resources.h"
#include "res/resource.h"

// What WM_QUIT carries: 1 once the alarm screen has ended in a failure.
static int ProgramExitCode = 0;

void MarkRunFailed(void)
{
    ProgramExitCode = 1;
}

static void OpenAlarmScreen(HWND hwnd)
{
    // A screen wider than tall gets the landscape layout; a square one the portrait.
    int height = GetSystemMetrics(SM_CYSCREEN);
    int width = GetSystemMetrics(SM_CXSCREEN);
    int templateId = height < width ? IDD_ALARMS_LANDSCAPE : IDD_ALARMS_PORTRAIT;

    HRSRC found = FindResourceW(AppInstance, MAKEINTRESOURCE(templateId), RT_DIALOG);
    HGLOBAL loaded = LoadResource(AppInstance, found);

    // Returns when the screen has ended, however it ended; a missing template ends it at once.
    INT_PTR result = DialogBoxIndirectParamW(AppInstance, (LPCDLGTEMPLATE)loaded, hwnd, AlarmScreenProc, 0);

    // A screen that could not be made or set up, or alarms not saved or not scheduled, make
    // the run a failed one. A close request during the screen has posted WM_QUIT with 0 already.
    if (result == ALARM_SCREEN_FAILED || result == ALARM_SCREEN_NOT_SCHEDULED || result == ALARM_SCREEN_NOT_SAVED)
        ProgramExitCode = 1;

    // A close request during the screen may have destroyed the window already.
    if (IsWindow(hwnd))
        DestroyWindow(hwnd);
}

LRESULT CALLBACK MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg)
    {
    case WM_CREATE:
        ProgramExitCode = 0;
        OsVersion.dwOSVersionInfoSize = sizeof(OSVERSIONINFO);
        GetVersionExW(&OsVersion);
        CreateSharedFonts();
        LoadSystemResourceLibrary();
        BuildTimeFormat();
        // Posted, so the screen opens after creation, showing and the first paint.
        PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDM_OPEN_ALARMS, 0), 0);
        return 1;

    case WM_COMMAND:
        if (LOWORD(wParam) == IDM_OPEN_ALARMS)
            OpenAlarmScreen(hwnd);
        return 1;

    case WM_CLOSE:
    case WM_CLOSE_REQUEST:
        DestroyWindow(hwnd);
        return 0;

    case WM_DESTROY:
        FreeSystemResourceLibrary();
        DeleteSharedFonts();
        PostQuitMessage(ProgramExitCode);
        return 1;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}
