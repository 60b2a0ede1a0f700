#include "phone/user/scroll_bar.h"

#include "phone/user/window_manager.h"

namespace phone {

namespace {

HBRUSH system_brush(int index) { return GetSysColorBrush(index | SYS_COLOR_INDEX_FLAG); }

// A square button with a small triangle pointing up or down.
void paint_arrow(HDC dc, const RECT &box, bool up) {
    FillRect(dc, &box, system_brush(COLOR_BTNFACE));
    int width = box.right - box.left;
    int rows = width / 4;
    int cx = box.left + width / 2;
    int top = box.top + (box.bottom - box.top - rows) / 2;
    for (int i = 0; i < rows; ++i) {
        int half = up ? i : rows - 1 - i;
        RECT stripe{cx - half - 1, top + i, cx + half + 1, top + i + 1};
        FillRect(dc, &stripe, system_brush(COLOR_BTNTEXT));
    }
}

}  // namespace

RECT vertical_scroll_bar_rect(HWND h) {
    Window *w = kernel().windows().get(h);
    if (!w || !(w->style & WS_VSCROLL)) return RECT{};
    int width = w->rect.right - w->rect.left;
    int height = w->rect.bottom - w->rect.top;
    return RECT{std::max(0, width - GetSystemMetrics(SM_CXVSCROLL)), 0, width, height};
}

void paint_vertical_scroll_bar(HDC dc, const RECT &bar) {
    int side = bar.right - bar.left;
    if (side <= 0 || bar.bottom - bar.top < 2 * side) return;
    FillRect(dc, &bar, system_brush(COLOR_SCROLLBAR));
    paint_arrow(dc, RECT{bar.left, bar.top, bar.right, bar.top + side}, true);
    paint_arrow(dc, RECT{bar.left, bar.bottom - side, bar.right, bar.bottom}, false);
    // The thumb at position 0, just under the top arrow, with a shadow line below it.
    RECT thumb{bar.left, bar.top + side, bar.right, bar.top + 2 * side};
    if (thumb.bottom <= bar.bottom - side) {
        FillRect(dc, &thumb, system_brush(COLOR_BTNFACE));
        RECT shadow{thumb.left, thumb.bottom - 1, thumb.right, thumb.bottom};
        FillRect(dc, &shadow, system_brush(COLOR_BTNSHADOW));
    }
}

}  // namespace phone
