#include "phone/device/x11_window_watch.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include "phone/device/sdl_library.h"

namespace phone {

namespace {

// SDL and the X library are loaded only when a window opens, so their functions are
// looked up then: SDL's from the library the phone loaded, Xlib's from the one SDL did.
struct Functions {
    decltype(&::SDL_GetWindowWMInfo) get_wm_info = nullptr;
    decltype(&::SDL_EventState) event_state = nullptr;
    decltype(&::SDL_AddEventWatch) add_event_watch = nullptr;
    decltype(&::SDL_DelEventWatch) del_event_watch = nullptr;
    decltype(&::XSetErrorHandler) set_error_handler = nullptr;
    decltype(&::XSync) sync = nullptr;
    decltype(&::XSetIOErrorHandler) set_io_error_handler = nullptr;
    // Xlib 1.7 and later: what happens after a fatal error, which is otherwise exit(1).
    using ExitHandler = void (*)(Display *, void *);
    void (*set_io_error_exit_handler)(Display *, ExitHandler, void *) = nullptr;

    bool load() {
        get_wm_info = reinterpret_cast<decltype(get_wm_info)>(sdl_function("SDL_GetWindowWMInfo"));
        event_state = reinterpret_cast<decltype(event_state)>(sdl_function("SDL_EventState"));
        add_event_watch = reinterpret_cast<decltype(add_event_watch)>(sdl_function("SDL_AddEventWatch"));
        del_event_watch = reinterpret_cast<decltype(del_event_watch)>(sdl_function("SDL_DelEventWatch"));
        // Already in the process when the window is on X11; this only finds it.
        void *xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
        if (xlib) {
            set_error_handler = reinterpret_cast<decltype(set_error_handler)>(dlsym(xlib, "XSetErrorHandler"));
            sync = reinterpret_cast<decltype(sync)>(dlsym(xlib, "XSync"));
            set_io_error_handler = reinterpret_cast<decltype(set_io_error_handler)>(dlsym(xlib, "XSetIOErrorHandler"));
            set_io_error_exit_handler =
                reinterpret_cast<decltype(set_io_error_exit_handler)>(dlsym(xlib, "XSetIOErrorExitHandler"));
        }
        return get_wm_info && event_state && add_event_watch && del_event_watch && set_error_handler && sync;
    }
};

// Xlib's error handler is one per process, so the watch is too.
struct Watched {
    Functions call;
    Display *display = nullptr;
    ::Window window = 0;
    bool lost = false;
    bool display_lost = false;
    XErrorHandler previous = nullptr;
    XIOErrorHandler previous_io = nullptr;
    Uint8 syswm_events = SDL_DISABLE;
} watched;

int on_x_error(Display *display, XErrorEvent *e) {
    // Once the window is gone, every request about it or what hangs on it (its pictures,
    // its graphics contexts) fails; none of that is worth ending the process for.
    if (display == watched.display && (watched.lost || e->resourceid == watched.window)) {
        watched.lost = true;
        return 0;
    }
    return watched.previous ? watched.previous(display, e) : 0;
}

// The connection to the X server is gone (the server ended): Xlib calls this, then its exit
// handler. With an exit handler that returns, Xlib's calls on the display fail from then on
// instead of ending the process, and the front end switches the phone off as for a closed
// window.
int on_x_io_error(Display *display) {
    if (display == watched.display) {
        watched.display_lost = true;
        return 0;
    }
    return watched.previous_io ? watched.previous_io(display) : 0;
}

void on_x_io_exit(Display *, void *) { watched.display_lost = true; }

int on_sdl_event(void *, SDL_Event *e) {
    if (e->type == SDL_SYSWMEVENT && e->syswm.msg && e->syswm.msg->subsystem == SDL_SYSWM_X11) {
        const XEvent &x = e->syswm.msg->msg.x11.event;
        if (x.type == DestroyNotify && x.xdestroywindow.window == watched.window) watched.lost = true;
    }
    return 1;
}

}  // namespace

X11WindowWatch::X11WindowWatch(SDL_Window *window) {
    Functions call;
    if (!window || !call.load()) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!call.get_wm_info(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    watched = Watched{call, info.info.x11.display, info.info.x11.window};
    watched.previous = call.set_error_handler(on_x_error);
    if (call.set_io_error_handler && call.set_io_error_exit_handler) {
        watched.previous_io = call.set_io_error_handler(on_x_io_error);
        call.set_io_error_exit_handler(watched.display, on_x_io_exit, nullptr);
    }
    // The destruction itself arrives as an X event, which SDL passes on only when asked.
    watched.syswm_events = call.event_state(SDL_SYSWMEVENT, SDL_ENABLE);
    call.add_event_watch(on_sdl_event, nullptr);
}

X11WindowWatch::~X11WindowWatch() {
    if (!watched.display) return;
    const Functions &call = watched.call;
    call.del_event_watch(on_sdl_event, nullptr);
    call.event_state(SDL_SYSWMEVENT, watched.syswm_events);
    // A display that is gone has nothing left to wait for, and keeps the handlers that
    // keep its failing calls from ending the process.
    if (watched.display_lost) return;
    call.sync(watched.display, False);
    call.set_error_handler(watched.previous);
    if (call.set_io_error_handler && call.set_io_error_exit_handler) call.set_io_error_handler(watched.previous_io);
    watched = Watched{};
}

bool X11WindowWatch::lost() const { return watched.lost; }

bool X11WindowWatch::display_lost() const { return watched.display_lost; }

}  // namespace phone
