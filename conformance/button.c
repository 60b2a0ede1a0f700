/* Button: check states of every check box kind, clicks and their notifications, the
 * focus bit, and what each kind asks of the dialog. */
#include "probe.h"

/* Creates one button of each kind inside an otherwise empty dialog, drives it with messages and
   prints every answer as a labelled line. All the work happens while WM_INITDIALOG is handled;
   notifications come back to the same dialog procedure, which counts them in g_clicks for
   each_kind to read. The instance handle kept here must be set before the dialog opens, because
   make_button uses it. */
static HINSTANCE g_instance;
static int g_clicks;

static HWND make_button(HWND dlg, DWORD style, int id) {
    return CreateWindowExW(0, TEXT("BUTTON"), TEXT("On"), WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 10, 10, 80, 16,
                           dlg, (HMENU)(INT_PTR)id, g_instance, NULL);
}

/* The position in this table also sets the control id, 20 for the first row, and the name becomes
   the middle part of each label, so it must fit the 80-character buffer. */
static const struct {
    const char *name;
    DWORD style;
} kinds[] = {
    {"push", BS_PUSHBUTTON},     {"defpush", BS_DEFPUSHBUTTON},
    {"checkbox", BS_CHECKBOX},   {"autocheckbox", BS_AUTOCHECKBOX},
    {"3state", BS_3STATE},       {"auto3state", BS_AUTO3STATE},
    {"radio", BS_RADIOBUTTON},   {"autoradio", BS_AUTORADIOBUTTON},
    {"ownerdraw", BS_OWNERDRAW},
};

static void each_kind(HWND dlg) {
    char label[80];
    unsigned i;
    for (i = 0; i < sizeof kinds / sizeof kinds[0]; ++i) {
        HWND b = make_button(dlg, kinds[i].style, 20 + (int)i);
        const char *n = kinds[i].name;
        sprintf(label, "button.%s.dlgcode", n);
        probe_hex(label, (unsigned long)probe_send(b, WM_GETDLGCODE, 0, 0));
        sprintf(label, "button.%s.check_start", n);
        probe_int(label, probe_send(b, BM_GETCHECK, 0, 0));
        sprintf(label, "button.%s.setcheck_answer", n);
        probe_int(label, probe_send(b, BM_SETCHECK, BST_CHECKED, 0));
        sprintf(label, "button.%s.check_set", n);
        probe_int(label, probe_send(b, BM_GETCHECK, 0, 0));
        /* Sent to every kind, including those without a third state, to show what each makes of
           it. */
        SendMessageW(b, BM_SETCHECK, BST_INDETERMINATE, 0);
        sprintf(label, "button.%s.check_set_2", n);
        probe_int(label, probe_send(b, BM_GETCHECK, 0, 0));
        /* Clears the check so that the click results below start from the same state for every
           kind. */
        SendMessageW(b, BM_SETCHECK, BST_UNCHECKED, 0);
        g_clicks = 0;
        /* BM_CLICK is sent, not posted, so any BN_CLICKED has reached probe_proc and been counted
           by the time it returns. */
        SendMessageW(b, BM_CLICK, 0, 0);
        sprintf(label, "button.%s.click_check", n);
        probe_int(label, probe_send(b, BM_GETCHECK, 0, 0));
        sprintf(label, "button.%s.click_notifies", n);
        probe_int(label, g_clicks);
        /* For a kind that toggles, the check reads 1 after the first click and 0 after this one.
           The notification count was printed before, so it covers one click only. */
        SendMessageW(b, BM_CLICK, 0, 0);
        sprintf(label, "button.%s.click_twice_check", n);
        probe_int(label, probe_send(b, BM_GETCHECK, 0, 0));
        sprintf(label, "button.%s.click_focus", n);
        probe_int(label, GetFocus() == b);
        sprintf(label, "button.%s.state_after_click", n);
        probe_hex(label, (unsigned long)probe_send(b, BM_GETSTATE, 0, 0));
        DestroyWindow(b);
    }
}

/* Reads the state of the same check box with focus, without it, and then checked but unfocused,
   which separates the focus bit from the check bits. */
static void focus_state(HWND dlg) {
    HWND a = make_button(dlg, BS_AUTOCHECKBOX, 40);
    HWND b = make_button(dlg, BS_AUTOCHECKBOX | BS_NOTIFY, 41);
    SetFocus(a);
    probe_hex("button.focus.state_focused", (unsigned long)probe_send(a, BM_GETSTATE, 0, 0));
    SetFocus(b);
    probe_hex("button.focus.state_unfocused", (unsigned long)probe_send(a, BM_GETSTATE, 0, 0));
    SendMessageW(a, BM_SETCHECK, BST_CHECKED, 0);
    probe_hex("button.focus.state_checked", (unsigned long)probe_send(a, BM_GETSTATE, 0, 0));
    DestroyWindow(a);
    DestroyWindow(b);
}

static INT_PTR CALLBACK probe_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
        each_kind(dlg);
        focus_state(dlg);
        EndDialog(dlg, 0);
        return TRUE;
    }
    /* Counts clicks from any control; each_kind keeps one button alive at a time, so the count
       belongs to that button. */
    if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) ++g_clicks;
    return FALSE;
}

int WINAPI PROBE_MAIN(HINSTANCE instance, HINSTANCE prev, LPWSTR cmdline, int show) {
    g_instance = instance;
    return (int)probe_dialog(instance, NULL, 0, probe_proc);
}
