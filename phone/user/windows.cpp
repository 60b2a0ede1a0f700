// The window manager's windows: creating and destroying them, the z-order, showing,
// moving and sizing, the screen's metrics.
#include "phone/user/window_manager.h"

#include <algorithm>

#include "phone/user/faults.h"
#include "phone/kernel/utf.h"
#include "phone/user/scroll_bar.h"

namespace phone {

Window *WindowManager::get(HWND h) const {
    Window *w = windows_.find(reinterpret_cast<std::uintptr_t>(h));
    return w && !w->destroyed ? w : nullptr;
}

std::shared_ptr<Window> WindowManager::hold(HWND h) const {
    const std::shared_ptr<Window> *w = windows_.pointer(reinterpret_cast<std::uintptr_t>(h));
    if (!w || (*w)->destroyed) return nullptr;
    return *w;
}

HWND WindowManager::new_handle() {
    // Window handles keep their low bits clear: SetForegroundWindow reads bit 0 as a flag.
    next_handle_ += 4;
    return reinterpret_cast<HWND>(next_handle_);
}

int WindowManager::bar_height(int dpi) { return (19 * dpi + 48) / 96; }
int WindowManager::title_bar_height() const { return bar_height(kernel_.config().dpi); }
int WindowManager::soft_key_bar_height() const { return bar_height(kernel_.config().dpi); }

RECT WindowManager::work_area() const {
    const Config &c = kernel_.config();
    return RECT{0, title_bar_height(), c.screen_width, c.screen_height - soft_key_bar_height()};
}

HWND WindowManager::create(DWORD exstyle, std::u16string_view cls_name, const WCHAR *title, DWORD style, int x, int y,
                           int w, int h, HWND parent_or_owner, HMENU menu, HINSTANCE inst, LPVOID param) {
    DWORD pid = kernel_.current_pid();
    auto cls = find_class(cls_name, pid);
    if (!cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    if (kernel_.faulted(faults::of(faults::kCreateWindow, to_utf8(cls->name)))) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    bool child = (style & WS_CHILD) != 0;
    Window *parent = parent_or_owner ? get(parent_or_owner) : nullptr;
    if (child && !parent) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    auto win = std::make_shared<Window>();
    win->handle = new_handle();
    win->cls = cls;
    win->proc = cls->proc;
    win->style = style;
    win->exstyle = exstyle;
    win->text = title ? from_wide(title) : std::u16string();
    win->thread = kernel_.current_thread();
    win->pid = pid;
    win->instance = inst;
    if (child) {
        win->parent = parent->handle;
        win->id = static_cast<int>(reinterpret_cast<std::intptr_t>(menu));
        RECT pc = parent->rect;
        win->rect = RECT{pc.left + x, pc.top + y, pc.left + x + std::max(w, 0), pc.top + y + std::max(h, 0)};
    } else {
        // An owner is always a top-level window.
        if (parent) win->owner = top_level_of(parent->handle);
        RECT wa = work_area();
        if (x == CW_USEDEFAULT) x = wa.left, y = wa.top;
        if (w == CW_USEDEFAULT) w = wa.right - wa.left, h = wa.bottom - wa.top;
        win->rect = RECT{x, y, x + std::max(w, 0), y + std::max(h, 0)};
    }
    HWND handle = win->handle;
    windows_.add(reinterpret_cast<std::uintptr_t>(handle), win);
    if (child)
        parent->children.push_back(handle);
    else
        zorder_.insert(zorder_.begin(), handle);

    CREATESTRUCTW cs{};
    cs.lpCreateParams = param;
    cs.hInstance = inst;
    cs.hMenu = menu;
    cs.hwndParent = parent_or_owner;
    cs.x = win->rect.left;
    cs.y = win->rect.top;
    cs.cx = win->rect.right - win->rect.left;
    cs.cy = win->rect.bottom - win->rect.top;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = title;
    cs.lpszClass = cls->name.c_str();
    cs.dwExStyle = exstyle;
    LRESULT r = send(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs));
    if (r == -1 || !get(handle)) {
        if (get(handle)) destroy(handle);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (Window *ww = get(handle); ww && (ww->style & WS_VISIBLE)) {
        ww->style &= ~WS_VISIBLE;
        show(handle, SW_SHOW);
    }
    return handle;
}

HWND WindowManager::top_level_of(HWND h) const {
    Window *w = get(h);
    while (w && w->parent) w = get(w->parent);
    return w ? w->handle : nullptr;
}

std::vector<HWND> WindowManager::top_level() const {
    std::vector<HWND> out;
    for (HWND h : zorder_)
        if (get(h)) out.push_back(h);
    return out;
}

void WindowManager::unlink(Window &w) {
    if (w.parent) {
        if (Window *p = get(w.parent)) std::erase(p->children, w.handle);
    } else {
        std::erase(zorder_, w.handle);
    }
}

bool WindowManager::destroy(HWND h) {
    Window *w = get(h);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    if (w->destroying) return true;
    if (w->thread != kernel_.current_thread() && !kernel_.on_driver()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    destroy_tree(h, true);
    return true;
}

void WindowManager::destroy_tree(HWND h, bool send_messages) {
    std::shared_ptr<Window> keep = hold(h);
    if (!keep || keep->destroying) return;
    Window &w = *keep;
    w.destroying = true;
    // Owned windows go first, as on the platform.
    if (!w.parent) {
        std::vector<HWND> owned;
        for (HWND t : zorder_)
            if (Window *o = get(t); o && o->owner == h) owned.push_back(t);
        for (HWND o : owned) destroy_tree(o, send_messages);
    }
    bool was_visible = is_visible(h);
    bool was_foreground = foreground_ == h;
    w.style &= ~WS_VISIBLE;
    if (send_messages) send(h, WM_DESTROY, 0, 0);
    // Children get their WM_DESTROY after their parent.
    std::vector<HWND> kids = w.children;
    for (HWND c : kids) destroy_tree(c, send_messages);
    unlink(w);
    set_needs_paint(w, false);
    w.destroyed = true;
    for (auto &[t, q] : queues_) {
        if (q.focus == h) q.focus = nullptr;
        if (q.active == h) q.active = nullptr;
    }
    saved_focus_.erase(h);
    for (auto &[t, q] : queues_) std::erase_if(q.timers, [&](const Timer &timer) { return timer.hwnd == h; });
    if (was_foreground) {
        foreground_ = nullptr;
        HWND next = next_foreground(w);
        if (next && send_messages)
            activate(next);
        else if (next)
            foreground_ = next, log_foreground();
    }
    if (was_visible && w.parent) invalidate(w.parent, true);
    if (was_visible && !w.parent) layout_changed();
    windows_.erase(reinterpret_cast<std::uintptr_t>(h));
}

bool WindowManager::show(HWND h, int cmd) {
    Window *w = get(h);
    if (!w) return false;
    bool was = (w->style & WS_VISIBLE) != 0;
    bool want = cmd != SW_HIDE && cmd != SW_MINIMIZE;
    if (was == want) return was;
    if (!w->parent) layout_changed();
    if (want) {
        w->style |= WS_VISIBLE;
        invalidate(h, true);
        if (!w->parent && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && !(w->exstyle & WS_EX_NOACTIVATE)) {
            std::erase(zorder_, h);
            zorder_.insert(zorder_.begin(), h);
            activate(h);
        }
    } else {
        w->style &= ~WS_VISIBLE;
        if (w->parent) invalidate(w->parent, true);
        if (foreground_ == h) {
            HWND next = next_foreground(*w);
            if (next)
                activate(next);
            else
                foreground_ = nullptr;
        }
        for (auto &[t, q] : queues_)
            if (q.focus && (q.focus == h || IsChild(h, q.focus))) q.focus = nullptr;
    }
    return was;
}

HWND WindowManager::next_foreground(const Window &leaving) const {
    // The owner, else the frontmost visible window, comes to the front; a window with
    // WS_EX_NOACTIVATE is never activated.
    auto may_activate = [&](HWND t) {
        return t != leaving.handle && is_visible(t) && !(get(t)->exstyle & WS_EX_NOACTIVATE);
    };
    if (leaving.owner && may_activate(leaving.owner)) return leaving.owner;
    for (HWND t : zorder_)
        if (may_activate(t)) return t;
    return nullptr;
}

bool WindowManager::is_visible(HWND h) const {
    for (Window *w = get(h); w; w = w->parent ? get(w->parent) : nullptr) {
        if (!(w->style & WS_VISIBLE)) return false;
        if (!w->parent) return true;
    }
    return false;
}

void WindowManager::offset_tree(Window &w, int dx, int dy) {
    w.rect.left += dx;
    w.rect.right += dx;
    w.rect.top += dy;
    w.rect.bottom += dy;
    for (HWND c : w.children)
        if (Window *cw = get(c)) offset_tree(*cw, dx, dy);
}

bool WindowManager::move(HWND h, int x, int y, int width, int height, bool repaint) {
    Window *w = get(h);
    if (!w) return false;
    int ox = 0, oy = 0;
    if (w->parent)
        if (Window *p = get(w->parent)) ox = p->rect.left, oy = p->rect.top;
    offset_tree(*w, ox + x - w->rect.left, oy + y - w->rect.top);
    w->rect.right = w->rect.left + std::max(width, 0);
    w->rect.bottom = w->rect.top + std::max(height, 0);
    if (!w->parent && w->surface) {
        cairo_surface_destroy(w->surface);
        w->surface = nullptr;
    }
    if (!w->parent) layout_changed();
    send(h, WM_SIZE, 0, MAKELPARAM(width, height));
    if (repaint) {
        invalidate(h, true);
        if (w->parent) invalidate(w->parent, true);
    }
    return true;
}

RECT WindowManager::client_rect(HWND h) const {
    Window *w = get(h);
    if (!w) return {};
    RECT rc{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    // A vertical scroll bar takes its width off the right of the client area.
    if (w->style & WS_VSCROLL) rc.right = vertical_scroll_bar_rect(h).left;
    return rc;
}

void WindowManager::close_all_top_level() {
    for (HWND h : top_level())
        if (Window *w = get(h); w && !w->owner) post(h, WM_CLOSE, 0, 0);
}

}  // namespace phone
