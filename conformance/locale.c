/* Locale: the items the alarm screen and the day list read, their sizes, what a buffer
 * that is too small gets, and the time items of French (Canada), another locale than the
 * user's, whose separator holds a letter of the picture language. */
#include "probe.h"

static const struct {
    const char *name;
    LCTYPE type;
} items[] = {
    {"sdayname1", LOCALE_SDAYNAME1},
    {"sdayname7", LOCALE_SDAYNAME7},
    {"sabbrevdayname1", LOCALE_SABBREVDAYNAME1},
    {"sabbrevdayname3", LOCALE_SABBREVDAYNAME3},
    {"sabbrevdayname7", LOCALE_SABBREVDAYNAME7},
    {"stimeformat", LOCALE_STIMEFORMAT},
    {"itime", LOCALE_ITIME},
    {"itlzero", LOCALE_ITLZERO},
    {"stime", LOCALE_STIME},
    {"s1159", LOCALE_S1159},
    {"s2359", LOCALE_S2359},
    {"itimemarkposn", LOCALE_ITIMEMARKPOSN},
    {"ifirstdayofweek", LOCALE_IFIRSTDAYOFWEEK},
    {"senglanguage", LOCALE_SENGLANGUAGE},
};

/* French (Canada): MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH_CANADIAN), SORT_DEFAULT */
#define FRENCH_CANADA 0x0c0c
/* The short time picture of later desktop versions; the device's platform has none. */
#define SHORT_TIME_ITEM 0x79

static const struct {
    const char *name;
    LCTYPE type;
} french_canada_items[] = {
    {"stime", LOCALE_STIME},         {"stimeformat", LOCALE_STIMEFORMAT},
    {"itime", LOCALE_ITIME},         {"itlzero", LOCALE_ITLZERO},
    {"s1159", LOCALE_S1159},         {"s2359", LOCALE_S2359},
    {"sdayname1", LOCALE_SDAYNAME1}, {"sshorttime", SHORT_TIME_ITEM},
};

int WINAPI PROBE_MAIN(HINSTANCE instance, HINSTANCE prev, LPWSTR cmdline, int show) {
    WCHAR text[80];
    char label[80];
    unsigned i;
    int n;
    for (i = 0; i < sizeof items / sizeof items[0]; ++i) {
        n = GetLocaleInfoW(LOCALE_USER_DEFAULT, items[i].type, text, 80);
        sprintf(label, "locale.%s.answer", items[i].name);
        probe_int(label, n);
        sprintf(label, "locale.%s", items[i].name);
        probe_text(label, n ? text : TEXT(""));
        sprintf(label, "locale.%s.size", items[i].name);
        probe_int(label, GetLocaleInfoW(LOCALE_USER_DEFAULT, items[i].type, NULL, 0));
    }
    probe_int("locale.system_default.sdayname2", GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_SDAYNAME2, text, 80));
    probe_text("locale.system_default.sdayname2_text", text);

    for (i = 0; i < sizeof french_canada_items / sizeof french_canada_items[0]; ++i) {
        n = GetLocaleInfoW(FRENCH_CANADA, french_canada_items[i].type, text, 80);
        sprintf(label, "locale.fr_ca.%s", french_canada_items[i].name);
        probe_text(label, n ? text : TEXT("<none>"));
    }

    /* "Monday" into room for three characters */
    memset(text, 0, sizeof text);
    text[0] = 'Z';
    text[5] = 'Z';
    SetLastError(0);
    n = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDAYNAME1, text, 3);
    probe_int("locale.small_buffer.answer", n);
    probe_int("locale.small_buffer.error", (long)GetLastError());
    text[5] = 0;
    probe_text("locale.small_buffer.text", text);
    SetLastError(0);
    probe_int("locale.bad_type.answer", GetLocaleInfoW(LOCALE_USER_DEFAULT, 0x7FFF, text, 80));
    probe_int("locale.bad_type.error", (long)GetLastError());
    return 0;
}
