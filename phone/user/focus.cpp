// The window manager's focus and foreground: the focus of each thread, activation,
// the z-order of owned windows, the window in front.
#include "phone/user/window_manager.h"

#include <algorithm>

#include "phone/kernel/utf.h"

namespace phone {

HWND WindowManager::focus() { return queue_of_current().focus; }

HWND WindowManager::focus_of(Thread *t) { return queue(t).focus; }

HWND WindowManager::set_focus(HWND h) {
    ThreadQueue &q = queue_of_current();
    HWND old = q.focus;
    if (!h) {
        q.focus = nullptr;
        if (old && get(old)) send(old, WM_KILLFOCUS, 0, 0);
        return old;
    }
    Window *w = get(h);
    if (!w || w->thread != kernel_.current_thread()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (old == h) return old;
    q.focus = h;
    if (old && get(old)) send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(h), 0);
    if (q.focus == h && get(h)) send(h, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    if (HWND top = top_level_of(h)) saved_focus_[top] = h;
    return old;
}

HWND WindowManager::remembered_focus(HWND top) const {
    auto it = saved_focus_.find(top);
    return it != saved_focus_.end() && get(it->second) ? it->second : nullptr;
}

void WindowManager::raise_group(HWND h) {
    // Raising a window raises its owner chain and every window they own, keeping their
    // order: owned windows always stay above their owners.
    HWND root = h;
    while (Window *w = get(root)) {
        if (!w->owner || !get(w->owner)) break;
        root = w->owner;
    }
    std::vector<HWND> group;
    // Whether t is `owner` or owned by it, directly or not.
    auto owned_by = [&](HWND t, HWND owner) {
        for (Window *w = get(t); w; w = w->owner ? get(w->owner) : nullptr)
            if (w->handle == owner) return true;
        return false;
    };
    for (HWND t : zorder_)
        if (owned_by(t, root)) group.push_back(t);
    std::erase_if(zorder_, [&](HWND t) { return owned_by(t, root); });
    // The target goes to the top of its group, above its own owner chain; the windows it owns
    // that show stay above it.
    if (auto target = std::find(group.begin(), group.end(), h); target != group.end()) {
        group.erase(target);
        auto shown_above = [&](HWND t) { return is_visible(t) && owned_by(t, h); };
        group.insert(std::stable_partition(group.begin(), group.end(), shown_above), h);
    }
    zorder_.insert(zorder_.begin(), group.begin(), group.end());
    layout_changed();
}

void WindowManager::activate(HWND h) {
    Window *w = get(h);
    if (!w) return;
    HWND old = foreground_;
    raise_group(h);
    foreground_ = h;
    if (old != h) {
        // Logged before the window that loses the front hears of it: while it handles its
        // WM_ACTIVATE other programs can run, and what they do comes after this in the log.
        log_foreground();
        if (Window *o = get(old)) {
            queue(o->thread).active = nullptr;
            send(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(h));
        }
        queue(w->thread).active = h;
    }
    if (w->thread == kernel_.current_thread()) {
        HWND restore = remembered_focus(h);
        if (old != h || !queue(w->thread).focus) send(h, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
        // A window coming back to the front gets back the control that had its focus.
        HWND now = queue(w->thread).focus;
        if (restore && get(restore) && now != restore && (!now || now == h || top_level_of(now) != h))
            set_focus(restore);
    } else if (old != h) {
        // Another program's window: its own thread handles the activation.
        post(h, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
    }
    invalidate(h, false);
}

bool WindowManager::set_foreground(HWND h) {
    auto raw = reinterpret_cast<std::uintptr_t>(h);
    bool popup = raw & 1;
    HWND target = reinterpret_cast<HWND>(raw & ~std::uintptr_t{1});
    if (!get(target)) return false;
    target = top_level_of(target);
    if (popup) {
        // Walk down to the most recent visible window owned, directly or not, by target.
        for (bool found = true; found;) {
            found = false;
            for (HWND t : zorder_)
                if (Window *o = get(t); o && o->owner == target && is_visible(t)) {
                    target = t;
                    found = true;
                    break;
                }
        }
    }
    activate(target);
    return true;
}

void WindowManager::log_foreground() {
    Window *w = get(foreground_);
    if (!w) return;
    Process *p = kernel_.find_process(w->pid);
    kernel_.log("foreground", {{"class", to_utf8(w->cls ? w->cls->name : u"")},
                               {"title", to_utf8(w->text)},
                               {"program", p ? p->name : std::string()}});
}

}  // namespace phone
