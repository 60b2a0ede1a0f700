#include "phone/user/window_manager.h"

#include <algorithm>

#include "phone/gdi/gdi.h"
#include "phone/kernel/locale.h"
#include "phone/kernel/utf.h"
#include "phone/user/dialog.h"
#include "phone/user/scroll_bar.h"

namespace phone {

Window::~Window() {
    if (surface) cairo_surface_destroy(surface);
}

std::u16string class_name_of(LPCWSTR name) {
    if (!name) return {};
    if (IS_INTRESOURCE(name)) return u"#" + to_utf16(std::to_string(reinterpret_cast<std::uintptr_t>(name)));
    return from_wide(name);
}

bool same_class_name(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (towlower(a[i]) != towlower(b[i])) return false;
    return true;
}

WindowManager::WindowManager(Kernel &kernel) : kernel_(kernel) {
    register_system_class(u"#32770", DialogWindowProc);
    kernel_.on_process_exit([this](Process &p) {
        // A program that ends takes its windows and classes with it; its thread is gone,
        // so no message reaches them.
        std::vector<HWND> mine;
        for (auto &[h, w] : windows_)
            if (w->pid == p.pid && !w->parent) mine.push_back(w->handle);
        for (HWND h : mine) destroy_tree(h, false);
        std::erase_if(classes_, [&](auto &c) { return c->pid == p.pid; });
        if (p.main) queues_.erase(p.main.get());
    });
    kernel_.on_power_off([this] { close_all_top_level(); });
    kernel_.locale().on_change([this] { post(HWND_BROADCAST, WM_WININICHANGE, 0, 0); });
}

WindowManager::~WindowManager() = default;

// ---------------------------------------------------------------- classes

ATOM WindowManager::register_class(const WNDCLASSW &wc, DWORD pid) {
    std::u16string name = class_name_of(wc.lpszClassName);
    if (name.empty() || !wc.lpfnWndProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    for (auto &c : classes_)
        if (c->pid == pid && same_class_name(c->name, name)) {
            SetLastError(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
    auto c = std::make_shared<WindowClass>();
    c->name = name;
    c->proc = wc.lpfnWndProc;
    c->style = wc.style;
    c->background = wc.hbrBackground;
    c->instance = wc.hInstance;
    c->wnd_extra = wc.cbWndExtra;
    c->pid = pid;
    c->atom = next_atom_++;
    classes_.push_back(c);
    return c->atom;
}

void WindowManager::register_system_class(std::u16string name, WNDPROC proc, UINT style, HBRUSH background) {
    auto c = std::make_shared<WindowClass>();
    c->name = std::move(name);
    c->proc = proc;
    c->style = style;
    c->background = background;
    c->atom = next_atom_++;
    classes_.push_back(c);
}

std::shared_ptr<const WindowClass> WindowManager::find_class(std::u16string_view name, DWORD pid) const {
    for (auto &c : classes_)
        if (c->pid == pid && same_class_name(c->name, name)) return c;
    for (auto &c : classes_)
        if (c->pid == 0 && same_class_name(c->name, name)) return c;
    return nullptr;
}

bool WindowManager::unregister_class(std::u16string_view name, DWORD pid) {
    auto n = std::erase_if(classes_, [&](auto &c) { return c->pid == pid && same_class_name(c->name, name); });
    return n != 0;
}

// ---------------------------------------------------------------- windows

Window *WindowManager::get(HWND h) const {
    auto it = windows_.find(reinterpret_cast<std::uintptr_t>(h));
    if (it == windows_.end() || it->second->destroyed) return nullptr;
    return it->second.get();
}

std::shared_ptr<Window> WindowManager::hold(HWND h) const {
    auto it = windows_.find(reinterpret_cast<std::uintptr_t>(h));
    if (it == windows_.end() || it->second->destroyed) return nullptr;
    return it->second;
}

HWND WindowManager::new_handle() {
    // Window handles keep their low bits clear: SetForegroundWindow reads bit 0 as a flag.
    next_handle_ += 4;
    return reinterpret_cast<HWND>(next_handle_);
}

int WindowManager::title_bar_height() const { return (19 * kernel_.config().dpi + 48) / 96; }
int WindowManager::soft_key_bar_height() const { return (19 * kernel_.config().dpi + 48) / 96; }

RECT WindowManager::work_area() const {
    const Config &c = kernel_.config();
    return RECT{0, title_bar_height(), c.screen_width, c.screen_height - soft_key_bar_height()};
}

HWND WindowManager::create(DWORD exstyle, std::u16string_view cls_name, const WCHAR *title, DWORD style, int x,
                           int y, int w, int h, HWND parent_or_owner, HMENU menu, HINSTANCE inst, LPVOID param) {
    DWORD pid = kernel_.current_pid();
    auto cls = find_class(cls_name, pid);
    if (!cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    if (kernel_.faulted("CreateWindowExW:" + to_utf8(cls->name))) {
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
    windows_[reinterpret_cast<std::uintptr_t>(handle)] = win;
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
    w.destroyed = true;
    for (auto &[t, q] : queues_) {
        if (q.focus == h) q.focus = nullptr;
        if (q.active == h) q.active = nullptr;
    }
    saved_focus_.erase(h);
    if (was_foreground) {
        foreground_ = nullptr;
        HWND next = next_foreground(w);
        if (next && send_messages) activate(next);
        else if (next) foreground_ = next, log_foreground();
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
            if (next) activate(next);
            else foreground_ = nullptr;
        }
        for (auto &[t, q] : queues_)
            if (q.focus && (q.focus == h || IsChild(h, q.focus))) q.focus = nullptr;
    }
    return was;
}

HWND WindowManager::next_foreground(const Window &leaving) const {
    // The owner, else the frontmost visible window, comes to the front; a window with
    // WS_EX_NOACTIVATE is never activated.
    auto may_activate = [&](HWND t) { return t != leaving.handle && is_visible(t) && !(get(t)->exstyle & WS_EX_NOACTIVATE); };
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

// ---------------------------------------------------------------- messages

ThreadQueue &WindowManager::queue(Thread *t) { return queues_[t]; }
ThreadQueue &WindowManager::queue_of_current() { return queues_[kernel_.current_thread()]; }

LRESULT WindowManager::call_proc(Window &w, UINT msg, WPARAM wp, LPARAM lp) {
    std::shared_ptr<Window> keep = hold(w.handle);  // the window may go while its procedure runs
    if (!keep && !w.destroying) return 0;
    journal_.record(w.handle, msg, wp, lp, false);
    WNDPROC proc = w.proc;
    return proc ? proc(w.handle, msg, wp, lp) : 0;
}

void WindowManager::process_sent(Thread *t) {
    ThreadQueue &q = queue(t);
    while (!q.sent_in.empty()) {
        auto sm = q.sent_in.front();
        q.sent_in.pop_front();
        Window *w = get(sm->hwnd);
        sm->result = w ? call_proc(*w, sm->message, sm->wparam, sm->lparam) : 0;
        sm->done = true;
        kernel_.wake(sm->sender);
    }
}

LRESULT WindowManager::send(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (h == HWND_BROADCAST) {
        for (HWND t : top_level()) send(t, msg, wp, lp);
        return 0;
    }
    Window *w = get(h);
    if (!w) {
        if (!(windows_.count(reinterpret_cast<std::uintptr_t>(h)) && windows_.at(reinterpret_cast<std::uintptr_t>(h))->destroying)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        w = windows_.at(reinterpret_cast<std::uintptr_t>(h)).get();
    }
    Thread *self = kernel_.current_thread();
    if (w->thread == self) return call_proc(*w, msg, wp, lp);
    if (!w->thread || w->thread->state == Thread::State::Done) return 0;
    // Another thread's window: its procedure runs on its own thread before this returns.
    auto sm = std::make_shared<SentMessage>(SentMessage{h, msg, wp, lp, 0, false, self});
    queue(w->thread).sent_in.push_back(sm);
    kernel_.wake(w->thread);
    if (kernel_.on_driver()) {
        kernel_.run_until_idle();
        return sm->result;
    }
    std::string doing = "sending message " + std::to_string(msg) + " to a window of \"" +
                        (w->thread->process ? w->thread->process->name : std::string("?")) + "\"";
    while (!sm->done) {
        process_sent(self);
        if (sm->done) break;
        kernel_.step();
        kernel_.wait(doing);
        if (!get(h) && !sm->done) break;  // the window went away before it answered
    }
    return sm->result;
}

bool WindowManager::post(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (h == HWND_BROADCAST) {
        Process *from = kernel_.current_process();
        kernel_.log("broadcast", {{"message", msg},
                                  {"wparam", static_cast<std::int64_t>(wp)},
                                  {"lparam", static_cast<std::int64_t>(lp)},
                                  {"from", from ? from->name : std::string("phone")}});
        for (HWND t : top_level()) post(t, msg, wp, lp);
        return true;
    }
    Thread *target;
    if (!h) {
        target = kernel_.current_thread();
    } else {
        Window *w = get(h);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return false;
        }
        target = w->thread;
    }
    if (!target || target->state == Thread::State::Done) return false;
    MSG m{};
    m.hwnd = h;
    m.message = msg;
    m.wParam = wp;
    m.lParam = lp;
    m.time = static_cast<DWORD>(kernel_.now_ms());
    queue(target).posted.push_back(m);
    if (h) journal_.record(h, msg, wp, lp, true);
    kernel_.wake(target);
    return true;
}

void WindowManager::post_quit(int code) {
    ThreadQueue &q = queue_of_current();
    q.quit = true;
    q.quit_code = code;
    kernel_.wake(kernel_.current_thread());
}

static bool matches(const MSG &m, HWND filter, UINT min, UINT max) {
    if (filter && m.hwnd != filter && !IsChild(filter, m.hwnd)) return false;
    if (min == 0 && max == 0) return true;
    return m.message >= min && m.message <= max;
}

bool WindowManager::take_paint(Thread *t, HWND filter, MSG &msg) {
    // Parents paint before their children, so a child's pixels land on top.
    std::function<HWND(HWND)> find = [&](HWND h) -> HWND {
        Window *w = get(h);
        if (!w || !(w->style & WS_VISIBLE) || !w->redraw) return nullptr;
        if (w->thread == t && w->needs_paint && (!filter || filter == h || IsChild(filter, h))) return h;
        for (HWND c : w->children)
            if (HWND f = find(c)) return f;
        return nullptr;
    };
    auto order = top_level();
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (HWND f = find(*it)) {
            msg = MSG{};
            msg.hwnd = f;
            msg.message = WM_PAINT;
            msg.time = static_cast<DWORD>(kernel_.now_ms());
            return true;
        }
    return false;
}

bool WindowManager::get_message(MSG &msg, HWND filter, UINT min, UINT max, bool wait, bool remove) {
    Thread *self = kernel_.current_thread();
    for (;;) {
        kernel_.step();
        process_sent(self);
        ThreadQueue &q = queue(self);
        for (auto *list : {&q.posted, &q.input}) {
            for (auto it = list->begin(); it != list->end(); ++it) {
                if (!matches(*it, filter, min, max)) continue;
                msg = *it;
                if (remove) list->erase(it);
                return true;
            }
        }
        if (q.quit && (min == 0 && max == 0 ? true : (WM_QUIT >= min && WM_QUIT <= max))) {
            msg = MSG{};
            msg.message = WM_QUIT;
            msg.wParam = static_cast<WPARAM>(q.quit_code);
            if (remove) q.quit = false;
            return true;
        }
        if ((min == 0 && max == 0) || (WM_PAINT >= min && WM_PAINT <= max))
            if (take_paint(self, filter, msg)) return true;
        if (!wait) return false;
        kernel_.wait("waiting for a message");
    }
}

LRESULT WindowManager::dispatch(const MSG &msg) {
    Window *w = get(msg.hwnd);
    if (!w) return 0;
    LRESULT r = call_proc(*w, msg.message, msg.wParam, msg.lParam);
    if (msg.message == WM_PAINT)
        if (Window *after = get(msg.hwnd)) after->needs_paint = false;  // a procedure that never validates
    return r;
}

LRESULT WindowManager::def_window_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Window *w = get(h);
    if (!w) return 0;
    switch (msg) {
        case WM_SETTEXT:
            w->text = lp ? from_wide(reinterpret_cast<const WCHAR *>(lp)) : std::u16string();
            if (!w->parent && h == foreground_) log_foreground();
            invalidate(h, true);
            return TRUE;
        case WM_GETTEXT: {
            auto *buf = reinterpret_cast<WCHAR *>(lp);
            if (!buf || wp == 0) return 0;
            std::size_t n = std::min<std::size_t>(w->text.size(), wp - 1);
            std::copy_n(w->text.begin(), n, buf);
            buf[n] = 0;
            return static_cast<LRESULT>(n);
        }
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(w->text.size());
        case WM_CLOSE:
            DestroyWindow(h);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            BeginPaint(h, &ps);
            EndPaint(h, &ps);
            return 0;
        }
        case WM_ERASEBKGND: {
            HBRUSH br = w->cls ? w->cls->background : nullptr;
            if (!br) return 0;
            RECT rc = client_rect(h);
            FillRect(reinterpret_cast<HDC>(wp), &rc, br);
            return 1;
        }
        case WM_SETREDRAW:
            w->redraw = wp != 0;
            if (w->redraw) invalidate(h, true);
            return 0;
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC: {
            HDC dc = reinterpret_cast<HDC>(wp);
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT | SYS_COLOR_INDEX_FLAG));
            SetBkColor(dc, GetSysColor(COLOR_WINDOW | SYS_COLOR_INDEX_FLAG));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW | SYS_COLOR_INDEX_FLAG));
        }
        case WM_ACTIVATE:
            if (LOWORD(wp) != WA_INACTIVE) set_focus(h);
            return 0;
        default:
            return 0;
    }
}

