// The scroll bar a window with WS_VSCROLL carries at its right edge, outside its client
// area. A dialog with WS_VSCROLL scrolls its controls so that the one the user moves to
// is in view, as the Smartphone's dialogs do; the thumb shows where the view is. Other
// windows set no scroll range: 0 to 100 at position 0, so the thumb sits at the top.
#pragma once

#include <windows.h>

namespace phone {

struct ScrollPosition {
    int pos = 0;      // the first pixel row in view
    int page = 0;     // rows in view (0: no page, the thumb is one square)
    int range = 100;  // rows of the whole content
};

// The bar's rectangle in the window's own coordinates, or an empty one without WS_VSCROLL.
RECT vertical_scroll_bar_rect(HWND h);
ScrollPosition vertical_scroll_position(HWND h);
void paint_vertical_scroll_bar(HDC dc, const RECT &bar, const ScrollPosition &at);

// Scrolls a WS_VSCROLL dialog so that the control is wholly in view (its top, when it is
// taller than the view); back to the top when the control fits on the first page.
void scroll_into_view(HWND dlg, HWND control);

}  // namespace phone
