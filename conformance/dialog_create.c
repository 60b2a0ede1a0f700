/* Dialog manager: a dialog one of whose controls cannot be created is not created, unless
 * its template has DS_NOFAILCREATE, which makes it without that control. Modal and
 * modeless, for a class that is not registered and for a control that refuses WM_CREATE:
 * what the call answers, GetLastError, what the dialog procedure saw, and what became of
 * the controls made before the one that failed. */
#include "probe.h"

#define ID_BEFORE 201
#define ID_BROKEN 202
#define ID_AFTER 203
#define RESULT 5

static int g_made, g_unmade;   /* the probe's own controls: WM_CREATE, WM_DESTROY */
static int g_init, g_destroy;  /* the dialog procedure's WM_INITDIALOG, WM_DESTROY */
static long g_candidate;       /* the control WM_INITDIALOG offered the focus */
static long g_broken, g_after; /* whether those controls were there at WM_INITDIALOG */
static long g_children;        /* the dialog's children at WM_INITDIALOG */
static int g_modal;

static LRESULT CALLBACK counted_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_CREATE) ++g_made;
    if (msg == WM_DESTROY) ++g_unmade;
    return DefWindowProcW(h, msg, wp, lp);
}

static LRESULT CALLBACK refusing_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_CREATE) return -1;
    return DefWindowProcW(h, msg, wp, lp);
}

static INT_PTR CALLBACK probe_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    HWND c;
    switch (msg) {
        case WM_INITDIALOG:
            ++g_init;
            g_candidate = wp ? (long)GetDlgCtrlID((HWND)wp) : 0;
            g_broken = GetDlgItem(dlg, ID_BROKEN) != NULL;
            g_after = GetDlgItem(dlg, ID_AFTER) != NULL;
            g_children = 0;
            for (c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) ++g_children;
            if (g_modal) EndDialog(dlg, RESULT);
            return TRUE;
        case WM_DESTROY:
            ++g_destroy;
            return FALSE;
    }
    return FALSE;
}

static void print(const char *prefix, const char *what, long value) {
    char label[96];
    sprintf(label, "dialog_create.%s.%s", prefix, what);
    probe_int(label, value);
}

int WINAPI PROBE_MAIN(HINSTANCE instance, HINSTANCE prev, LPWSTR cmdline, int show) {
    static const struct {
        const char *name;
        const WCHAR *broken_class;
        DWORD style;
        int modal;
    } cases[] = {
        {"modal.unregistered", TEXT("ProbeNoSuchClass"), 0, 1},
        {"modal.refusing", TEXT("ProbeRefusing"), 0, 1},
        {"modal.unregistered_nofail", TEXT("ProbeNoSuchClass"), DS_NOFAILCREATE, 1},
        {"modal.refusing_nofail", TEXT("ProbeRefusing"), DS_NOFAILCREATE, 1},
        {"modeless.unregistered", TEXT("ProbeNoSuchClass"), 0, 0},
        {"modeless.refusing", TEXT("ProbeRefusing"), 0, 0},
        {"modeless.unregistered_nofail", TEXT("ProbeNoSuchClass"), DS_NOFAILCREATE, 0},
        {"modeless.refusing_nofail", TEXT("ProbeRefusing"), DS_NOFAILCREATE, 0},
    };
    WNDCLASSW wc;
    HWND owner;
    int i;
    memset(&wc, 0, sizeof wc);
    wc.hInstance = instance;
    wc.lpfnWndProc = counted_proc;
    wc.lpszClassName = TEXT("ProbeCounted");
    if (!RegisterClassW(&wc)) return 1;
    wc.lpfnWndProc = refusing_proc;
    wc.lpszClassName = TEXT("ProbeRefusing");
    if (!RegisterClassW(&wc)) return 1;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = TEXT("ProbeOwner");
    if (!RegisterClassW(&wc)) return 1;
    owner = CreateWindowExW(0, TEXT("ProbeOwner"), TEXT("owner"), WS_POPUP, 0, 0, 100, 100, NULL, NULL, instance, NULL);
    if (!owner) return 1;

    for (i = 0; i < (int)(sizeof cases / sizeof cases[0]); ++i) {
        /* A control before the broken one, the broken one, and a tab stop after it. */
        ProbeItem items[3] = {
            {TEXT("ProbeCounted"), 0, ID_BEFORE, 4, 4, 80, 12},
            {NULL, 0, ID_BROKEN, 4, 20, 80, 12},
            {TEXT("ProbeCounted"), WS_TABSTOP, ID_AFTER, 4, 36, 80, 12},
        };
        const DLGTEMPLATE *tmpl;
        const char *name = cases[i].name;
        items[1].window_class = cases[i].broken_class;
        tmpl = probe_template(WS_POPUP | WS_VISIBLE | WS_CAPTION | cases[i].style, items, 3);
        g_made = g_unmade = g_init = g_destroy = 0;
        g_candidate = g_broken = g_after = g_children = -1;
        g_modal = cases[i].modal;
        SetLastError(0xDEAD);
        if (g_modal) {
            INT_PTR r = DialogBoxIndirectParamW(instance, (LPCDLGTEMPLATEW)tmpl, owner, probe_proc, 0);
            DWORD error = GetLastError();
            print(name, "result", (long)r);
            print(name, "error", r == RESULT ? 0 : (long)error);
            print(name, "owner_enabled", IsWindowEnabled(owner) != 0);
        } else {
            HWND dlg = CreateDialogIndirectParamW(instance, (LPCDLGTEMPLATEW)tmpl, owner, probe_proc, 0);
            DWORD error = GetLastError();
            print(name, "made", dlg != NULL);
            print(name, "error", dlg ? 0 : (long)error);
            if (dlg) {
                print(name, "visible", IsWindowVisible(dlg) != 0);
                DestroyWindow(dlg);
            }
        }
        print(name, "init", g_init);
        print(name, "destroy", g_destroy);
        print(name, "controls_made", g_made);
        print(name, "controls_destroyed", g_unmade);
        if (g_init) {
            print(name, "broken_there", g_broken);
            print(name, "after_there", g_after);
            print(name, "children", g_children);
            print(name, "focus_candidate", g_candidate);
        }
    }
    DestroyWindow(owner);
    return 0;
}
