// The window manager's painting: invalid windows, per-window backing surfaces, device
// contexts clipped to a window.
#include "phone/user/window_manager.h"

#include <algorithm>

#include "phone/gdi/gdi.h"
#include "phone/user/scroll_bar.h"

namespace phone {

void WindowManager::invalidate(HWND h, bool erase) {
    Window *w = get(h);
    if (!w) return;
    w->needs_paint = true;
    w->needs_erase = w->needs_erase || erase;
    for (HWND c : w->children) invalidate(c, erase);
    if (w->thread) kernel_.wake(w->thread);
}

void WindowManager::ensure_surface(Window &top) {
    int width = std::max<int>(1, top.rect.right - top.rect.left);
    int height = std::max<int>(1, top.rect.bottom - top.rect.top);
    if (top.surface && (cairo_image_surface_get_width(top.surface) != width ||
                        cairo_image_surface_get_height(top.surface) != height)) {
        cairo_surface_destroy(top.surface);
        top.surface = nullptr;
    }
    if (!top.surface) {
        top.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t *cr = cairo_create(top.surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
}

void WindowManager::paint_clip(const Window &w, RECT &clip) const {
    clip = w.rect;
    // A child shows only inside its parents' client areas (a scroll bar is outside them).
    for (const Window *p = w.parent ? get(w.parent) : nullptr; p; p = p->parent ? get(p->parent) : nullptr) {
        RECT client = client_rect(p->handle);
        clip.left = std::max(clip.left, p->rect.left);
        clip.top = std::max(clip.top, p->rect.top);
        clip.right = std::min(clip.right, p->rect.left + client.right);
        clip.bottom = std::min(clip.bottom, p->rect.top + client.bottom);
    }
}

HDC WindowManager::get_dc(HWND h) {
    Window *w = get(h);
    if (!w) return nullptr;
    Window *top = get(top_level_of(h));
    ensure_surface(*top);
    // The drawing happens after this returns, but always before the driver looks again.
    top->painted_at = ++generation_;
    RECT clip;
    paint_clip(*w, clip);
    POINT origin{w->rect.left - top->rect.left, w->rect.top - top->rect.top};
    OffsetRect(&clip, -top->rect.left, -top->rect.top);
    return kernel_.gdi().create_surface_dc(top->surface, origin, clip);
}

HDC WindowManager::begin_paint(HWND h, PAINTSTRUCT &ps) {
    ps = PAINTSTRUCT{};
    Window *w = get(h);
    if (!w) return nullptr;
    bool erase = w->needs_erase;
    w->needs_paint = false;
    w->needs_erase = false;
    ps.hdc = get_dc(h);
    ps.rcPaint = client_rect(h);
    ps.fErase = FALSE;
    if (erase && ps.hdc && !send(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(ps.hdc), 0)) ps.fErase = TRUE;
    if (ps.hdc && get(h) && (get(h)->style & WS_VSCROLL))
        paint_vertical_scroll_bar(ps.hdc, vertical_scroll_bar_rect(h), vertical_scroll_position(h));
    return ps.hdc;
}

void WindowManager::end_paint(HWND, const PAINTSTRUCT &ps) {
    if (ps.hdc) kernel_.gdi().release_dc(ps.hdc);
}

}  // namespace phone
