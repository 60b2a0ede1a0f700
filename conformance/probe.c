/* Result lines and the probes' dialog template. */
#include "probe.h"

#include <stdio.h>

void probe_int(const char *label, long value) {
    printf("%s %ld\n", label, value);
    fflush(stdout);
}

void probe_hex(const char *label, unsigned long value) {
    printf("%s 0x%lx\n", label, value & 0xFFFFFFFFul);
    fflush(stdout);
}

void probe_text(const char *label, const WCHAR *text) {
    printf("%s \"", label);
    for (; text && *text; ++text) {
        unsigned c = (unsigned)*text;
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\')
            putchar((int)c);
        else
            printf("\\u%04X", c);
    }
    printf("\"\n");
    fflush(stdout);
}

long probe_send(HWND window, UINT msg, WPARAM wp, LPARAM lp) { return (long)SendMessageW(window, msg, wp, lp); }

void probe_rect(const char *label, HWND window) {
    RECT r;
    POINT p;
    GetWindowRect(window, &r);
    p.x = r.left;
    p.y = r.top;
    ScreenToClient(GetParent(window), &p);
    printf("%s %ld %ld %ld %ld\n", label, (long)p.x, (long)p.y, (long)(r.right - r.left), (long)(r.bottom - r.top));
    fflush(stdout);
}

/* A DLGTEMPLATE is a run of WORDs, DWORD-aligned at the start and before every item. */
static WORD *put_word(WORD *at, WORD w) {
    *at++ = w;
    return at;
}

static WORD *put_dword(WORD *at, DWORD d) {
    at = put_word(at, LOWORD(d));
    return put_word(at, HIWORD(d));
}

static WORD *put_string(WORD *at, const WCHAR *s) {
    do at = put_word(at, (WORD)*s);
    while (*s++);
    return at;
}

static WORD *align_dword(WORD *base, WORD *at) {
    if ((at - base) % 2) *at++ = 0;
    return at;
}

const DLGTEMPLATE *probe_template(DWORD style, const ProbeItem *items, int count) {
    static DWORD storage[1024];
    WORD *base = (WORD *)storage;
    WORD *at = base;
    int i;
    if (count > 16) return NULL;
    at = put_dword(at, style);
    at = put_dword(at, 0);
    at = put_word(at, (WORD)count);
    at = put_word(at, 0);   /* x */
    at = put_word(at, 0);   /* y */
    at = put_word(at, 120); /* cx */
    at = put_word(at, 150); /* cy */
    at = put_word(at, 0);   /* no menu */
    at = put_word(at, 0);   /* the dialog class */
    at = put_word(at, 0);   /* no title */
    for (i = 0; i < count; ++i) {
        at = align_dword(base, at);
        at = put_dword(at, items[i].style | WS_CHILD | WS_VISIBLE);
        at = put_dword(at, 0);
        at = put_word(at, (WORD)items[i].x);
        at = put_word(at, (WORD)items[i].y);
        at = put_word(at, (WORD)items[i].cx);
        at = put_word(at, (WORD)items[i].cy);
        at = put_word(at, items[i].id);
        at = put_string(at, items[i].window_class);
        at = put_word(at, 0); /* no text */
        at = put_word(at, 0); /* no creation data */
    }
    return (const DLGTEMPLATE *)storage;
}

INT_PTR probe_dialog(HINSTANCE instance, const ProbeItem *items, int count, DLGPROC proc) {
    const DLGTEMPLATE *tmpl = probe_template(WS_POPUP | WS_VISIBLE | WS_CAPTION, items, count);
    if (!tmpl) return -1;
    return DialogBoxIndirectParamW(instance, (LPCDLGTEMPLATEW)tmpl, NULL, proc, 0);
}
