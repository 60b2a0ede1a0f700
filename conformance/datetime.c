/* Date and time picker in its time form: the time set and read back, the formats the
 * alarm screen uses (and the weekday letters), no time with DTS_SHOWNONE. */
#include "probe.h"

/* Sets times on a picker inside a dialog and prints what comes back, both as a SYSTEMTIME and as
   the text shown under different formats. The steps run in one pass during WM_INITDIALOG and share
   one SYSTEMTIME, so each starts from what the previous one left. A second picker then covers the
   style that allows no time at all. */
static HINSTANCE g_instance;

static HWND make_picker(HWND dlg, DWORD style, int id) {
    return CreateWindowExW(0, DATETIMEPICK_CLASSW, TEXT(""), WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 10, 10, 100,
                           20, dlg, (HMENU)(INT_PTR)id, g_instance, NULL);
}

/* Prints one line such as "valid 2026-12-18 18:05:09", or "none" or "error" by the status. The day
   of the week is left out, so the output cannot show whether that field was corrected. */
static void print_time(const char *label, HWND picker) {
    SYSTEMTIME st;
    long status;
    char line[96];
    memset(&st, 0, sizeof st);
    status = (long)SendMessageW(picker, DTM_GETSYSTEMTIME, 0, (LPARAM)&st);
    if (status == GDT_VALID)
        sprintf(line, "valid %04u-%02u-%02u %02u:%02u:%02u", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
                st.wSecond);
    else
        sprintf(line, "%s", status == GDT_NONE ? "none" : "error");
    printf("%s %s\n", label, line);
    fflush(stdout);
}

/* The names carry no spaces because a result line is split at its first space. In the quoted
   format the doubled quote stands for one apostrophe, so 18:05 reads like 6 o'clock PM with
   English day markers. */
static const struct {
    const char *name;
    const WCHAR *format;
} formats[] = {
    {"h_mm_tt", TEXT("h:mm tt")}, {"hh_mm_t", TEXT("hh:mm t")},        {"H_mm", TEXT("H:mm")},
    {"HH_mm", TEXT("HH:mm")},     {"quoted", TEXT("h 'o''clock' tt")}, {"ddd", TEXT("ddd")},
    {"dddd", TEXT("dddd")},       {"d_M_yyyy", TEXT("d/M/yyyy")},
};

static INT_PTR CALLBACK probe_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
        HWND p = make_picker(dlg, DTS_TIMEFORMAT | DTS_UPDOWN, 10);
        SYSTEMTIME st, range[2];
        WCHAR text[64];
        char label[64];
        unsigned i;
        memset(&st, 0, sizeof st);
        st.wYear = 2026;
        st.wMonth = 12;
        st.wDay = 18; /* a Friday */
        st.wDayOfWeek = 5;
        /* An hour past noon and a one-digit minute tell the formats apart: h:mm gives 6:05, hh:mm
           gives 06:05 and H:mm gives 18:05. */
        st.wHour = 18;
        st.wMinute = 5;
        st.wSecond = 9;
        probe_int("datetime.set_answer", (long)SendMessageW(p, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&st));
        print_time("datetime.get", p);
        for (i = 0; i < sizeof formats / sizeof formats[0]; ++i) {
            sprintf(label, "datetime.format_answer.%s", formats[i].name);
            probe_int(label, (long)SendMessageW(p, DTM_SETFORMATW, 0, (LPARAM)formats[i].format));
            GetWindowTextW(p, text, 64);
            sprintf(label, "datetime.format.%s", formats[i].name);
            probe_text(label, text);
        }
        st.wDay = 20; /* a Sunday, the day of the week left wrong on purpose */
        /* Day 3 is Wednesday, so the text shows which source the control used: Sunday means the
           date, Wednesday means this field. */
        st.wDayOfWeek = 3;
        SendMessageW(p, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&st);
        SendMessageW(p, DTM_SETFORMATW, 0, (LPARAM)TEXT("dddd"));
        GetWindowTextW(p, text, 64);
        probe_text("datetime.format.dddd_from_date", text);
        print_time("datetime.get_from_date", p);
        /* This picker lacks DTS_SHOWNONE, so the read that follows shows whether the earlier time
           survives the request. */
        probe_int("datetime.set_none_without_style", (long)SendMessageW(p, DTM_SETSYSTEMTIME, GDT_NONE, 0));
        print_time("datetime.get_after_none_without_style", p);
        /* Hours run from 0 to 23; the rest of st stays valid, so only the hour can cause a
           refusal. */
        st.wHour = 25;
        probe_int("datetime.set_bad_hour", (long)SendMessageW(p, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&st));
        print_time("datetime.get_after_bad_hour", p);
        /* Only the answer is recorded; the array is passed as the buffer the message requires and
           is not read. */
        probe_hex("datetime.getrange", (unsigned long)SendMessageW(p, DTM_GETRANGE, 0, (LPARAM)range));
        probe_hex("datetime.dlgcode", (unsigned long)SendMessageW(p, WM_GETDLGCODE, 0, 0));
        DestroyWindow(p);

        p = make_picker(dlg, DTS_TIMEFORMAT | DTS_SHOWNONE, 11);
        probe_int("datetime.shownone.set_none", (long)SendMessageW(p, DTM_SETSYSTEMTIME, GDT_NONE, 0));
        print_time("datetime.shownone.get", p);
        DestroyWindow(p);
        EndDialog(dlg, 0);
        return TRUE;
    }
    return FALSE;
}

int WINAPI PROBE_MAIN(HINSTANCE instance, HINSTANCE prev, LPWSTR cmdline, int show) {
    INITCOMMONCONTROLSEX icc;
    icc.dwSize = sizeof icc;
    icc.dwICC = ICC_DATE_CLASSES;
    /* Registers the picker's window class, which must exist before make_picker runs in
       WM_INITDIALOG. */
    InitCommonControlsEx(&icc);
    g_instance = instance;
    return (int)probe_dialog(instance, NULL, 0, probe_proc);
}
