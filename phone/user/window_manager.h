// The phone's window manager: classes, windows (owner and parent, z-order, visibility,
// enabled state, focus, foreground, rectangles), per-thread message queues, sending and
// posting across threads, painting into per-window backing surfaces, and keyboard input.
#pragma once

#include <windows.h>

#include <cairo.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "phone/kernel/handle_table.h"
#include "phone/kernel/kernel.h"
#include "phone/user/journal.h"

namespace phone {

// What each window of one of the phone's own classes (a control, the menu bar) keeps with
// it: a value of one type, made by the class when the window first asks for it and gone
// with the window. The type is the class's check: a window of any other class has none.
struct WindowState {
    const std::type_info *type = nullptr;
    std::function<std::shared_ptr<void>()> make;

    // A state of type T, made by `make` (T's default without one).
    template <typename T>
    static WindowState of(std::function<T()> make = nullptr) {
        return {&typeid(T), [make = std::move(make)]() -> std::shared_ptr<void> {
                    return make ? std::make_shared<T>(make()) : std::make_shared<T>();
                }};
    }
};

struct WindowClass {
    std::u16string name;
    WNDPROC proc = nullptr;
    UINT style = 0;
    HBRUSH background = nullptr;
    HINSTANCE instance = nullptr;
    int wnd_extra = 0;
    DWORD pid = 0;  // 0: a system class, visible to every process
    ATOM atom = 0;
    WindowState state;  // for a system class whose windows keep one
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<const WindowClass> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exstyle = 0;
    int id = 0;
    std::u16string text;
    HWND parent = nullptr;       // for WS_CHILD windows
    HWND owner = nullptr;        // for top-level windows
    std::vector<HWND> children;  // z-order, top first (creation order)
    RECT rect{};                 // in screen coordinates
    Thread *thread = nullptr;
    DWORD pid = 0;
    HINSTANCE instance = nullptr;
    bool destroyed = false;
    bool destroying = false;
    bool redraw = true;  // WM_SETREDRAW
    bool needs_paint = false;
    bool needs_erase = false;
    // While it needs painting: all of it, or only the part of its client area asked for.
    bool update_all = false;
    RECT update{};
    // This window and those below it that need painting, so that a search for the next
    // paint passes over a tree with none without looking into it.
    std::size_t paints_in_tree = 0;
    std::map<int, LONG_PTR> longs;  // GWL_USERDATA, DWL_MSGRESULT, DWL_USER, extra bytes
    // Per-window state a control or the dialog manager keeps (owned here so it goes
    // with the window). A class with a WindowState keeps its windows' here, reached only
    // through WindowManager::class_state, which checks the class.
    std::shared_ptr<void> extra;
    DLGPROC dlgproc = nullptr;
    cairo_surface_t *surface = nullptr;  // top-level windows only
    std::uint64_t painted_at = 0;        // top-level: the generation its surface last changed
    ~Window();
};

struct SentMessage {
    HWND hwnd;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    LRESULT result = 0;
    bool done = false;
    Thread *sender = nullptr;
};

struct Timer {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT interval = 0;
    std::uint64_t due = 0;  // the phone's clock, ms
    TIMERPROC proc = nullptr;
};

struct ThreadQueue {
    std::vector<Timer> timers;
    std::deque<MSG> posted;
    std::deque<MSG> input;
    std::deque<std::shared_ptr<SentMessage>> sent_in;
    std::size_t paints = 0;  // the thread's windows that need painting
    bool quit = false;
    int quit_code = 0;
    HWND focus = nullptr;
    HWND active = nullptr;
};

class Gdi;

class WindowManager {
public:
    // Paints through the phone's GDI; the phone's composition makes both and keeps them
    // for the platform functions (of_calling_thread).
    WindowManager(Kernel &kernel, Gdi &gdi);
    ~WindowManager();

    // Takes down what an ended process left: its windows, classes and queue.
    void release_process(Process &p);

    // The window manager of the calling thread's phone, for the platform functions.
    static WindowManager &of_calling_thread();
    // The kernel and the GDI the window manager was made with.
    Kernel &kernel() const { return kernel_; }
    Gdi &gdi() const { return gdi_; }

