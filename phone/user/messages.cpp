// The window manager's messages: per-thread queues, sending and posting across threads,
// taking messages and paints from a queue, the default window procedure.
#include "phone/user/window_manager.h"

#include <algorithm>

#include "phone/kernel/not_idle.h"
#include "phone/kernel/utf.h"

namespace phone {

ThreadQueue &WindowManager::queue(Thread *t) { return queues_[t]; }
ThreadQueue &WindowManager::queue_of_current() { return queues_[kernel_.current_thread()]; }

LRESULT WindowManager::call_proc(Window &w, UINT msg, WPARAM wp, LPARAM lp) {
    std::shared_ptr<Window> keep = hold(w.handle);  // the window may go while its procedure runs
    if (!keep && !w.destroying) return 0;
    journal_.record(w.handle, msg, wp, lp, false);
    WNDPROC proc = w.proc;
    return proc ? proc(w.handle, msg, wp, lp) : 0;
}

void WindowManager::process_sent(ThreadQueue &q) {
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
        // A window being destroyed still hears of it.
        w = windows_.find(reinterpret_cast<std::uintptr_t>(h));
        if (!w || !w->destroying) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
    }
    Thread *self = kernel_.current_thread();
    if (w->thread == self) return call_proc(*w, msg, wp, lp);
    if (!w->thread || w->thread->state == Thread::State::Done) return 0;
    // Another thread's window: its procedure runs on its own thread before this returns.
    auto sm = std::make_shared<SentMessage>(SentMessage{h, msg, wp, lp, 0, false, self});
    queue(w->thread).sent_in.push_back(sm);
    kernel_.wake(w->thread);
    if (kernel_.on_driver()) {
        // The test driver's send runs the phone until idle, as a key press does; a run over
        // the step budget has no answer to give.
        if (!kernel_.run_until_idle()) throw NotIdle(kernel_.last_failure());
        return sm->result;
    }
    std::string doing = "sending message " + std::to_string(msg) + " to a window of \"" +
                        (w->thread->process ? w->thread->process->name : std::string("?")) + "\"";
    while (!sm->done) {
        process_sent(queue(self));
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
    if (!enqueue(target, &ThreadQueue::posted, h, msg, wp, lp)) return false;
    if (h) journal_.record(h, msg, wp, lp, true);
    return true;
}

bool WindowManager::post_input(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Window *w = get(h);
    return w && enqueue(w->thread, &ThreadQueue::input, h, msg, wp, lp);
}

bool WindowManager::enqueue(Thread *t, std::deque<MSG> ThreadQueue::*list, HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (!t || t->state == Thread::State::Done) return false;
    MSG m{};
    m.hwnd = h;
    m.message = msg;
    m.wParam = wp;
    m.lParam = lp;
    m.time = static_cast<DWORD>(kernel_.now_ms());
    (queue(t).*list).push_back(m);
    kernel_.wake(t);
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

// Parents paint before their children, so a child's pixels land on top; a tree with
// nothing to paint is passed over whole.
HWND WindowManager::find_paint(const Window &w, const Thread *t, HWND filter) const {
    if (w.paints_in_tree == 0 || !(w.style & WS_VISIBLE) || !w.redraw) return nullptr;
    if (w.thread == t && w.needs_paint && (!filter || filter == w.handle || IsChild(filter, w.handle))) return w.handle;
    for (HWND c : w.children)
        if (const Window *child = get(c))
            if (HWND f = find_paint(*child, t, filter)) return f;
    return nullptr;
}

bool WindowManager::take_paint(const ThreadQueue &q, const Thread *t, HWND filter, MSG &msg) {
    if (q.paints == 0) return false;
    // Nothing below runs a window procedure, so the z-order stays as it is meanwhile.
    for (auto it = zorder_.rbegin(); it != zorder_.rend(); ++it) {
        const Window *top = get(*it);
        if (!top) continue;
        if (HWND f = find_paint(*top, t, filter); f && !covered(*top)) {
            msg = MSG{};
            msg.hwnd = f;
            msg.message = WM_PAINT;
            msg.time = static_cast<DWORD>(kernel_.now_ms());
            return true;
        }
    }
    return false;
}

bool WindowManager::get_message(MSG &msg, HWND filter, UINT min, UINT max, bool wait, bool remove) {
    Thread *self = kernel_.current_thread();
    for (;;) {
        kernel_.step();
        // Looked up again after each wait: other threads ran meanwhile.
        ThreadQueue &q = queue(self);
        process_sent(q);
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
            if (take_paint(q, self, filter, msg)) return true;
        if ((min == 0 && max == 0) || (WM_TIMER >= min && WM_TIMER <= max))
            if (take_timer(q, filter, msg, remove)) return true;
        if (!wait) return false;
        // A thread that waits for its timers is idle: only moving the clock on reaches them.
        std::uint64_t next = UINT64_MAX;
        for (const Timer &t : q.timers) next = std::min(next, t.due);
        if (next == UINT64_MAX)
            kernel_.wait("waiting for a message");
        else
            kernel_.wait("waiting for a message or a timer", next - std::min(next, kernel_.now_ms()), true);
    }
}

// ---------------------------------------------------------------- timers

bool WindowManager::take_timer(ThreadQueue &q, HWND filter, MSG &msg, bool remove) {
    std::uint64_t now = kernel_.now_ms();
    Timer *due = nullptr;
    for (Timer &timer : q.timers)
        if (timer.due <= now && (!filter || filter == timer.hwnd || IsChild(filter, timer.hwnd)) &&
            (!due || timer.due < due->due))
            due = &timer;
    if (!due) return false;
    msg = MSG{};
    msg.hwnd = due->hwnd;
    msg.message = WM_TIMER;
    msg.wParam = due->id;
    msg.lParam = reinterpret_cast<LPARAM>(due->proc);
    msg.time = static_cast<DWORD>(now);
    if (remove) due->due = now + due->interval;
    return true;
}

UINT_PTR WindowManager::set_timer(HWND h, UINT_PTR id, UINT interval, TIMERPROC proc) {
    Thread *owner = kernel_.current_thread();
    if (h) {
        Window *w = get(h);
        // Only the window's own thread may time it.
        if (!w || w->thread != owner) return 0;
    } else {
        id = next_thread_timer_++;
    }
    interval = std::max<UINT>(interval, USER_TIMER_MINIMUM);
    ThreadQueue &q = queue(owner);
    Timer timer{h, id, interval, kernel_.now_ms() + interval, proc};
    auto same =
        std::find_if(q.timers.begin(), q.timers.end(), [&](const Timer &t) { return t.hwnd == h && t.id == id; });
    if (same != q.timers.end())
        *same = timer;
    else
        q.timers.push_back(timer);
    return h ? 1 : id;
}

bool WindowManager::kill_timer(HWND h, UINT_PTR id) {
    for (auto &[thread, q] : queues_) {
        auto n = std::erase_if(q.timers, [&](const Timer &t) { return t.hwnd == h && t.id == id; });
        if (n) return true;
    }
    return false;
}

LRESULT WindowManager::dispatch(const MSG &msg) {
    if (msg.message == WM_TIMER && msg.lParam) {
        reinterpret_cast<TIMERPROC>(msg.lParam)(msg.hwnd, WM_TIMER, msg.wParam, msg.time);
        return 0;
    }
    Window *w = get(msg.hwnd);
    if (!w) return 0;
    LRESULT r = call_proc(*w, msg.message, msg.wParam, msg.lParam);
    if (msg.message == WM_PAINT)
        if (Window *after = get(msg.hwnd)) set_needs_paint(*after, false);  // a procedure that never validates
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

}  // namespace phone
