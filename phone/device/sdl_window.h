// The phone in a desktop window: its screen at zoom times its size, a key legend beside
// it, the host keyboard as the phone's keys, and the phone's clock on real time.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "phone/device/legend.h"
#include "phone/device/phone.h"
#include "phone/device/screen.h"
#include "phone/device/speaker.h"
#include "phone/device/x11_window_watch.h"

struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;
union SDL_Event;

namespace phone {

class SdlWindow {
public:
    // Starts SDL's video; false, with SDL's reason, when there is no display to use. A
    // driver that shows nothing (SDL's offscreen and dummy drivers, which it falls back to
    // when no display answers) counts as none, unless it is the one asked_driver names
    // ($SDL_VIDEODRIVER). Every window needs it; it lasts until the process ends.
    static bool start_video(std::string &error, std::string_view asked_driver = {});

    // Opens the window for a booted phone (one of real time: Config::virtual_time false),
    // its legend in the language of host_locale. A window at zoom larger than the display
    // is opened at the largest zoom that fits, and note says so. Null, with the reason,
    // when it cannot be made.
    static std::unique_ptr<SdlWindow> open(Phone &phone, Screen &screen, int zoom, std::string &error,
                                           std::string_view host_locale = "en", std::string *note = nullptr);
    ~SdlWindow();
    SdlWindow(const SdlWindow &) = delete;
    SdlWindow &operator=(const SdlWindow &) = delete;

    // One frame: waits up to timeout_ms for input (not at all when some is there), gives
    // it to the phone, runs the phone until idle and shows what changed. False once the
    // window has been closed (or the process was asked to end). A phone that does not
    // reach idle throws NotIdle.
    bool frame(int timeout_ms);

    // Frames until the window is closed (true) or the program ends by itself (false).
    bool run(const Process &program);

    // The moment the last frame reached the screen, and how many did.
    std::chrono::steady_clock::time_point last_present() const { return last_present_; }
    std::uint64_t presents() const { return presents_; }
    // The window's own pixels as they were last shown, as PNG.
    bool write_png(const std::filesystem::path &file);

    int width() const { return width_; }
    int height() const { return height_; }
    int zoom() const { return zoom_; }

    // Says in the window's title and legend that the phone's changes are not being saved.
    void show_unsaved(bool unsaved);
    // The display itself went away (the X server ended); the window is closed then too.
    bool display_lost() const;
    // Something to tell people once (the host has no sound), or empty.
    std::string take_notice();

    // One frame at 60 Hz, what a key press must be on screen within.
    static constexpr int kFrameMs = 16;

private:
    SdlWindow(Phone &phone, Screen &screen, int zoom, const LegendWords &words);
    // The legend's width and the window's size at a zoom.
    struct Size {
        int legend_width, width, height;
    };
    static Size size_at(const Screen &screen, int zoom, const LegendWords &words);
    void handle(const SDL_Event &e);
    void update_speaker();
    // Draws everything again into the window's surface (a new one after a resize).
    bool draw_all();
    void draw_legend();
    // The screen's area r (screen pixels), scaled, in the window's own pixel format.
    void draw_screen(const RECT &r);
    // Sends what was drawn to the display: the changed rectangles only, none when empty.
    void present();

    Phone &phone_;
    Screen &screen_;
    int zoom_;
    const LegendWords &words_;
    bool unsaved_ = false;
    int legend_width_ = 0;
    int width_ = 0, height_ = 0;
    SDL_Window *window_ = nullptr;
    SDL_Surface *surface_ = nullptr;       // the window's frame buffer, the window's own
    int screen_top_ = 0;                   // where the scaled screen starts in the window
    std::vector<std::uint32_t> scaled_;    // a scaled area, for a window of another format
    std::vector<SDL_Rect> changed_;        // in window pixels, since the last present
    std::unique_ptr<X11WindowWatch> x11_;  // ends after the destructor has destroyed the window
    int shown_volume_ = -1;
    std::string shown_locale_;
    std::string notice_;
    std::unique_ptr<Speaker> speaker_;  // opened when the phone first plays a sound
    bool speaker_tried_ = false;        // the host may have no audio: it is tried once
    bool closed_ = false;
    std::chrono::steady_clock::time_point last_present_{};
    std::uint64_t presents_ = 0;
};

}  // namespace phone
