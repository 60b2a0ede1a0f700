/* Static control: text, images set and taken back, and what it asks of the dialog. */
#include "probe.h"

static HINSTANCE g_instance;

static HWND make_static(HWND dlg, DWORD style, int id, const WCHAR *text) {
    return CreateWindowExW(0, TEXT("STATIC"), text, WS_CHILD | WS_VISIBLE | style, 10, 10, 80, 16, dlg,
                           (HMENU)(INT_PTR)id, g_instance, NULL);
}

static INT_PTR CALLBACK probe_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
        WCHAR text[32];
        HWND s = make_static(dlg, SS_LEFT, 10, TEXT("Alarm"));
        HWND icon;
        probe_hex("static.dlgcode", (unsigned long)SendMessageW(s, WM_GETDLGCODE, 0, 0));
        probe_int("static.text_length", GetWindowTextLengthW(s));
        probe_int("static.settext_answer", SetWindowTextW(s, TEXT("Alarm 2")));
        probe_int("static.gettext_short_answer", GetWindowTextW(s, text, 4));
        probe_text("static.gettext_short", text);
        probe_int("static.id", GetDlgCtrlID(s));
        probe_int("static.is_tabstop", (GetWindowLongW(s, GWL_STYLE) & WS_TABSTOP) != 0);
        icon = make_static(dlg, SS_ICON, 11, TEXT(""));
        probe_int("static.icon.geticon_none", SendMessageW(icon, STM_GETICON, 0, 0) == 0);
        probe_int("static.icon.getimage_none", SendMessageW(icon, STM_GETIMAGE, IMAGE_ICON, 0) == 0);
        probe_int("static.icon.seticon_null_answer", SendMessageW(icon, STM_SETICON, 0, 0) == 0);
        DestroyWindow(icon);
        DestroyWindow(s);
        EndDialog(dlg, 0);
        return TRUE;
    }
    return FALSE;
}

int WINAPI PROBE_MAIN(HINSTANCE instance, HINSTANCE prev, LPWSTR cmdline, int show) {
    g_instance = instance;
    return (int)probe_dialog(instance, NULL, 0, probe_proc);
}
