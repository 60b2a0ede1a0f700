// The settings page launcher. Settings is the phone's own program: we only start it with a
// page name, close what it has open first, and on the Sounds page move the selection to
// where the user wants it, since the page has no way to be told.
#include "settings/settings_launcher.h"

#include "app/shared_resources.h"
#include "app/start_program.h"

#define PAGE_NAME_MAX 32

// Lives for one search only.
typedef struct ThreadWindowSearch
{
    HWND Found;
    DWORD ThreadId;
} ThreadWindowSearch;

static BOOL CALLBACK ActiveThreadWindowFilter(HWND window, LPARAM param)
{
    ThreadWindowSearch *search = (ThreadWindowSearch *)param;

    if (GetWindowThreadProcessId(window, NULL) != search->ThreadId)
        return TRUE;
    if (!IsWindowVisible(window))
        return TRUE;
    if (!IsWindowEnabled(window))
        return TRUE;
    if (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_NOACTIVATE)
        return TRUE;

    search->Found = window;
    return FALSE;
}

HWND FindActiveThreadWindow(HWND reference)
{
    ThreadWindowSearch search;
    search.Found = NULL;
    search.ThreadId = GetWindowThreadProcessId(reference, NULL);

    // Top-level windows come front to back, so the first that qualifies is the one the
    // thread has in front.
    EnumWindows(ActiveThreadWindowFilter, (LPARAM)&search);
    return search.Found;
}

void CloseSettingsWindows(HWND settingsWindow)
{
    HWND current = FindActiveThreadWindow(settingsWindow);

    while (current != NULL)
    {
        if (!IsWindow(current) || current == settingsWindow)
            break;

        // Taken first: once cancelled, the window may be gone and its owner with it unknown.
        HWND owner = GetWindow(current, GW_OWNER);

        // Synchronous: the window has closed, or refused to, before we go up the chain.
        SendMessageW(current, WM_COMMAND, IDCANCEL, 0);

        current = owner;
    }
}

static void CloseOpenSettings(void)
{
    HWND settingsWindow = FindWindowW(SETTINGS_WINDOW_CLASS, NULL);
    if (settingsWindow != NULL)
        CloseSettingsWindows(settingsWindow);
}

// Starts Settings on a page; TRUE when it started.
static BOOL StartSettingsPage(const WCHAR *page)
{
    WCHAR commandLine[PAGE_NAME_MAX];
    wcscpy(commandLine, page);
    return StartProgram(SETTINGS_PROGRAM, commandLine);
}

// Whether the page we started has come to the front: a window other than the one in front
// before, and one of Settings' thread. Any change is not enough: cancelling what Settings had
// open may have brought the alarm screen back.
static BOOL PageInFront(HWND before)
{
    HWND foreground = GetForegroundWindow();
    if (foreground == NULL || foreground == before)
        return FALSE;
    HWND settingsWindow = FindWindowW(SETTINGS_WINDOW_CLASS, NULL);
    if (settingsWindow == NULL)
        return FALSE;
    return GetWindowThreadProcessId(foreground, NULL) == GetWindowThreadProcessId(settingsWindow, NULL);
}

// Waits for the page, but not for ever; TRUE when it is in front.
static BOOL WaitForPage(HWND before)
{
    for (int sleeps = 0; sleeps < FOREGROUND_POLLS; sleeps++)
    {
        if (PageInFront(before))
            return TRUE;
        Sleep(FOREGROUND_POLL_MS);
    }
    return PageInFront(before);
}

static void PressKey(BYTE key)
{
    // Silent: the presses are ours, the user should not hear them click.
    keybd_event(key, 0, KEYEVENTF_SILENT, 0);
    keybd_event(key, 0, KEYEVENTF_KEYUP | KEYEVENTF_SILENT, 0);
}

void OpenSoundsPage(void)
{
    // Noted before anything is cancelled: cancelling may itself change what is in front.
    HWND before = GetForegroundWindow();

    CloseOpenSettings();

    DWORD major = OsVersion.dwMajorVersion;
    if (!StartSettingsPage(major >= 5 ? SOUNDS_PAGE_CDMA : SOUNDS_PAGE))
        return;

    // Keys go to whatever is in front: without the page there, they would move the alarm
    // screen's focus, or another program's, instead of the page's selection.
    if (!WaitForPage(before))
        return;

    // Older versions list more sounds above the alarm's, one more for each version back.
    int presses = major >= 5 ? 7 : major == 4 ? 8 : 9;
    for (int i = 0; i < presses; i++)
        PressKey(VK_DOWN);
    PressKey(VK_UP);
}

void OpenDateTimePage(void)
{
    CloseOpenSettings();

    // Whether it started or not, there is nothing more to do.
    StartSettingsPage(DATE_TIME_PAGE);
}
