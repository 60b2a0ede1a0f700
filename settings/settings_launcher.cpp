// The settings page launcher. Settings is the phone's own program: we only start it with a
// page name, close what it has open first, and on the Sounds page move the selection to
// where the user wants it, since the page has no way to be told.
#include "settings/settings_launcher.h"

#include "app/shared_resources.h"

#define PAGE_NAME_MAX 32

// Lives for one search only.
typedef struct ThreadWindowSearch {
    HWND Found;
    DWORD ThreadId;
} ThreadWindowSearch;

static BOOL CALLBACK ActiveThreadWindowFilter(HWND Window, LPARAM Param)
{
    ThreadWindowSearch *Search = (ThreadWindowSearch *)Param;

    if (GetWindowThreadProcessId(Window, NULL) != Search->ThreadId)
        return TRUE;
    if (!IsWindowVisible(Window))
        return TRUE;
    if (!IsWindowEnabled(Window))
        return TRUE;
    if (GetWindowLongW(Window, GWL_EXSTYLE) & WS_EX_NOACTIVATE)
        return TRUE;

    Search->Found = Window;
    return FALSE;
}

HWND FindActiveThreadWindow(HWND Reference)
{
    ThreadWindowSearch Search;
    Search.Found = NULL;
    Search.ThreadId = GetWindowThreadProcessId(Reference, NULL);

    // Top-level windows come front to back, so the first that qualifies is the one the
    // thread has in front.
    EnumWindows(ActiveThreadWindowFilter, (LPARAM)&Search);
    return Search.Found;
}

void CloseSettingsWindows(HWND SettingsWindow)
{
    HWND Current = FindActiveThreadWindow(SettingsWindow);

    while (Current != NULL) {
        if (!IsWindow(Current) || Current == SettingsWindow)
            break;

        // Taken first: once cancelled, the window may be gone and its owner with it unknown.
        HWND Owner = GetWindow(Current, GW_OWNER);

        // Synchronous: the window has closed, or refused to, before we go up the chain.
        SendMessageW(Current, WM_COMMAND, IDCANCEL, 0);

        Current = Owner;
    }
}

static void CloseOpenSettings(void)
{
    HWND SettingsWindow = FindWindowW(SETTINGS_WINDOW_CLASS, NULL);
    if (SettingsWindow != NULL)
        CloseSettingsWindows(SettingsWindow);
}

// Starts Settings on a page; TRUE when it started. We never wait for it or use its process.
static BOOL StartSettingsPage(const WCHAR *Page)
{
    WCHAR CommandLine[PAGE_NAME_MAX];
    wcscpy(CommandLine, Page);

    PROCESS_INFORMATION Info = {};
    BOOL Started = CreateProcessW(SETTINGS_PROGRAM, CommandLine, NULL, NULL, FALSE, 0, NULL, NULL, NULL, &Info);
    if (Info.hThread != NULL)
        CloseHandle(Info.hThread);
    if (Info.hProcess != NULL)
        CloseHandle(Info.hProcess);
    return Started;
}

static void PressKey(BYTE Key)
{
    // Silent: the presses are ours, the user should not hear them click.
    keybd_event(Key, 0, KEYEVENTF_SILENT, 0);
    keybd_event(Key, 0, KEYEVENTF_KEYUP | KEYEVENTF_SILENT, 0);
}

void OpenSoundsPage(void)
{
    // Noted before anything is cancelled: cancelling may itself change what is in front.
    HWND Before = GetForegroundWindow();

    CloseOpenSettings();

    DWORD Major = OsVersion.dwMajorVersion;
    if (!StartSettingsPage(Major >= 5 ? SOUNDS_PAGE_CDMA : SOUNDS_PAGE))
        return;

    // Wait for the page to come to the front, but not for ever; the keys go either way.
    for (int Sleeps = 0; Sleeps < FOREGROUND_POLLS; Sleeps++) {
        if (GetForegroundWindow() != Before)
            break;
        Sleep(FOREGROUND_POLL_MS);
    }

    // Older versions list more sounds above the alarm's, one more for each version back.
    int Presses = Major >= 5 ? 7 : Major == 4 ? 8 : 9;
    for (int i = 0; i < Presses; i++)
        PressKey(VK_DOWN);
    PressKey(VK_UP);
}

void OpenDateTimePage(void)
{
    CloseOpenSettings();

    // Whether it started or not, there is nothing more to do.
    StartSettingsPage(DATE_TIME_PAGE);
}
