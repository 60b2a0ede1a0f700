// On X11 another client can destroy the phone's window (a window manager's kill,
// `xdotool windowclose`). Xlib's default answer to the errors that follow, on requests SDL
// still makes for the window, is to end the process at once, with nothing saved and no
// screenshot. This watch takes those errors instead and notes that the window is gone, so
// that the front end switches the phone off as it does when the window is closed.
#pragma once

struct SDL_Window;

namespace phone {

class X11WindowWatch {
public:
    // Watches the window; does nothing for one that is not on X11 (Wayland). One at a time.
    explicit X11WindowWatch(SDL_Window *window);
    // Destroy it after the window: the errors still on their way are taken too, then Xlib
    // gets its own handler back.
    ~X11WindowWatch();
    X11WindowWatch(const X11WindowWatch &) = delete;
    X11WindowWatch &operator=(const X11WindowWatch &) = delete;

    // Someone else destroyed the window.
    bool lost() const;
    // The connection to the display is gone (the X server ended).
    bool display_lost() const;
};

}  // namespace phone
