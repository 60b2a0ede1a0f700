/* Dialog manager: the first focus after WM_INITDIALOG, the tab order, and the focus moved
 * by keys that reach the dialog's message loop. */
#include "probe.h"

/* Opens the same dialog three times, once per way of answering WM_INITDIALOG, and prints which
   control holds the focus. The dialog drives itself with WM_APP messages: the first reports the
   initial focus, and in case 0 each later one reports the last key move and starts the next.
   g_case and g_step carry the position between messages, as the procedure returns to the dialog's
   own loop after every step. */
#define ID_EDIT 101
#define ID_CHECK 102
#define ID_LABEL 103
#define ID_LIST 104
#define ID_PUSH 105
#define ID_OFF 106

/* Array order, not id order, is the tab order. The label has no WS_TABSTOP and ID_OFF is disabled
   and sits between list and push, so a tab search has both to pass over. */
static const ProbeItem items[] = {
    {TEXT("EDIT"), WS_TABSTOP | ES_AUTOHSCROLL, ID_EDIT, 4, 4, 80, 12},
    {TEXT("BUTTON"), WS_TABSTOP | BS_AUTOCHECKBOX, ID_CHECK, 4, 20, 80, 12},
    {TEXT("STATIC"), SS_LEFT, ID_LABEL, 4, 36, 80, 12},
    {TEXT("LISTBOX"), WS_TABSTOP | LBS_NOINTEGRALHEIGHT, ID_LIST, 4, 52, 80, 24},
    {TEXT("BUTTON"), WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON, ID_OFF, 4, 80, 80, 12},
    {TEXT("BUTTON"), WS_TABSTOP | BS_PUSHBUTTON, ID_PUSH, 4, 96, 80, 12},
};

static int g_case;
/* -1 until the initial focus has been reported, then an index into moves. */
static int g_step;

/* Prints 0 for no window, which none of the control ids uses. */
static long id_of(HWND h) { return h ? (long)GetDlgCtrlID(h) : 0; }

/* The key moves, one a step: the key goes to the focused control (or, with none, to the
 * dialog) and the focus is read once the loop has handled it. */
static const struct {
    const char *label;
    int from;
    WPARAM key;
} moves[] = {
    {"dialog.key.down_from_edit", ID_EDIT, VK_DOWN}, {"dialog.key.down_from_check", ID_CHECK, VK_DOWN},
    {"dialog.key.down_from_list", ID_LIST, VK_DOWN}, {"dialog.key.down_from_push", ID_PUSH, VK_DOWN},
    {"dialog.key.up_from_check", ID_CHECK, VK_UP},   {"dialog.key.up_from_edit", ID_EDIT, VK_UP},
    {"dialog.key.tab_from_check", ID_CHECK, VK_TAB}, {"dialog.key.right_from_check", ID_CHECK, VK_RIGHT},
    {"dialog.key.up_from_nothing", 0, VK_UP},        {"dialog.key.down_from_nothing", 0, VK_DOWN},
};

/* Posts the key instead of sending it, because only messages taken from the queue pass through the
   dialog loop's keyboard handling. WM_APP goes last, so it arrives after both key messages. */
static void post_key(HWND dlg) {
    HWND target;
    if (moves[g_step].from)
        SetFocus(GetDlgItem(dlg, moves[g_step].from));
    else
        SetFocus(NULL);
    /* With no focus window, GetFocus returns NULL and the key goes to the dialog itself. */
    target = GetFocus() ? GetFocus() : dlg;
    PostMessageW(target, WM_KEYDOWN, moves[g_step].key, 1);
    /* The top two bits mark a release of a key that was down; the low 1 is the repeat count. */
    PostMessageW(target, WM_KEYUP, moves[g_step].key, (LPARAM)0xC0000001u);
    PostMessageW(dlg, WM_APP, 0, 0);
}

static void tab_order(HWND dlg) {
    HWND edit = GetDlgItem(dlg, ID_EDIT), push = GetDlgItem(dlg, ID_PUSH);
    probe_int("dialog.tab.next_of_edit", id_of(GetNextDlgTabItem(dlg, edit, FALSE)));
    probe_int("dialog.tab.previous_of_edit", id_of(GetNextDlgTabItem(dlg, edit, TRUE)));
    probe_int("dialog.tab.next_of_push", id_of(GetNextDlgTabItem(dlg, push, FALSE)));
    probe_int("dialog.tab.next_of_list", id_of(GetNextDlgTabItem(dlg, GetDlgItem(dlg, ID_LIST), FALSE)));
    probe_int("dialog.tab.next_of_label", id_of(GetNextDlgTabItem(dlg, GetDlgItem(dlg, ID_LABEL), FALSE)));
    probe_int("dialog.tab.next_of_nothing", id_of(GetNextDlgTabItem(dlg, NULL, FALSE)));
    probe_int("dialog.tab.previous_of_nothing", id_of(GetNextDlgTabItem(dlg, NULL, TRUE)));
}

static INT_PTR CALLBACK probe_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_INITDIALOG:
            /* Posted, so it is handled only after this message has returned and the dialog manager
               has acted on the answer. */
            PostMessageW(dlg, WM_APP, 0, 0);
            g_step = -1;
            if (g_case == 1) {
                SetFocus(GetDlgItem(dlg, ID_LIST));
                return FALSE;
            }
            /* TRUE in case 0 lets the dialog manager set the focus; case 2 answers FALSE without
               having set any. */
            return g_case == 0;
        case WM_APP:
            if (g_step < 0) {
                char label[64];
                sprintf(label, "dialog.initial_focus.case%d", g_case);
                probe_int(label, id_of(GetFocus()));
                /* Cases 1 and 2 only report the initial focus; the tab order and key moves run
                   once, in case 0. */
                if (g_case != 0) {
                    EndDialog(dlg, 0);
                    return TRUE;
                }
                tab_order(dlg);
            } else {
                probe_int(moves[g_step].label, id_of(GetFocus()));
            }
            /* The first pass steps from -1 to 0 and starts the first move. After the tenth move
               g_step reaches 10, the table's length, and the dialog ends. */
            if (++g_step == (int)(sizeof moves / sizeof moves[0])) {
                EndDialog(dlg, 0);
                return TRUE;
            }
            post_key(dlg);
            return TRUE;
    }
    return FALSE;
}

int WINAPI PROBE_MAIN(HINSTANCE instance, HINSTANCE prev, LPWSTR cmdline, int show) {
    /* case 0: WM_INITDIALOG answers TRUE; 1: FALSE after focusing the list; 2: FALSE alone */
    for (g_case = 0; g_case < 3; ++g_case)
        if (probe_dialog(instance, items, (int)(sizeof items / sizeof items[0]), probe_proc) != 0) return 1;
    return 0;
}
