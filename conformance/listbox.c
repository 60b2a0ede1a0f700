/* List box: items, the current item and the caret of a single-selection list, and the
 * selection and caret of a multiple-selection one, as the day list uses it. */
#include "probe.h"

/* Walks two list boxes, one with single and one with multiple selection, through adding, selecting
   and deleting, printing each answer and the state after it. Both walks are one long sequence:
   indexes in later steps rely on the items left by earlier ones, so inserting or removing a step
   shifts what the following lines measure. Bad indexes are tried between valid ones to show what
   is answered and what state remains. */
static HINSTANCE g_instance;

/* No LBS_SORT is given, so added strings keep their order and the fixed indexes in the tests hold. */
static HWND make_list(HWND dlg, DWORD style, int id) {
    return CreateWindowExW(0, TEXT("LISTBOX"), TEXT(""),
                           WS_CHILD | WS_VISIBLE | WS_TABSTOP | LBS_NOINTEGRALHEIGHT | style, 10, 10, 100, 60, dlg,
                           (HMENU)(INT_PTR)id, g_instance, NULL);
}

static void add(HWND list, const WCHAR *text) { SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)text); }

static void single_selection(HWND dlg) {
    HWND list = make_list(dlg, LBS_NOTIFY, 10);
    WCHAR text[32];
    probe_int("listbox.single.count_empty", probe_send(list, LB_GETCOUNT, 0, 0));
    probe_int("listbox.single.cursel_empty", probe_send(list, LB_GETCURSEL, 0, 0));
    probe_int("listbox.single.caret_empty", probe_send(list, LB_GETCARETINDEX, 0, 0));
    probe_int("listbox.single.add_answer", probe_send(list, LB_ADDSTRING, 0, (LPARAM)TEXT("Mon")));
    add(list, TEXT("Tue"));
    add(list, TEXT("Wed"));
    /* Gives Mon, Sun, Tue, Wed; the next insert, at -1, appends Thu to make five. */
    probe_int("listbox.single.insert_answer", probe_send(list, LB_INSERTSTRING, 1, (LPARAM)TEXT("Sun")));
    probe_int("listbox.single.insert_end_answer", probe_send(list, LB_INSERTSTRING, (WPARAM)-1, (LPARAM)TEXT("Thu")));
    /* Index 9 is beyond the five items. The count read next shows whether anything was added. */
    probe_int("listbox.single.insert_past_end", probe_send(list, LB_INSERTSTRING, 9, (LPARAM)TEXT("x")));
    probe_int("listbox.single.count", probe_send(list, LB_GETCOUNT, 0, 0));
    probe_int("listbox.single.gettext_answer", probe_send(list, LB_GETTEXT, 1, (LPARAM)text));
    probe_text("listbox.single.gettext", text);
    /* Item 2 is Tue, so the length is 3 characters, without a terminator. */
    probe_int("listbox.single.gettextlen", probe_send(list, LB_GETTEXTLEN, 2, 0));
    probe_int("listbox.single.gettext_bad_index", probe_send(list, LB_GETTEXT, 7, (LPARAM)text));
    probe_int("listbox.single.gettextlen_bad_index", probe_send(list, LB_GETTEXTLEN, 7, 0));
    /* Five items exist but none has been chosen yet, which differs from the empty-list reading
       above. */
    probe_int("listbox.single.cursel_none", probe_send(list, LB_GETCURSEL, 0, 0));
    probe_int("listbox.single.setcursel_answer", probe_send(list, LB_SETCURSEL, 2, 0));
    probe_int("listbox.single.cursel", probe_send(list, LB_GETCURSEL, 0, 0));
    probe_int("listbox.single.caret_follows_cursel", probe_send(list, LB_GETCARETINDEX, 0, 0));
    probe_int("listbox.single.getsel_current", probe_send(list, LB_GETSEL, 2, 0));
    probe_int("listbox.single.getsel_other", probe_send(list, LB_GETSEL, 0, 0));
    probe_int("listbox.single.getsel_bad_index", probe_send(list, LB_GETSEL, 9, 0));
    /* Item 2 is current here; the read after this bad index shows whether that selection survives
       the failed call. */
    probe_int("listbox.single.setcursel_bad_answer", probe_send(list, LB_SETCURSEL, 9, 0));
    probe_int("listbox.single.cursel_after_bad", probe_send(list, LB_GETCURSEL, 0, 0));
    /* Item 3 is Wed. Fri goes in at 0 and moves Wed to 4, so the current index shows whether the
       selection follows its item (4) or keeps its number (3). The caret is read separately, as it
       may behave differently. */
    SendMessageW(list, LB_SETCURSEL, 3, 0);
    probe_int("listbox.single.insert_before_current", probe_send(list, LB_INSERTSTRING, 0, (LPARAM)TEXT("Fri")));
    probe_int("listbox.single.cursel_after_insert", probe_send(list, LB_GETCURSEL, 0, 0));
    probe_int("listbox.single.caret_after_insert", probe_send(list, LB_GETCARETINDEX, 0, 0));
    /* Removes Fri again; the message answers with the number of items left, 5, and Wed is back at
       3. */
    probe_int("listbox.single.delete_answer", probe_send(list, LB_DELETESTRING, 0, 0));
    probe_int("listbox.single.cursel_after_delete_before", probe_send(list, LB_GETCURSEL, 0, 0));
    probe_int("listbox.single.caret_after_delete_before", probe_send(list, LB_GETCARETINDEX, 0, 0));
    probe_int("listbox.single.delete_bad_index", probe_send(list, LB_DELETESTRING, 9, 0));
    /* Makes the last item, Thu at index 4, current and then deletes it, so the current index has
       no item any more. */
    SendMessageW(list, LB_SETCURSEL, 4, 0);
    probe_int("listbox.single.delete_last_answer", probe_send(list, LB_DELETESTRING, 4, 0));
    probe_int("listbox.single.cursel_after_delete_last", probe_send(list, LB_GETCURSEL, 0, 0));
    probe_int("listbox.single.caret_after_delete_last", probe_send(list, LB_GETCARETINDEX, 0, 0));
    /* -1 clears the selection. Windows answers LB_ERR to this even though it succeeds, so the read
       that follows is the real check. */
    probe_int("listbox.single.setcursel_minus_one", probe_send(list, LB_SETCURSEL, (WPARAM)-1, 0));
    probe_int("listbox.single.cursel_cleared", probe_send(list, LB_GETCURSEL, 0, 0));
    probe_int("listbox.single.settopindex", probe_send(list, LB_SETTOPINDEX, 1, 0));
    probe_int("listbox.single.gettopindex", probe_send(list, LB_GETTOPINDEX, 0, 0));
    probe_hex("listbox.single.dlgcode", (unsigned long)SendMessageW(list, WM_GETDLGCODE, 0, 0));
    probe_int("listbox.single.resetcontent", probe_send(list, LB_RESETCONTENT, 0, 0));
    probe_int("listbox.single.count_reset", probe_send(list, LB_GETCOUNT, 0, 0));
    probe_int("listbox.single.cursel_reset", probe_send(list, LB_GETCURSEL, 0, 0));
    DestroyWindow(list);
}

