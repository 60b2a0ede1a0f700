/* Edit control: the text limit (the description's), text set and typed, the selection
 * and caret, the styles that filter typing, and what it asks of the dialog. */
#include "probe.h"

/* Puts edit controls of different styles through text, typing and selection messages and prints
   the resulting text, selection and answers. Each group of checks makes its own controls in the
   dialog and destroys them, but within a group the steps build on the text and caret left by the
   step before, so their order matters. Change notifications come back to the dialog procedure and
   are counted in g_changes. */
static HINSTANCE g_instance;
static int g_changes;

static HWND make_edit(HWND dlg, DWORD style, int id, const WCHAR *text) {
    return CreateWindowExW(0, TEXT("EDIT"), text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 10, 10, 100, 20, dlg,
                           (HMENU)(INT_PTR)id, g_instance, NULL);
}

/* Sends one WM_CHAR per byte and returns when all are handled. The cast through unsigned char
   keeps bytes above 127 from turning into huge values by sign extension, and "\b" acts as the
   Backspace key. */
static void type(HWND edit, const char *keys) {
    for (; *keys; ++keys) SendMessageW(edit, WM_CHAR, (WPARAM)(unsigned char)*keys, 1);
}

static void print_text(const char *label, HWND edit) {
    WCHAR text[64];
    GetWindowTextW(edit, text, 64);
    probe_text(label, text);
}

/* Reads both ends through pointers, which carry full 32-bit positions, where the message's own
   answer has only 16 bits for each. */
