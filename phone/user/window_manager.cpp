// The window manager itself: its start (the dialog class, what it releases when a
// process ends, its part in power-off and locale changes) and the window classes. The
// windows, messages, focus, painting and keyboard input each have a file of their own.
#include "phone/user/window_manager.h"

#include <atomic>

#include "phone/kernel/locale.h"
#include "phone/kernel/utf.h"
#include "phone/user/dialog.h"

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

namespace {

// Nearly every platform call asks for the calling thread's window manager, so each thread
// keeps the one it found for its phone's kernel. A window manager made or gone anywhere
// changes the count, and every thread looks again on its next ask.
std::atomic<std::uint64_t> g_managers_changed{0};
struct FoundManager {
    const Kernel *kernel = nullptr;
    std::uint64_t changed = 0;
    WindowManager *manager = nullptr;
};
thread_local FoundManager t_found;

}  // namespace

WindowManager &WindowManager::of_calling_thread() {
    Kernel &k = phone::kernel();
    std::uint64_t changed = g_managers_changed.load();
    if (t_found.kernel == &k && t_found.changed == changed) return *t_found.manager;
    WindowManager &found = k.part<WindowManager>();
    t_found = {&k, changed, &found};
    return found;
}

WindowManager::WindowManager(Kernel &kernel, Gdi &gdi) : kernel_(kernel), gdi_(gdi) {
    ++g_managers_changed;
    register_system_class(u"#32770", DialogWindowProc);
    kernel_.on_power_off([this] { close_all_top_level(); });
    kernel_.locale().on_change([this] { post(HWND_BROADCAST, WM_WININICHANGE, 0, 0); });
}

WindowManager::~WindowManager() { ++g_managers_changed; }

void WindowManager::release_process(Process &p) {
    // A program that ends takes its windows and classes with it; its thread is gone, so no
    // message reaches them.
    std::vector<HWND> mine;
    for (const auto *entry : windows_.in_order())
        if (const Window &w = *entry->second; w.pid == p.pid && !w.parent) mine.push_back(w.handle);
    for (HWND h : mine) destroy_tree(h, false);
    std::erase_if(classes_, [&](auto &c) { return c->pid == p.pid; });
    if (p.main) queues_.erase(p.main.get());
}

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
    register_system_class(std::move(name), proc, WindowState{}, style, background);
}

void WindowManager::register_system_class(std::u16string name, WNDPROC proc, WindowState state, UINT style,
                                          HBRUSH background) {
    auto c = std::make_shared<WindowClass>();
    c->state = std::move(state);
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

std::shared_ptr<void> WindowManager::class_state(HWND h, const std::type_info &type) {
    Window *w = get(h);
    if (!w || !w->cls || !w->cls->state.type || *w->cls->state.type != type) return nullptr;
    if (!w->extra) w->extra = w->cls->state.make();
    return w->extra;
}

bool WindowManager::unregister_class(std::u16string_view name, DWORD pid) {
    auto n = std::erase_if(classes_, [&](auto &c) { return c->pid == pid && same_class_name(c->name, name); });
    return n != 0;
}

}  // namespace phone