    // ---- classes
    ATOM register_class(const WNDCLASSW &wc, DWORD pid);
    // A class every program can use (the controls, the dialog class).
    void register_system_class(std::u16string name, WNDPROC proc, UINT style = 0, HBRUSH background = nullptr);
    // A system class whose windows each keep a state (WindowState::of<T>()).
    void register_system_class(std::u16string name, WNDPROC proc, WindowState state, UINT style = 0,
                               HBRUSH background = nullptr);
    std::shared_ptr<const WindowClass> find_class(std::u16string_view name, DWORD pid) const;
    bool unregister_class(std::u16string_view name, DWORD pid);

    // ---- windows
    Window *get(HWND h) const;  // null for an invalid or destroyed handle
    std::shared_ptr<Window> hold(HWND h) const;
    HWND create(DWORD exstyle, std::u16string_view cls, const WCHAR *title, DWORD style, int x, int y, int w, int h,
                HWND parent, HMENU menu, HINSTANCE inst, LPVOID param);
    bool destroy(HWND h);
    // The state a window of a class with a WindowState of this type keeps, made on the first
    // ask; null for a handle that is no live window, or a window of any other class (a
    // program's class of the same name included).
    std::shared_ptr<void> class_state(HWND h, const std::type_info &type);
    template <typename T>
    std::shared_ptr<T> state_of(HWND h) {
        return std::static_pointer_cast<T>(class_state(h, typeid(T)));
    }
    std::vector<HWND> top_level() const;  // z-order, front first
    HWND top_level_of(HWND h) const;      // the top-level ancestor
    bool show(HWND h, int cmd);
    bool is_visible(HWND h) const;                                  // the window and all its ancestors are visible
    bool move(HWND h, int x, int y, int w, int hgt, bool repaint);  // x, y in parent client coords
    RECT client_rect(HWND h) const;
    void close_all_top_level();

