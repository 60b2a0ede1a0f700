#include "phone/user/scroll_bar.h"

#include <algorithm>

#include "phone/user/dialog.h"
#include "phone/user/window_manager.h"

namespace phone {

namespace {

// The scroll bar is drawn by the window manager of the calling thread's phone.
WindowManager &wm() { return WindowManager::of_calling_thread(); }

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

// The bottom of the lowest control, in the dialog's unscrolled coordinates.
int content_height(const Window &dlg, int scrolled) {
    int bottom = 0;
    for (HWND c : dlg.children)
        if (Window *w = wm().get(c)) bottom = std::max<int>(bottom, w->rect.bottom - dlg.rect.top + scrolled);
    return bottom;
}

}  // namespace

RECT vertical_scroll_bar_rect(HWND h) {
    Window *w = wm().get(h);
    if (!w || !(w->style & WS_VSCROLL)) return RECT{};
    int width = w->rect.right - w->rect.left;
    int height = w->rect.bottom - w->rect.top;
    return RECT{std::max(0, width - GetSystemMetrics(SM_CXVSCROLL)), 0, width, height};
}

ScrollPosition vertical_scroll_position(HWND h) {
    DialogState *s = state_of_dialog(h);
    Window *w = wm().get(h);
    if (!s || !w) return ScrollPosition{};
    int page = wm().client_rect(h).bottom;
    return ScrollPosition{s->scroll, page, std::max(page, content_height(*w, s->scroll))};
}

void paint_vertical_scroll_bar(HDC dc, const RECT &bar, const ScrollPosition &at) {
    int side = bar.right - bar.left;
    if (side <= 0 || bar.bottom - bar.top < 2 * side) return;
    FillRect(dc, &bar, system_brush(COLOR_SCROLLBAR));
    paint_arrow(dc, RECT{bar.left, bar.top, bar.right, bar.top + side}, true);
    paint_arrow(dc, RECT{bar.left, bar.bottom - side, bar.right, bar.bottom}, false);
    // The thumb: as long as the page is of the range (a square without a page), placed
    // by the position; framed in the shadow colour so that it stands out of the lighter track.
    int track = bar.bottom - bar.top - 2 * side;
    if (track < side / 2 || at.range <= 0) return;
    int length = at.page > 0 ? std::clamp(track * at.page / at.range, side / 2, track) : std::min(side, track);
    int room = at.range - std::max(at.page, 0);
    int offset = room > 0 ? (track - length) * std::clamp(at.pos, 0, room) / room : 0;
    RECT thumb{bar.left, bar.top + side + offset, bar.right, bar.top + side + offset + length};
    FillRect(dc, &thumb, system_brush(COLOR_BTNSHADOW));
    RECT face{thumb.left + 1, thumb.top + 1, thumb.right - 1, thumb.bottom - 1};
    FillRect(dc, &face, system_brush(COLOR_BTNFACE));
}

void scroll_into_view(HWND dlg, HWND control) {
    DialogState *s = state_of_dialog(dlg);
    Window *d = wm().get(dlg);
    Window *c = wm().get(control);
    if (!s || !d || !c || !(d->style & WS_VSCROLL) || c->parent != dlg) return;
    const int view = wm().client_rect(dlg).bottom;
    const int top = c->rect.top - d->rect.top + s->scroll;  // unscrolled
    const int bottom = c->rect.bottom - d->rect.top + s->scroll;
    int scroll = s->scroll;
    if (top < scroll)
        scroll = bottom <= view ? 0 : top;
    else if (bottom > scroll + view)
        scroll = std::min(top, bottom - view);
    scroll = std::clamp(scroll, 0, std::max(0, content_height(*d, s->scroll) - view));
    if (scroll == s->scroll) return;
    const int dy = s->scroll - scroll;
    s->scroll = scroll;
    for (HWND child : std::vector<HWND>(d->children)) {
        Window *k = wm().get(child);
        if (!k) continue;
        wm().move(child, k->rect.left - d->rect.left, k->rect.top - d->rect.top + dy, k->rect.right - k->rect.left,
                  k->rect.bottom - k->rect.top, false);
    }
    wm().invalidate(dlg, true);
    for (HWND child : d->children) wm().invalidate(child, true);
}

}  // namespace phone
