/* Up-down control: buddy placement with UDS_ALIGNRIGHT / UDS_ALIGNLEFT and UDS_AUTOBUDDY,
 * range, position and the buddy's text. Controls are placed in pixels, so that the
 * dialog font plays no part. */
#include "probe.h"

static HINSTANCE g_instance;

static HWND child(HWND dlg, const WCHAR *cls, const WCHAR *text, DWORD style, int id, int x, int y, int cx, int cy) {
    return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, dlg, (HMENU)(INT_PTR)id,
                           g_instance, NULL);
}

static void placement(HWND dlg, const char *name, DWORD align, const WCHAR *buddy_class, int id) {
    char label[64];
    HWND buddy = child(dlg, buddy_class, TEXT(""), WS_TABSTOP | LBS_NOINTEGRALHEIGHT, id, 10, 10 + id, 120, 20);
    HWND ud = child(dlg, UPDOWN_CLASSW, TEXT(""), UDS_AUTOBUDDY | UDS_ARROWKEYS | align, id + 1, 0, 0, 0, 0);
    sprintf(label, "updown.%s.is_buddy", name);
    probe_int(label, (HWND)SendMessageW(ud, UDM_GETBUDDY, 0, 0) == buddy);
    sprintf(label, "updown.%s.buddy_rect", name);
    probe_rect(label, buddy);
    sprintf(label, "updown.%s.updown_rect", name);
    probe_rect(label, ud);
    DestroyWindow(ud);
    DestroyWindow(buddy);
}

static void range_and_position(HWND dlg) {
    HWND list = child(dlg, TEXT("LISTBOX"), TEXT(""), WS_TABSTOP | LBS_NOINTEGRALHEIGHT, 40, 10, 40, 120, 20);
    HWND ud = child(dlg, UPDOWN_CLASSW, TEXT(""), UDS_AUTOBUDDY | UDS_ALIGNRIGHT, 41, 0, 0, 0, 0);
    HWND edit;
    probe_hex("updown.range.default", (unsigned long)SendMessageW(ud, UDM_GETRANGE, 0, 0));
    probe_hex("updown.getpos.list_buddy", (unsigned long)SendMessageW(ud, UDM_GETPOS, 0, 0));
    SendMessageW(ud, UDM_SETRANGE, 0, MAKELPARAM(10, 0));
    probe_hex("updown.range.set", (unsigned long)SendMessageW(ud, UDM_GETRANGE, 0, 0));
    probe_int("updown.setpos.first_answer", (long)SendMessageW(ud, UDM_SETPOS, 0, MAKELPARAM(5, 0)));
    probe_int("updown.setpos.answer", (long)SendMessageW(ud, UDM_SETPOS, 0, MAKELPARAM(7, 0)));
    probe_int("updown.setpos.above_range_answer", (long)SendMessageW(ud, UDM_SETPOS, 0, MAKELPARAM(20, 0)));
    probe_int("updown.setpos.above_range_pos", LOWORD(SendMessageW(ud, UDM_SETPOS, 0, MAKELPARAM(3, 0))));
    probe_int("updown.setpos.below_range_answer", (long)SendMessageW(ud, UDM_SETPOS, 0, MAKELPARAM(-4, 0)));
    probe_int("updown.setpos.below_range_pos", LOWORD(SendMessageW(ud, UDM_GETPOS, 0, 0)));

    /* An edit buddy with a number in its text, then with none. */
    edit = child(dlg, TEXT("EDIT"), TEXT("6"), WS_TABSTOP, 42, 10, 70, 80, 20);
    probe_int("updown.setbuddy.answer_is_old", (HWND)SendMessageW(ud, UDM_SETBUDDY, (WPARAM)edit, 0) == list);
    probe_int("updown.setbuddy.is_buddy", (HWND)SendMessageW(ud, UDM_GETBUDDY, 0, 0) == edit);
    probe_hex("updown.getpos.number_buddy", (unsigned long)SendMessageW(ud, UDM_GETPOS, 0, 0));
    SetWindowTextW(edit, TEXT("abc"));
    probe_hex("updown.getpos.text_buddy", (unsigned long)SendMessageW(ud, UDM_GETPOS, 0, 0));
    DestroyWindow(ud);

    /* With UDS_SETBUDDYINT the position follows the buddy's number. */
    ud = child(dlg, UPDOWN_CLASSW, TEXT(""), UDS_SETBUDDYINT, 43, 0, 0, 0, 0);
    SendMessageW(ud, UDM_SETRANGE, 0, MAKELPARAM(10, 0));
    SendMessageW(ud, UDM_SETBUDDY, (WPARAM)edit, 0);
    SetWindowTextW(edit, TEXT("4"));
    probe_hex("updown.buddyint.getpos_number", (unsigned long)SendMessageW(ud, UDM_GETPOS, 0, 0));
    SetWindowTextW(edit, TEXT("x"));
    probe_hex("updown.buddyint.getpos_text", (unsigned long)SendMessageW(ud, UDM_GETPOS, 0, 0));
    SendMessageW(ud, UDM_SETPOS, 0, MAKELPARAM(8, 0));
    {
        WCHAR text[16];
        GetWindowTextW(edit, text, 16);
        probe_text("updown.buddyint.setpos_text", text);
    }
    DestroyWindow(ud);
    DestroyWindow(edit);
    DestroyWindow(list);
}

static INT_PTR CALLBACK probe_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
        placement(dlg, "right_list", UDS_ALIGNRIGHT, TEXT("LISTBOX"), 10);
        placement(dlg, "left_list", UDS_ALIGNLEFT, TEXT("LISTBOX"), 12);
        placement(dlg, "unaligned_list", 0, TEXT("LISTBOX"), 14);
        placement(dlg, "right_edit", UDS_ALIGNRIGHT, TEXT("EDIT"), 16);
        range_and_position(dlg);
        EndDialog(dlg, 0);
        return TRUE;
    }
    return FALSE;
}

int WINAPI PROBE_MAIN(HINSTANCE instance, HINSTANCE prev, LPWSTR cmdline, int show) {
    INITCOMMONCONTROLSEX icc;
    icc.dwSize = sizeof icc;
    icc.dwICC = ICC_UPDOWN_CLASS;
    InitCommonControlsEx(&icc);
    g_instance = instance;
    return (int)probe_dialog(instance, NULL, 0, probe_proc);
}
