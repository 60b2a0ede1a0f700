/* Resources of the program's own module: strings, raw data and a dialog template found,
 * sized, loaded and missed. */
#include "probe.h"

static void load_string(const char *name, HINSTANCE inst, UINT id, int room) {
    WCHAR text[32];
    char label[64];
    int n;
    text[0] = 'Z';
    text[1] = 0;
    n = LoadStringW(inst, id, text, room);
    sprintf(label, "resources.string.%s.answer", name);
    probe_int(label, n);
    sprintf(label, "resources.string.%s", name);
    probe_text(label, text);
}

static void find(const char *name, HINSTANCE inst, LPCWSTR id, LPCWSTR type) {
    HRSRC r;
    char label[64];
    SetLastError(0);
    r = FindResourceW(inst, id, type);
    sprintf(label, "resources.find.%s.found", name);
    probe_int(label, r != NULL);
    if (r) {
        const BYTE *data = (const BYTE *)LockResource(LoadResource(inst, r));
        sprintf(label, "resources.find.%s.size", name);
        probe_int(label, (long)SizeofResource(inst, r));
        sprintf(label, "resources.find.%s.first_bytes", name);
        probe_hex(label, data ? (unsigned long)data[0] | (unsigned long)data[1] << 8 | (unsigned long)data[2] << 16 |
                                    (unsigned long)data[3] << 24
                              : 0);
    } else {
        sprintf(label, "resources.find.%s.error", name);
        probe_int(label, (long)GetLastError());
    }
}

int WINAPI PROBE_MAIN(HINSTANCE instance, HINSTANCE prev, LPWSTR cmdline, int show) {
    load_string("first", instance, 1, 32);
    load_string("second", instance, 2, 32);
    load_string("second_truncated", instance, 2, 4);
    load_string("next_block", instance, 17, 32);
    load_string("empty", instance, 40, 32);
    load_string("missing", instance, 3, 32);
    load_string("missing_block", instance, 900, 32);
    find("rcdata", instance, MAKEINTRESOURCEW(300), RT_RCDATA);
    find("rcdata_text", instance, MAKEINTRESOURCEW(301), RT_RCDATA);
    find("dialog", instance, MAKEINTRESOURCEW(400), RT_DIALOG);
    find("missing_name", instance, MAKEINTRESOURCEW(302), RT_RCDATA);
    find("missing_type", instance, MAKEINTRESOURCEW(300), RT_BITMAP);
    probe_int("resources.module_handle_is_instance", GetModuleHandleW(NULL) == instance);
    return 0;
}
