#include "about/about_box.h"

#include "app/dialog_frame.h"
#include "app/shared_resources.h"
#include "app/start_program.h"
#include "res/resource.h"

const WCHAR AppVersionText[] = TEXT("1.30");
const WCHAR ProductName[] = TEXT("Velun Alarms");
const WCHAR SupportMailAddress[] = TEXT("support@velun.example");
const WCHAR WebSiteAddress[] = TEXT("http://www.velun.example");

// What the description keeps free at the right of the usable width, in pixels.
#define DESCRIPTION_MARGIN 10

// The mail command line: -to "ADDRESS" -subject "Velun Alarms 1.30", and room to spare.
#define MAIL_COMMAND_SIZE 256

static void SetFonts(HWND dlg)
{
    SendDlgItemMessageW(dlg, IDC_ABOUT_VERSION, WM_SETFONT, (WPARAM)BoldFont, TRUE);
    SendDlgItemMessageW(dlg, IDC_ABOUT_DESCRIPTION, WM_SETFONT, (WPARAM)NormalFont, TRUE);
    SendDlgItemMessageW(dlg, IDC_ABOUT_HELP_LABEL, WM_SETFONT, (WPARAM)NormalFont, TRUE);
    SendDlgItemMessageW(dlg, IDC_ABOUT_MAIL_LINK, WM_SETFONT, (WPARAM)LinkFont, TRUE);
    SendDlgItemMessageW(dlg, IDC_ABOUT_NOTICE, WM_SETFONT, (WPARAM)NormalFont, TRUE);
    SendDlgItemMessageW(dlg, IDC_ABOUT_WEB_LINK, WM_SETFONT, (WPARAM)LinkFont, TRUE);
}

static void InitAboutBox(HWND dlg)
{
    WCHAR versionLine[STRING_BUFFER_SIZE + 8];

    // On failure the frame has ended the dialog already; it closes once this returns.
    InitFullScreenDialog(dlg, IDS_ABOUT, IDR_ABOUT_MENUBAR, FALSE);

    // StringBuffer is used at once, before anything else loads a string into it.
    wsprintfW(versionLine, TEXT("%s %s"), LoadAppString(IDS_VERSION), AppVersionText);
    SetDlgItemTextW(dlg, IDC_ABOUT_VERSION, versionLine);
    SetDlgItemTextW(dlg, IDC_ABOUT_DESCRIPTION, LoadAppString(IDS_ABOUT_DESCRIPTION));
    SetDlgItemTextW(dlg, IDC_ABOUT_HELP_LABEL, LoadAppString(IDS_ABOUT_HELP_LABEL));
    SetDlgItemTextW(dlg, IDC_ABOUT_NOTICE, LoadAppString(IDS_ABOUT_NOTICE));

    SetFonts(dlg);
    LayoutAboutBox(dlg);
}

static void ActivateFocusedLink(HWND dlg)
{
    HWND focus = GetFocus();
    WCHAR commandLine[MAIL_COMMAND_SIZE];

    // A program that does not start is passed over.
    if (focus == GetDlgItem(dlg, IDC_ABOUT_WEB_LINK))
    {
        wcscpy(commandLine, WebSiteAddress);
        StartProgram(TEXT("iexplore"), commandLine);
    }
    else if (focus == GetDlgItem(dlg, IDC_ABOUT_MAIL_LINK))
    {
        wsprintfW(commandLine, TEXT("-to \"%s\" -subject \"%s %s\""), SupportMailAddress, ProductName, AppVersionText);
        StartProgram(TEXT("tmail"), commandLine);
    }
}

static void SetLinkColors(HDC dc)
{
    SetTextColor(dc, LinkColor);
    SetBkColor(dc, GetSysColor(COLOR_WINDOW | SYS_COLOR_INDEX_FLAG));
    SetBkMode(dc, TRANSPARENT);
}

static void DrawFocusOutline(HDC dc, const RECT *rc)
{
    POINT frame[5];
    HPEN pen = CreatePen(PS_DASH, 1, LinkColor);
    HGDIOBJ previous = SelectObject(dc, pen);

    // Along the inside edge: the right and bottom sides lie one pixel within the item.
    frame[0].x = rc->left;
    frame[0].y = rc->top;
    frame[1].x = rc->right - 1;
    frame[1].y = rc->top;
    frame[2].x = rc->right - 1;
    frame[2].y = rc->bottom - 1;
    frame[3].x = rc->left;
    frame[3].y = rc->bottom - 1;
    frame[4].x = rc->left;
    frame[4].y = rc->top;
    Polyline(dc, frame, 5);

    SelectObject(dc, previous);
    DeleteObject(pen);
}

