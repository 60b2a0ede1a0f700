/* What every probe shares: its result lines and a dialog to hold its controls.
 *
 * A probe is a plain Win32 program in C (it also builds as C++, which the phone's
 * headers are written in) that drives one control or service through a fixed sequence
 * and prints one line per result: "label value", the label unique over all probes.
 * The same source runs under Wine and on the phone, and the two outputs are compared
 * line by line. Text values are printed in quotes, with anything outside printable
 * ASCII as \uXXXX, so both sides print the same bytes.
 */
#ifndef CONFORMANCE_PROBE_H
#define CONFORMANCE_PROBE_H

#include <windows.h>
#include <commctrl.h>
#include <stdio.h>
#include <string.h>

/* The phone runs every probe in one program, each under its own entry point's name. */
#ifndef PROBE_MAIN
#define PROBE_MAIN wWinMain
#endif

void probe_int(const char *label, long value);
void probe_hex(const char *label, unsigned long value);
void probe_text(const char *label, const WCHAR *text);
/* SendMessageW's answer as a number to print. */
long probe_send(HWND window, UINT msg, WPARAM wp, LPARAM lp);
/* A window's rectangle in its parent's client coordinates: left top width height. */
void probe_rect(const char *label, HWND window);

/* One control of a probe's dialog template. */
typedef struct {
    const WCHAR *window_class;
    DWORD style; /* WS_CHILD | WS_VISIBLE are added */
    WORD id;
    short x, y, cx, cy; /* dialog units */
} ProbeItem;

/* A dialog template in memory of that style (no font of its own, so the system's; at most
 * 16 items), in storage of its own that the next call reuses; NULL for too many items. */
const DLGTEMPLATE *probe_template(DWORD style, const ProbeItem *items, int count);
/* Runs a modal dialog from an in-memory template (no font of its own, so the system's;
 * at most 16 items) and answers its result. */
INT_PTR probe_dialog(HINSTANCE instance, const ProbeItem *items, int count, DLGPROC proc);

#endif
