// The scroll bar a window with WS_VSCROLL carries at its right edge, outside its client
// area, as the platform draws it for a window that has set no scroll range: range 0 to
// 100, position 0, so the thumb sits at the top.
#pragma once

#include <windows.h>

namespace phone {

// The bar's rectangle in the window's own coordinates, or an empty one without WS_VSCROLL.
RECT vertical_scroll_bar_rect(HWND h);
void paint_vertical_scroll_bar(HDC dc, const RECT &bar);

}  // namespace phone
