#include "app/dialog_frame.h"

#include "app/shared_resources.h"

#define ALARM_SCREEN_TITLE TEXT("Velun Alarms")

// Both halves set: the key loses its default action and is reported as WM_HOTKEY.
#define TAKE_OVER_KEY MAKELPARAM(SHMBOF_NODEFAULT | SHMBOF_NOTIFY, SHMBOF_NODEFAULT | SHMBOF_NOTIFY)

static BOOL SizeDialogToScreen(HWND hDlg)
{
    SHINITDLGINFO shidi;

    shidi.dwMask = SHIDIM_FLAGS;
    shidi.hDlg = hDlg;
    shidi.dwFlags = SHIDIF_SIZEDLGFULLSCREEN;
    return SHInitDialog(&shidi);
}

// The dialog's menu bar from the record, or NULL.
static HWND CreateDialogMenuBar(HWND hDlg, UINT menuBarId)
{
    SHMENUBARINFO mbi;

    // The record holds handles, so its size depends on the build: take it, never write it out.
    mbi.cbSize = sizeof(SHMENUBARINFO);
    mbi.hwndParent = hDlg;
    mbi.dwFlags = 0;
    mbi.nToolBarId = menuBarId;
    mbi.hInstRes = AppInstance;
    mbi.nBmpId = 0;
    mbi.cBmpImages = 0;
    mbi.hwndMB = NULL;
    mbi.clrBk = 0;
    if (!SHCreateMenuBar(&mbi))
        return NULL;
    return mbi.hwndMB;
}

static void TakeOverKey(HWND menuBar, UINT key)
{
    SendMessageW(menuBar, SHCMBM_OVERRIDEKEY, key, TAKE_OVER_KEY);
}

HWND InitFullScreenDialog(HWND hDlg, UINT titleId, UINT menuBarId, BOOL takeOverBack)
{
    HWND menuBar;

    if (!SizeDialogToScreen(hDlg))
    {
        EndDialog(hDlg, -1);
        return NULL;
    }
    menuBar = CreateDialogMenuBar(hDlg, menuBarId);
    if (menuBar == NULL)
    {
        EndDialog(hDlg, -1);
        return NULL;
    }

    TakeOverKey(menuBar, VK_TVOLUMEUP);
    TakeOverKey(menuBar, VK_TVOLUMEDOWN);
    TakeOverKey(menuBar, VK_TRECORD);
    if (takeOverBack)
        TakeOverKey(menuBar, VK_TBACK);

    if (titleId != 0)
        SetWindowTextW(hDlg, LoadAppString(titleId));
    return menuBar;
}

BOOL InitAlarmScreenFrame(HWND hDlg, UINT menuBarId)
{
    HWND menuBar;

    if (!SizeDialogToScreen(hDlg))
        return FALSE;
    menuBar = CreateDialogMenuBar(hDlg, menuBarId);
    if (menuBar == NULL)
        return FALSE;

    SetWindowTextW(hDlg, ALARM_SCREEN_TITLE);
    TakeOverKey(menuBar, VK_TBACK);
    return TRUE;
}

HBRUSH SetControlColors(HDC hdc)
{
    // This platform knows a system colour index only with SYS_COLOR_INDEX_FLAG set.
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT | SYS_COLOR_INDEX_FLAG));
    SetBkColor(hdc, GetSysColor(COLOR_WINDOW | SYS_COLOR_INDEX_FLAG));
    SetBkMode(hdc, TRANSPARENT);
    return GetSysColorBrush(COLOR_WINDOW | SYS_COLOR_INDEX_FLAG);
}

void MoveCaretToEnd(HWND hDlg, int controlId)
{
    HWND edit;
    LRESULT length;

    if (OsVersion.dwMajorVersion < 4)
        return;
    edit = GetDlgItem(hDlg, controlId);
    // Posting to no window would post to the thread itself.
    if (edit == NULL)
        return;
    length = SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0);
    // Posted, so that the edit takes it after the dialog's initialisation is over.
    PostMessageW(edit, EM_SETSEL, (WPARAM)length, length);
}

BOOL HandleBackKey(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(lParam) == VK_TBACK)
        SHSendBackToFocusWindow(WM_HOTKEY, wParam, lParam);
    return FALSE;
}