static void print_sel(const char *label, HWND edit) {
    DWORD start = 0, end = 0;
    char line[64];
    SendMessageW(edit, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    sprintf(line, "%lu-%lu", (unsigned long)start, (unsigned long)end);
    printf("%s %s\n", label, line);
    fflush(stdout);
}

static void limits(HWND dlg) {
    HWND edit = make_edit(dlg, ES_AUTOHSCROLL, 10, TEXT(""));
    probe_hex("edit.limit.default", (unsigned long)probe_send(edit, EM_GETLIMITTEXT, 0, 0));
    SendMessageW(edit, EM_LIMITTEXT, 5, 0);
    probe_int("edit.limit.set", probe_send(edit, EM_GETLIMITTEXT, 0, 0));
    /* The text has 11 characters against a limit of 5, which shows whether the limit holds for
       text set by the program; the length and text read next give the result. */
    probe_int("edit.limit.settext_answer", probe_send(edit, WM_SETTEXT, 0, (LPARAM)TEXT("Wake up now")));
    probe_int("edit.limit.settext_length", probe_send(edit, WM_GETTEXTLENGTH, 0, 0));
    print_text("edit.limit.settext_text", edit);
    SetWindowTextW(edit, TEXT("ab"));
    SendMessageW(edit, EM_SETSEL, 2, 2);
    /* Two characters are present and six are typed, so a limit of 5 that holds for typing leaves
       "abcde". */
    type(edit, "cdefgh");
    print_text("edit.limit.typed_text", edit);
    /* With the caret at 5, the inserted "xyz" tests the limit for replaced text as well. */
    SendMessageW(edit, EM_SETSEL, 5, 5);
    SendMessageW(edit, EM_REPLACESEL, 0, (LPARAM)TEXT("xyz"));
    print_text("edit.limit.replacesel_text", edit);
    /* Zero asks for the control's default limit, which is read for single-line and multi-line
       controls separately. */
    SendMessageW(edit, EM_LIMITTEXT, 0, 0);
    probe_hex("edit.limit.zero_single", (unsigned long)probe_send(edit, EM_GETLIMITTEXT, 0, 0));
    DestroyWindow(edit);
    edit = make_edit(dlg, ES_MULTILINE, 11, TEXT(""));
    SendMessageW(edit, EM_LIMITTEXT, 0, 0);
    probe_hex("edit.limit.zero_multi", (unsigned long)probe_send(edit, EM_GETLIMITTEXT, 0, 0));
    DestroyWindow(edit);
}

static void selection(HWND dlg) {
    HWND edit = make_edit(dlg, ES_AUTOHSCROLL, 12, TEXT("Alarm 1"));
    print_sel("edit.sel.created", edit);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    print_sel("edit.sel.all", edit);
    /* The answer packs the start in the low word and the end in the high word: all seven
       characters selected gives 0x70000. */
    probe_hex("edit.sel.answer", (unsigned long)probe_send(edit, EM_GETSEL, 0, 0));
    SendMessageW(edit, EM_SETSEL, 5, 2);
    print_sel("edit.sel.reversed", edit);
    /* The text is seven characters long, so 40 lies past its end and the read shows how the
       position is clamped. */
    SendMessageW(edit, EM_SETSEL, 3, 40);
    print_sel("edit.sel.past_end", edit);
    SendMessageW(edit, EM_SETSEL, (WPARAM)-1, 0);
    print_sel("edit.sel.minus_one", edit);
    /* The caret goes to the end of seven characters, then the text shrinks to four, so the old
       position no longer exists. */
    SendMessageW(edit, EM_SETSEL, 7, 7);
    SetWindowTextW(edit, TEXT("Wake"));
    print_sel("edit.sel.after_settext", edit);
    SendMessageW(edit, EM_SETSEL, 4, 4);
    /* Two Backspaces at the end of "Wake" should leave "Wa"; the later steps use that text, with
       one more Backspace at position 0, where nothing precedes the caret. */
    type(edit, "\b\b");
    print_text("edit.back.text", edit);
    print_sel("edit.back.sel", edit);
    SendMessageW(edit, EM_SETSEL, 0, 0);
    type(edit, "\b");
    print_text("edit.back.at_start", edit);
    SendMessageW(edit, EM_SETSEL, 0, 2);
    SendMessageW(edit, EM_REPLACESEL, 0, (LPARAM)TEXT("Ta"));
    print_text("edit.replacesel.text", edit);
    print_sel("edit.replacesel.sel", edit);
    g_changes = 0;
    SetWindowTextW(edit, TEXT("Up"));
    probe_int("edit.notify.settext_changes", g_changes);
    /* Reset before each action, so setting text and typing one character are counted apart. */
    g_changes = 0;
    type(edit, "s");
    probe_int("edit.notify.typed_changes", g_changes);
    DestroyWindow(edit);
}

static void styles(HWND dlg) {
    HWND edit = make_edit(dlg, ES_NUMBER, 13, TEXT(""));
    /* If only digits pass, "123" remains. The "x9" set next shows whether the filter also covers
       text set by the program. */
    type(edit, "1a2-3");
    print_text("edit.number.typed", edit);
    SetWindowTextW(edit, TEXT("x9"));
    print_text("edit.number.settext", edit);
    DestroyWindow(edit);
    edit = make_edit(dlg, ES_UPPERCASE, 14, TEXT(""));
    type(edit, "aB");
    print_text("edit.uppercase.typed", edit);
    DestroyWindow(edit);
    edit = make_edit(dlg, ES_READONLY, 15, TEXT("ro"));
    type(edit, "x");
    print_text("edit.readonly.typed", edit);
    probe_int("edit.setreadonly_answer", probe_send(edit, EM_SETREADONLY, FALSE, 0));
    /* Reads the style back to see whether clearing the read-only state also removed the style bit. */
    probe_int("edit.setreadonly_style", (GetWindowLongW(edit, GWL_STYLE) & ES_READONLY) != 0);
    DestroyWindow(edit);
}

static void dialog_codes(HWND dlg) {
    HWND single = make_edit(dlg, ES_AUTOHSCROLL, 16, TEXT(""));
    HWND multi = make_edit(dlg, ES_MULTILINE | ES_READONLY, 17, TEXT(""));
    probe_hex("edit.dlgcode.single", (unsigned long)probe_send(single, WM_GETDLGCODE, 0, 0));
    probe_hex("edit.dlgcode.multi", (unsigned long)probe_send(multi, WM_GETDLGCODE, 0, 0));
    DestroyWindow(single);
    DestroyWindow(multi);
}

static INT_PTR CALLBACK probe_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
        limits(dlg);
        selection(dlg);
        styles(dlg);
        dialog_codes(dlg);
        EndDialog(dlg, 0);
        return TRUE;
    }
    /* EN_CHANGE is delivered while the edit handles a message, so the count is complete when
       SetWindowTextW or type returns. */
    if (msg == WM_COMMAND && HIWORD(wp) == EN_CHANGE) ++g_changes;
    return FALSE;
}

int WINAPI PROBE_MAIN(HINSTANCE instance, HINSTANCE prev, LPWSTR cmdline, int show) {
    g_instance = instance;
    return (int)probe_dialog(instance, NULL, 0, probe_proc);
}