// ---------------------------------------------------------------- focus and foreground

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

void WindowManager::raise_group(HWND h) {
    // Raising a window raises its owner chain and every window they own, keeping their
    // order: owned windows always stay above their owners.
    HWND root = h;
    while (Window *w = get(root)) {
        if (!w->owner || !get(w->owner)) break;
        root = w->owner;
    }
    std::vector<HWND> group;
    std::function<bool(HWND)> in_group = [&](HWND t) {
        for (Window *w = get(t); w; w = w->owner ? get(w->owner) : nullptr)
            if (w->handle == root) return true;
        return false;
    };
    for (HWND t : zorder_)
        if (in_group(t)) group.push_back(t);
    std::erase_if(zorder_, [&](HWND t) { return in_group(t); });
    // The target goes to the top of its group, above its own owner chain.
    if (auto it = std::find(group.begin(), group.end(), h); it != group.end()) {
        group.erase(it);
        group.insert(group.begin(), h);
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
        auto it = saved_focus_.find(h);
        HWND restore = it != saved_focus_.end() && get(it->second) ? it->second : nullptr;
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

// ---------------------------------------------------------------- painting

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

// ---------------------------------------------------------------- input

HWND WindowManager::input_target() {
    // Keys go to the focused window of the window in front; a focus left elsewhere by
    // its thread (the window in front has not set its own yet) does not take them.
    Window *fg = get(foreground_);
    if (!fg || !fg->thread) return nullptr;
    HWND focus = queue(fg->thread).focus;
    if (get(focus) && top_level_of(focus) == foreground_) return focus;
    return foreground_;
}

void WindowManager::key_event(BYTE vk, bool down) {
    if (key_filter && key_filter(vk, down)) return;
    HWND target = input_target();
    if (!target) return;
    Window *fg = get(foreground_);
    MSG m{};
    m.hwnd = target;
    m.message = down ? WM_KEYDOWN : WM_KEYUP;
    m.wParam = vk;
    m.lParam = down ? 1 : static_cast<LPARAM>(0xC0000001u);
    m.time = static_cast<DWORD>(kernel_.now_ms());
    queue(fg->thread).input.push_back(m);
    kernel_.wake(fg->thread);
}

void WindowManager::char_event(WCHAR c) {
    HWND target = input_target();
    if (!target) return;
    Window *fg = get(foreground_);
    MSG m{};
    m.hwnd = target;
    m.message = WM_CHAR;
    m.wParam = c;
    m.lParam = 1;
    m.time = static_cast<DWORD>(kernel_.now_ms());
    queue(fg->thread).input.push_back(m);
    kernel_.wake(fg->thread);
}

}  // namespace phone