static void multiple_selection(HWND dlg) {
    HWND list = make_list(dlg, LBS_NOTIFY | LBS_MULTIPLESEL, 11);
    int items[8], i, n;
    char label[64];
    add(list, TEXT("Mon"));
    add(list, TEXT("Tue"));
    add(list, TEXT("Wed"));
    add(list, TEXT("Thu"));
    probe_int("listbox.multi.cursel", probe_send(list, LB_GETCURSEL, 0, 0));
    probe_int("listbox.multi.caret_start", probe_send(list, LB_GETCARETINDEX, 0, 0));
    probe_int("listbox.multi.selcount_none", probe_send(list, LB_GETSELCOUNT, 0, 0));
    /* LB_SETSEL takes the on/off flag in wParam and the index in lParam, the reverse of most list
       box messages. The caret and current item are read next, since selecting may move them. */
    probe_int("listbox.multi.setsel_answer", probe_send(list, LB_SETSEL, TRUE, 2));
    probe_int("listbox.multi.caret_after_setsel", probe_send(list, LB_GETCARETINDEX, 0, 0));
    probe_int("listbox.multi.cursel_after_setsel", probe_send(list, LB_GETCURSEL, 0, 0));
    /* Adds item 0 to item 2, so two items are selected, out of order of choice; the item list
       below shows the order in which they are reported. */
    SendMessageW(list, LB_SETSEL, TRUE, 0);
    probe_int("listbox.multi.selcount", probe_send(list, LB_GETSELCOUNT, 0, 0));
    n = (int)probe_send(list, LB_GETSELITEMS, 8, (LPARAM)items);
    probe_int("listbox.multi.selitems_answer", n);
    /* Bounded by the buffer as well as by the answer; an error answer is negative and prints no
       items. */
    for (i = 0; i < n && i < 8; ++i) {
        sprintf(label, "listbox.multi.selitems.%d", i);
        probe_int(label, items[i]);
    }
    /* Room for one index while two items are selected, to see what count is answered. */
    probe_int("listbox.multi.selitems_short_buffer", probe_send(list, LB_GETSELITEMS, 1, (LPARAM)items));
    probe_int("listbox.multi.getsel_selected", probe_send(list, LB_GETSEL, 2, 0));
    probe_int("listbox.multi.getsel_unselected", probe_send(list, LB_GETSEL, 1, 0));
    probe_int("listbox.multi.setsel_bad_index", probe_send(list, LB_SETSEL, TRUE, 9));
    /* Index -1 addresses every item, so with four items the count read next should be 4; the same
       index with FALSE clears them all further down. */
    probe_int("listbox.multi.setsel_all_answer", probe_send(list, LB_SETSEL, TRUE, -1));
    probe_int("listbox.multi.selcount_all", probe_send(list, LB_GETSELCOUNT, 0, 0));
    probe_int("listbox.multi.caret_after_setsel_all", probe_send(list, LB_GETCARETINDEX, 0, 0));
    SendMessageW(list, LB_SETSEL, FALSE, -1);
    probe_int("listbox.multi.selcount_cleared", probe_send(list, LB_GETSELCOUNT, 0, 0));
    probe_int("listbox.multi.setcaret_answer", probe_send(list, LB_SETCARETINDEX, 3, FALSE));
    probe_int("listbox.multi.caret_set", probe_send(list, LB_GETCARETINDEX, 0, 0));
    /* LB_SETCURSEL is meant for single-selection lists, so its answer on this list is worth
       recording. */
    probe_int("listbox.multi.setcursel_answer", probe_send(list, LB_SETCURSEL, 1, 0));
    /* The caret was set to 3 above; if it still stands there, reading 4 after this insert means it
       follows its item, and 3 means it keeps its number. */
    probe_int("listbox.multi.insert_before_caret", probe_send(list, LB_INSERTSTRING, 0, (LPARAM)TEXT("Sun")));
    probe_int("listbox.multi.caret_after_insert", probe_send(list, LB_GETCARETINDEX, 0, 0));
    /* The list is now Sun, Mon, Tue, Wed, Thu, so this selects Tue. Deleting Sun moves Tue to 1,
       and the read at 1 shows whether the selection moved along with it. */
    SendMessageW(list, LB_SETSEL, TRUE, 2);
    SendMessageW(list, LB_DELETESTRING, 0, 0);
    probe_int("listbox.multi.getsel_after_delete", probe_send(list, LB_GETSEL, 1, 0));
    probe_int("listbox.multi.caret_after_delete", probe_send(list, LB_GETCARETINDEX, 0, 0));
    /* Puts the caret on the last of four items and deletes that item, so index 3 no longer exists
       when the caret is read. */
    SendMessageW(list, LB_SETCARETINDEX, 3, FALSE);
    SendMessageW(list, LB_DELETESTRING, 3, 0);
    probe_int("listbox.multi.caret_after_delete_last", probe_send(list, LB_GETCARETINDEX, 0, 0));
    probe_hex("listbox.multi.dlgcode", (unsigned long)SendMessageW(list, WM_GETDLGCODE, 0, 0));
    DestroyWindow(list);
}

static INT_PTR CALLBACK probe_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    /* Both walks finish before the dialog would be shown, and EndDialog then closes it, so no user
       input takes part. */
    if (msg == WM_INITDIALOG) {
        single_selection(dlg);
        multiple_selection(dlg);
        EndDialog(dlg, 0);
        return TRUE;
    }
    return FALSE;
}

int WINAPI PROBE_MAIN(HINSTANCE instance, HINSTANCE prev, LPWSTR cmdline, int show) {
    /* Must come before probe_dialog, because make_list uses the handle while WM_INITDIALOG is
       being handled. */
    g_instance = instance;
    return (int)probe_dialog(instance, NULL, 0, probe_proc);
}