static void DrawLink(const DRAWITEMSTRUCT *item)
{
    LPCWSTR text = NULL;
    RECT rc = item->rcItem;

    if (item->itemState & ODS_FOCUS)
        DrawFocusOutline(item->hDC, &item->rcItem);

    if (item->CtlID == IDC_ABOUT_WEB_LINK)
        text = WebSiteAddress;
    else if (item->CtlID == IDC_ABOUT_MAIL_LINK)
        text = SupportMailAddress;

    // The font and colours are the DC's: LinkFont from initialisation, LinkColor from
    // WM_CTLCOLORBTN.
    if (text != NULL)
        DrawTextW(item->hDC, text, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_EXPANDTABS | DT_NOPREFIX);
}

INT_PTR CALLBACK AboutBoxProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg)
    {
    case WM_INITDIALOG:
        InitAboutBox(dlg);
        // The platform puts the focus on the first tab stop.
        return TRUE;

    case WM_COMMAND:
        switch (LOWORD(wParam))
        {
        case IDOK:
            ActivateFocusedLink(dlg);
            return FALSE;
        case IDCANCEL:
        case IDM_CANCEL:
            EndDialog(dlg, 1);
            return TRUE;
        }
        return FALSE;

    case WM_CLOSE:
        EndDialog(dlg, 0);
        return FALSE;

    case WM_DRAWITEM:
        DrawLink((const DRAWITEMSTRUCT *)lParam);
        return TRUE;

    case WM_CTLCOLORBTN:
        SetLinkColors((HDC)wParam);
        return (INT_PTR)GetSysColorBrush(COLOR_WINDOW | SYS_COLOR_INDEX_FLAG);

    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        return (INT_PTR)SetControlColors((HDC)wParam);
    }
    // WM_HOTKEY among them: the keys the frame took over do nothing here.
    return FALSE;
}

void OpenAboutBox(HWND owner)
{
    HRSRC found = FindResourceW(AppInstance, MAKEINTRESOURCE(IDD_ABOUT), RT_DIALOG);
    HGLOBAL loaded = LoadResource(AppInstance, found);

    // A missing template makes the run fail at once, which is as good as a Cancel.
    DialogBoxIndirectParamW(AppInstance, (LPCDLGTEMPLATE)loaded, owner, AboutBoxProc, 0);
}

static int UsableWidth(const RECT *dialogRect)
{
    return dialogRect->right - dialogRect->left - GetSystemMetrics(SM_CXVSCROLL);
}

void CentreControl(const RECT *dialogRect, HWND control)
{
    RECT rc;
    GetWindowRect(control, &rc);
    int width = rc.right - rc.left;
    int height = rc.bottom - rc.top;
    int left = UsableWidth(dialogRect) / 2 - width / 2;
    MoveWindow(control, left, rc.top - dialogRect->top, width, height, TRUE);
}

void StretchControl(const RECT *dialogRect, HWND control, int rightMargin)
{
    RECT rc;
    GetWindowRect(control, &rc);
    int left = rc.left - dialogRect->left;
    int width = UsableWidth(dialogRect) - left - rightMargin;
    MoveWindow(control, left, rc.top - dialogRect->top, width, rc.bottom - rc.top, TRUE);
}

void LayoutAboutBox(HWND dlg)
{
    RECT dialogRect;

    if (OsVersion.dwMajorVersion < 5)
        return;
    // Only a screen wider than it is tall.
    if (GetSystemMetrics(SM_CYSCREEN) >= GetSystemMetrics(SM_CXSCREEN))
        return;

    GetWindowRect(dlg, &dialogRect);
    StretchControl(&dialogRect, GetDlgItem(dlg, IDC_ABOUT_DESCRIPTION), DESCRIPTION_MARGIN);
    CentreControl(&dialogRect, GetDlgItem(dlg, IDC_ABOUT_HELP_LABEL));
    CentreControl(&dialogRect, GetDlgItem(dlg, IDC_ABOUT_MAIL_LINK));
    CentreControl(&dialogRect, GetDlgItem(dlg, IDC_ABOUT_NOTICE));
    CentreControl(&dialogRect, GetDlgItem(dlg, IDC_ABOUT_WEB_LINK));
}