    // ---- messages
    LRESULT send(HWND h, UINT msg, WPARAM wp, LPARAM lp);
    bool post(HWND h, UINT msg, WPARAM wp, LPARAM lp);
    // Queues a message as input for the thread of the window `h` and wakes that thread:
    // the keys and characters of the keyboard, and what the shell hands a menu bar, which
    // keeps its place among them. Input is taken after the posted messages, in its order,
    // stamped with the phone's clock. False for a window that is gone or whose thread ended.
    bool post_input(HWND h, UINT msg, WPARAM wp, LPARAM lp);
    void post_quit(int code);
    // GetMessageW/PeekMessageW: fills msg and returns true when one was taken.
    bool get_message(MSG &msg, HWND filter, UINT min, UINT max, bool wait, bool remove);
    LRESULT dispatch(const MSG &msg);
    // SetTimer and KillTimer: a timer is its window's, or the calling thread's for none.
    // WM_TIMER comes when nothing else is queued, at most once however late the thread.
    UINT_PTR set_timer(HWND h, UINT_PTR id, UINT interval, TIMERPROC proc);
    bool kill_timer(HWND h, UINT_PTR id);
    LRESULT call_proc(Window &w, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT def_window_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
    ThreadQueue &queue(Thread *t);
    ThreadQueue &queue_of_current();

    // ---- focus and foreground
    HWND set_focus(HWND h);
    HWND focus();  // the calling thread's focus
    HWND focus_of(Thread *t);
    bool set_foreground(HWND h);  // the low bit of h brings its most recent owned popup
    HWND foreground() const { return foreground_; }
    void activate(HWND h);
    // The control a top-level window last gave the focus to, while it lives; null else.
    HWND remembered_focus(HWND top) const;

    // ---- painting
    // A top-level window wholly behind other top-level windows gets no WM_PAINT (nor
    // paints on UpdateWindow) until part of it shows again; what was asked for meanwhile is
    // painted then.
    // `part`, a rectangle of the client area, is what needs painting again (all of it when
    // null); the paint that comes is clipped to what was asked for, in rcPaint. The children
    // under the part, and a window with a scroll bar, are painted whole.
    void invalidate(HWND h, bool erase, const RECT *part = nullptr);
    void validate(HWND h);
    // Whether the window's top-level window is wholly covered by those in front of it.
    bool covered(HWND h) const;
    HDC begin_paint(HWND h, PAINTSTRUCT &ps);
    void end_paint(HWND h, const PAINTSTRUCT &ps);
    HDC get_dc(HWND h) { return dc_for(h, nullptr); }
    // For the screen: generation() grows whenever a top-level surface is drawn into (that
    // window's painted_at takes the new value); layout_generation() whenever top-level
    // windows appear, go, move or change their order.
    std::uint64_t generation() const { return generation_; }
    std::uint64_t layout_generation() const { return layout_generation_; }

    // ---- input
    // Delivers one key event to the phone, as the keyboard driver does: the shell sees it
    // first (soft keys, keys taken over), then it goes to the foreground thread's input.
    void key_event(BYTE vk, bool down);
    void char_event(WCHAR c);
    // The window that keyboard input goes to now.
    HWND input_target();
    // The shell's hook for the keys it handles itself: it sees every key event first and
    // answers true when it took the key. One filter at a time; an empty one removes it.
    using KeyFilter = std::function<bool(BYTE vk, bool down)>;
    void set_key_filter(KeyFilter filter) { key_filter_ = std::move(filter); }

    // The messages delivered to watched windows, for tests.
    Journal &journal() { return journal_; }

    // ---- metrics
    // The title and soft-key bars at a dpi: 19 pixels at 96 dpi, in proportion.
    static int bar_height(int dpi);
    int title_bar_height() const;
    int soft_key_bar_height() const;
    RECT work_area() const;  // the screen between the title bar and the soft-key bar

private:
    HWND new_handle();
    void unlink(Window &w);
    void destroy_tree(HWND h, bool send_messages);
    void offset_tree(Window &w, int dx, int dy);
    void ensure_surface(Window &w);
    void paint_clip(const Window &w, RECT &clip) const;
    // What a message loop takes from the thread's own queue, `q`.
    HWND find_paint(const Window &w, const Thread *t, HWND filter) const;
    bool take_paint(const ThreadQueue &q, const Thread *t, HWND filter, MSG &msg);
    bool take_timer(ThreadQueue &q, HWND filter, MSG &msg, bool remove);
    void process_sent(ThreadQueue &q);
    void raise_group(HWND h);
    // The window that comes to the front when `leaving` goes away or hides.
    HWND next_foreground(const Window &leaving) const;
    void log_foreground();
    void layout_changed();
    // A DC on the window's surface, clipped to the window and, when given, to a part of its
    // client area.
    HDC dc_for(HWND h, const RECT *client_part);
    void set_needs_paint(Window &w, bool on);
    bool covered(const Window &top) const;
    // Puts a message on one of the thread's queues and wakes the thread.
    bool enqueue(Thread *t, std::deque<MSG> ThreadQueue::*list, HWND h, UINT msg, WPARAM wp, LPARAM lp);

    Kernel &kernel_;
    Gdi &gdi_;
    Journal journal_;
    HandleTable<std::uintptr_t, std::shared_ptr<Window>> windows_;
    std::vector<HWND> zorder_;  // top-level windows, front first
    std::vector<std::shared_ptr<WindowClass>> classes_;
    std::unordered_map<Thread *, ThreadQueue> queues_;
    // The last control each top-level window gave the focus to, for its return to the front.
    std::map<HWND, HWND> saved_focus_;
    HWND foreground_ = nullptr;
    KeyFilter key_filter_;
    std::uintptr_t next_handle_ = 0x10000;
    UINT_PTR next_thread_timer_ = 1;
    ATOM next_atom_ = 0xC000;
    std::uint64_t generation_ = 0;
    std::uint64_t layout_generation_ = 0;
};

std::u16string class_name_of(LPCWSTR name);  // a class name or an integer atom as "#N"
bool same_class_name(std::u16string_view a, std::u16string_view b);

// WindowManager::class_state of the phone the calling thread belongs to, for the phone's own
// window procedures and what they share, which have a window handle and nothing else.
std::shared_ptr<void> window_class_state(HWND h, const std::type_info &type);
template <typename T>
std::shared_ptr<T> window_state(HWND h) {
    return std::static_pointer_cast<T>(window_class_state(h, typeid(T)));
}

}  // namespace phone
