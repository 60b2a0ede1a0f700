// The window manager's painting: invalid windows, per-window backing surfaces, device
// contexts clipped to a window. Each thread's queue counts its windows that need painting,
// so that a thread with none finds no paint without looking, and each window those of its
// tree, so that a search passes over the trees with none; a top-level window wholly
// covered by others does no painting until it shows again.
#include "phone/user/window_manager.h"

#include <algorithm>

#include "phone/gdi/gdi.h"
#include "phone/gdi/surface.h"
#include "phone/user/scroll_bar.h"

namespace phone {

void WindowManager::set_needs_paint(Window &w, bool on) {
    if (w.needs_paint == on) return;
    w.needs_paint = on;
    // A parent outlives its children in the table (a window being destroyed included), and
    // never changes, so every ancestor counted a paint is there to count it off again.
    for (Window *a = &w; a; a = a->parent ? windows_.find(reinterpret_cast<std::uintptr_t>(a->parent)) : nullptr) {
        if (on)
            ++a->paints_in_tree;
        else
            --a->paints_in_tree;
    }
    if (!w.thread) return;
    std::size_t &paints = queue(w.thread).paints;
    if (on)
        ++paints;
    else if (paints > 0)
        --paints;
}

void WindowManager::invalidate(HWND h, bool erase, const RECT *part) {
    Window *w = get(h);
    if (!w) return;
    // A window with a scroll bar paints the bar with its client area: it is painted whole.
    if (w->style & WS_VSCROLL) part = nullptr;
    RECT asked{};
    if (part) {
        const RECT client = client_rect(h);
        if (!IntersectRect(&asked, part, &client)) return;  // nothing of it shows
        if (!w->needs_paint) {
            w->update_all = false;
            w->update = asked;
        } else if (!w->update_all) {
            UnionRect(&w->update, &w->update, &asked);
        }
    } else {
        w->update_all = true;
    }
    set_needs_paint(*w, true);
    w->needs_erase = w->needs_erase || erase;
    for (HWND c : w->children) {
        const Window *child = get(c);
        RECT in_client = child ? child->rect : RECT{};
        OffsetRect(&in_client, -w->rect.left, -w->rect.top);
        RECT common;
        if (!part || IntersectRect(&common, &in_client, &asked)) invalidate(c, erase);
    }
    if (w->thread) kernel_.wake(w->thread);
}

void WindowManager::validate(HWND h) {
    Window *w = get(h);
    if (!w) return;
    set_needs_paint(*w, false);
    w->needs_erase = false;
}

namespace {

// What is left of r once cut is taken away: up to four rectangles, added to out.
void subtract(const RECT &r, const RECT &cut, std::vector<RECT> &out) {
    RECT common;
    if (!IntersectRect(&common, &r, &cut)) {
        out.push_back(r);
        return;
    }
    if (r.top < common.top) out.push_back(RECT{r.left, r.top, r.right, common.top});
    if (common.bottom < r.bottom) out.push_back(RECT{r.left, common.bottom, r.right, r.bottom});
    if (r.left < common.left) out.push_back(RECT{r.left, common.top, common.left, common.bottom});
    if (common.right < r.right) out.push_back(RECT{common.right, common.top, r.right, common.bottom});
}

}  // namespace

bool WindowManager::covered(const Window &top) const {
    if (IsRectEmpty(&top.rect)) return false;
    std::vector<RECT> left, next;
    for (HWND h : zorder_) {
        if (h == top.handle) return false;
        const Window *front = get(h);
        if (!front || !(front->style & WS_VISIBLE)) continue;
        if (left.empty()) {
            // The first window in front: most often one that hides it all (a program in
            // front is full screen) or none of it (a menu).
            RECT common;
            if (!IntersectRect(&common, &top.rect, &front->rect)) continue;
            if (EqualRect(&common, &top.rect)) return true;
            subtract(top.rect, front->rect, left);
            continue;
        }
        next.clear();
        for (const RECT &r : left) subtract(r, front->rect, next);
        left.swap(next);
        if (left.empty()) return true;
    }
    return false;
}

bool WindowManager::covered(HWND h) const {
    const Window *top = get(top_level_of(h));
    return top && covered(*top);
}

void WindowManager::layout_changed() {
    ++layout_generation_;
    // A window that comes out from behind others paints now what it was asked to meanwhile.
    for (HWND h : zorder_) {
        Window *w = get(h);
        if (w && w->thread && (w->style & WS_VISIBLE) && queue(w->thread).paints > 0 && !covered(*w))
            kernel_.wake(w->thread);
    }
}

void WindowManager::ensure_surface(Window &top) {
    int width = std::max<int>(1, top.rect.right - top.rect.left);
    int height = std::max<int>(1, top.rect.bottom - top.rect.top);
    if (top.surface && (cairo_image_surface_get_width(top.surface) != width ||
                        cairo_image_surface_get_height(top.surface) != height)) {
        cairo_surface_destroy(top.surface);
        top.surface = nullptr;
    }
    if (!top.surface) top.surface = filled_surface(width, height, RGB(255, 255, 255));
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

HDC WindowManager::dc_for(HWND h, const RECT *client_part) {
    Window *w = get(h);
    if (!w) return nullptr;
    Window *top = w;
    while (top && top->parent) top = get(top->parent);
    if (!top) return nullptr;
    ensure_surface(*top);
    // The drawing happens after this returns, but always before the driver looks again.
    top->painted_at = ++generation_;
    RECT clip;
    paint_clip(*w, clip);
    if (client_part) {
        RECT part = *client_part;
        OffsetRect(&part, w->rect.left, w->rect.top);
        if (!IntersectRect(&clip, &clip, &part)) clip = RECT{};
    }
    POINT origin{w->rect.left - top->rect.left, w->rect.top - top->rect.top};
    OffsetRect(&clip, -top->rect.left, -top->rect.top);
    return gdi_.create_surface_dc(top->surface, origin, clip);
}

HDC WindowManager::begin_paint(HWND h, PAINTSTRUCT &ps) {
    ps = PAINTSTRUCT{};
    Window *w = get(h);
    if (!w) return nullptr;
    bool erase = w->needs_erase;
    // Only what was asked for, when every ask since the last paint was for a part.
    const bool part = w->needs_paint && !w->update_all;
    const RECT asked = w->update;
    set_needs_paint(*w, false);
    w->needs_erase = false;
    ps.hdc = dc_for(h, part ? &asked : nullptr);
    ps.rcPaint = part ? asked : client_rect(h);
    ps.fErase = FALSE;
    if (erase && ps.hdc && !send(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(ps.hdc), 0)) ps.fErase = TRUE;
    // The background's procedure may have destroyed the window.
    if (Window *after = ps.hdc ? get(h) : nullptr; after && (after->style & WS_VSCROLL))
        paint_vertical_scroll_bar(ps.hdc, vertical_scroll_bar_rect(h), vertical_scroll_position(h));
    return ps.hdc;
}

void WindowManager::end_paint(HWND, const PAINTSTRUCT &ps) {
    if (ps.hdc) gdi_.release_dc(ps.hdc);
}

}  // namespace phone
