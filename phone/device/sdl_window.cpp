#include "phone/device/sdl_window.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

#include "phone/device/key_map.h"
#include "phone/device/sdl_library.h"
#include "phone/device/text_painter.h"
#include "phone/kernel/locale.h"
#include "phone/kernel/sound.h"
#include "phone/shell/shell.h"
#include "phone/user/window_manager.h"

namespace phone {

namespace {

// The window's own colours around the phone's screen.
constexpr SDL_Color kFrame{0x1C, 0x1C, 0x20, 0xFF};

int legend_font_px(int zoom) { return std::max(11, 7 * zoom); }

void quiet_wayland(const char *, std::va_list) {}

// Without WAYLAND_DISPLAY, SDL's look for a Wayland compositor is only a probe, yet
// libwayland writes its failure on stderr ("error: XDG_RUNTIME_DIR is invalid or not set in
// the environment.") above the phone's own words. The library SDL will load is loaded first
// so that its handler can be set, and kept for the process, as SDL keeps it.
void silence_wayland_probe() {
    const char *wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland && *wayland) return;
    void *library = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_GLOBAL);
    if (!library) return;
    using Handler = void (*)(const char *, std::va_list);
    using SetHandler = void (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(library, "wl_log_set_handler_client"))) set(&quiet_wayland);
}

}  // namespace

bool SdlWindow::start_video(std::string &error, std::string_view asked_driver) {
    if (!load_sdl(error)) return false;
    // The window's frame buffer is the display's own (shared memory on X), not a texture
    // of a GL renderer, which would load the graphics driver's whole stack.
    sdl().SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    silence_wayland_probe();
    if (sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = sdl().SDL_GetError();
        if (error.empty()) error = "SDL could not start its video";
        return false;
    }
    // Where no display answers SDL falls back to drivers that draw into memory: a window
    // there is shown nowhere, and nobody could ever close it.
    const char *driver = sdl().SDL_GetCurrentVideoDriver();
    const std::string_view name = driver ? driver : "";
    if ((name == "offscreen" || name == "dummy" || name == "evdev") && name != asked_driver) {
        sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = "no display answers: SDL's only video driver here is \"" + std::string(name) +
                "\", which shows nothing; SDL_VIDEODRIVER=" + std::string(name) + " uses it anyway";
        return false;
    }
    return true;
}

SdlWindow::SdlWindow(Phone &phone, Screen &screen, int zoom, const LegendWords &words)
    : phone_(phone), screen_(screen), zoom_(zoom), words_(words) {}

SdlWindow::Size SdlWindow::size_at(const Screen &screen, int zoom, const LegendWords &words) {
    // The legend's width is that of its widest row.
    cairo_surface_t *scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t *cr = cairo_create(scratch);
    const double px = legend_font_px(zoom);
    double host = 0, key = 0;
    for (const LegendRow &row : words.rows) {
        host = std::max(host, text_width(screen.fonts(), cr, std::string(row.host), TextStyle{px, true}));
        key = std::max(key, text_width(screen.fonts(), cr, std::string(row.phone), TextStyle{px}));
    }
    double widest = host + px * 1.5 + key;
    for (const std::string &line : {fill_in(words.volume, "10"), fill_in(words.locale, "zh_Hant_TW"),
                                    std::string(words.unsaved), std::string(words.keys)})
        widest = std::max(widest, text_width(screen.fonts(), cr, line, TextStyle{px, true}));
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    Size size;
    size.legend_width = static_cast<int>(widest + px * 3);
    const int rows = static_cast<int>(words.rows.size()) + 7;
    size.width = screen.width() * zoom + size.legend_width;
    size.height = std::max(screen.height() * zoom, rows * legend_font_px(zoom) * 2);
    return size;
}

std::unique_ptr<SdlWindow> SdlWindow::open(Phone &phone, Screen &screen, int zoom, std::string &error,
                                           std::string_view host_locale, std::string *note) {
    const LegendWords &words = legend_words(host_locale);
    // The largest zoom up to the one asked for whose window fits the display.
    SDL_Rect usable{};
    if (sdl().SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        int fits = zoom;
        while (fits > 1) {
            const Size s = size_at(screen, fits, words);
            if (s.width <= usable.w && s.height <= usable.h) break;
            --fits;
        }
        if (fits != zoom && note) {
            const Size s = size_at(screen, zoom, words);
            *note = "at --zoom " + std::to_string(zoom) + " the window (" + std::to_string(s.width) + "x" +
                    std::to_string(s.height) + ") is larger than the display (" + std::to_string(usable.w) + "x" +
                    std::to_string(usable.h) + "); it opens at --zoom " + std::to_string(fits);
        }
        zoom = fits;
    }
    std::unique_ptr<SdlWindow> w(new SdlWindow(phone, screen, zoom, words));
    const Size size = size_at(screen, zoom, words);
    w->legend_width_ = size.legend_width;
    w->width_ = size.width;
    w->height_ = size.height;

    w->window_ = sdl().SDL_CreateWindow("Velun Alarms", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w->width_,
                                        w->height_, SDL_WINDOW_SHOWN);
    if (!w->window_) {
        error = "cannot open a window of " + std::to_string(w->width_) + "x" + std::to_string(w->height_) +
                " for --screen " + std::to_string(screen.width()) + "x" + std::to_string(screen.height()) +
                " at --zoom " + std::to_string(zoom) + ": " + sdl().SDL_GetError();
        return nullptr;
    }
    // The window's own frame buffer (shared memory on X), without a renderer: the screen is
    // scaled straight into it in the window's pixel format, and only what changed goes out.
    w->surface_ = sdl().SDL_GetWindowSurface(w->window_);
    if (!w->surface_) {
        error = std::string("cannot draw in the window: ") + sdl().SDL_GetError();
        return nullptr;
    }
    sdl().SDL_StartTextInput();
    // Only now: making the window's frame buffer can replace the X window with another.
    w->x11_ = std::make_unique<X11WindowWatch>(w->window_);

    screen.update();
    if (!w->draw_all()) {
        error = std::string("cannot draw in the window: ") + sdl().SDL_GetError();
        return nullptr;
    }
    w->present();
    w->update_speaker();
    return w;
}

void SdlWindow::update_speaker() {
    // SDL's audio is opened only once the phone plays a sound: a host without audio then
    // has a silent phone, and its one complaint comes when it first matters.
    if (speaker_tried_ || !phone_.kernel().sound().playing()) return;
    speaker_tried_ = true;
    std::string why;
    speaker_ = Speaker::open(phone_.kernel().sound(), phone_.shell().volume(), why);
    if (!speaker_) notice_ = "no sound: " + why + "; the phone rings silently";
}

std::string SdlWindow::take_notice() { return std::exchange(notice_, std::string()); }

void SdlWindow::show_unsaved(bool unsaved) {
    if (unsaved == unsaved_) return;
    unsaved_ = unsaved;
    const std::string title = unsaved ? "Velun Alarms (" + std::string(words_.unsaved) + ")" : "Velun Alarms";
    sdl().SDL_SetWindowTitle(window_, title.c_str());
    draw_legend();
}

bool SdlWindow::display_lost() const { return x11_ && x11_->display_lost(); }

SdlWindow::~SdlWindow() {
    speaker_.reset();
    // On a display that is gone SDL's calls wait for answers that never come (destroying a
    // window that is still being mapped waits for its unmap event): what SDL made for it is
    // left to the end of the process.
    if (display_lost()) return;
    sdl().SDL_StopTextInput();
    if (window_) sdl().SDL_DestroyWindow(window_);
    // SDL's video stays up until the process ends (start_video says so): quitting it would
    // unload the X libraries it opened, and the leak checker could no longer tell whose
    // caches are left at exit.
}

void SdlWindow::draw_legend() {
    shown_volume_ = phone_.shell().volume();
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, legend_width_, height_);
    cairo_t *cr = cairo_create(s);
    cairo_set_source_rgb(cr, kFrame.r / 255.0, kFrame.g / 255.0, kFrame.b / 255.0);
    cairo_paint(cr);
    const double px = legend_font_px(zoom_);
    const double row = px * 2;
    const double left = px * 1.5;
    double y = px;
    draw_text_line(screen_.fonts(), cr, std::string(words_.keys), TextStyle{px * 1.15, true}, left, y,
                   legend_width_ - left, row, TextAlign::Left);
    y += row * 1.25;
    double host_column = 0;
    for (const LegendRow &r : words_.rows)
        host_column = std::max(host_column, text_width(screen_.fonts(), cr, std::string(r.host), TextStyle{px, true}));
    for (const LegendRow &r : words_.rows) {
        draw_text_line(screen_.fonts(), cr, std::string(r.host), TextStyle{px, true, 0.95, 0.85, 0.45}, left, y,
                       host_column + 1, row, TextAlign::Left);
        const double x = left + host_column + px * 1.5;
        draw_text_line(screen_.fonts(), cr, std::string(r.phone), TextStyle{px, false, 0.9, 0.9, 0.92}, x, y,
                       legend_width_ - x, row, TextAlign::Left);
        y += row;
    }
    y += row * 0.5;
    const std::string volume = fill_in(words_.volume, std::to_string(shown_volume_));
    draw_text_line(screen_.fonts(), cr, volume, TextStyle{px, true, 0.7, 0.8, 1.0}, left, y, legend_width_ - left, row,
                   TextAlign::Left);
    y += row;
    const std::string locale = fill_in(words_.locale, phone_.kernel().locale().name());
    draw_text_line(screen_.fonts(), cr, locale, TextStyle{px, true, 0.7, 0.8, 1.0}, left, y, legend_width_ - left, row,
                   TextAlign::Left);
    shown_locale_ = phone_.kernel().locale().name();
    if (unsaved_) {
        y += row * 1.5;
        draw_text_line(screen_.fonts(), cr, std::string(words_.unsaved), TextStyle{px, true, 1.0, 0.45, 0.4}, left, y,
                       legend_width_ - left, row, TextAlign::Left);
    }
    cairo_destroy(cr);
    cairo_surface_flush(s);
    const int at = screen_.width() * zoom_;
    auto *pixels = static_cast<unsigned char *>(surface_->pixels) + at * surface_->format->BytesPerPixel;
    sdl().SDL_ConvertPixels(legend_width_, height_, SDL_PIXELFORMAT_ARGB8888, cairo_image_surface_get_data(s),
                            cairo_image_surface_get_stride(s), surface_->format->format, pixels, surface_->pitch);
    cairo_surface_destroy(s);
    changed_.push_back(SDL_Rect{at, 0, legend_width_, height_});
}

bool SdlWindow::draw_all() {
    surface_ = sdl().SDL_GetWindowSurface(window_);
    if (!surface_) return false;
    screen_top_ = (height_ - screen_.height() * zoom_) / 2;
    sdl().SDL_FillRect(surface_, nullptr, sdl().SDL_MapRGB(surface_->format, kFrame.r, kFrame.g, kFrame.b));
    draw_screen(RECT{0, 0, screen_.width(), screen_.height()});
    draw_legend();
    changed_.assign(1, SDL_Rect{0, 0, width_, height_});
    return true;
}

void SdlWindow::draw_screen(const RECT &r) {
    cairo_surface_t *s = screen_.surface().get();
    cairo_surface_flush(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char *data = cairo_image_surface_get_data(s);
    const int columns = r.right - r.left, w = columns * zoom_, h = (r.bottom - r.top) * zoom_;
    const int x0 = r.left * zoom_, y0 = screen_top_ + r.top * zoom_;
    const Uint32 format = surface_->format->format;
    auto *target =
        static_cast<unsigned char *>(surface_->pixels) + y0 * surface_->pitch + x0 * surface_->format->BytesPerPixel;
    // cairo's ARGB32 is a native-endian 0xAARRGGBB word: SDL's ARGB8888, and its RGB888 with
    // the top byte unused. A window of either takes the pixels as they are; another gets
    // them converted.
    const bool as_they_are = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
    unsigned char *out = target;
    int out_pitch = surface_->pitch;
    if (!as_they_are) {
        scaled_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        out = reinterpret_cast<unsigned char *>(scaled_.data());
        out_pitch = w * 4;
    }
    for (int y = r.top; y < r.bottom; ++y) {
        const auto *from = reinterpret_cast<const std::uint32_t *>(data + y * stride) + r.left;
        unsigned char *first = out + (y - r.top) * zoom_ * out_pitch;
        auto *row = reinterpret_cast<std::uint32_t *>(first);
        for (int x = 0; x < columns; ++x) std::fill_n(row + x * zoom_, zoom_, from[x]);
        for (int k = 1; k < zoom_; ++k) std::memcpy(first + k * out_pitch, first, static_cast<std::size_t>(w) * 4);
    }
    if (!as_they_are)
        sdl().SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_ARGB8888, scaled_.data(), w * 4, format, target, surface_->pitch);
    changed_.push_back(SDL_Rect{x0, y0, w, h});
}

void SdlWindow::handle(const SDL_Event &e) {
    WindowManager &wm = phone_.windows();
    switch (e.type) {
        case SDL_QUIT:
            closed_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                closed_ = true;
            else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                draw_all();  // the window's frame buffer is a new one
            else
                changed_.assign(1, SDL_Rect{0, 0, width_, height_});  // exposed, restored, moved: all of it again
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (auto vk = held_key_for(e.key.keysym.sym)) {
                wm.key_event(static_cast<BYTE>(*vk), e.type == SDL_KEYDOWN);
                phone_.run();
            }
            break;
        case SDL_TEXTINPUT:
            for (const TypedInput &in : typed_input(e.text.text)) {
                if (in.key) {
                    phone_.press(static_cast<BYTE>(*in.key));
                } else {
                    wm.char_event(in.character);
                    phone_.run();
                }
            }
            break;
        default:
            break;
    }
}

bool SdlWindow::frame(int timeout_ms) {
    SDL_Event e;
    if (sdl().SDL_WaitEventTimeout(&e, std::max(timeout_ms, 0))) {
        handle(e);
        while (sdl().SDL_PollEvent(&e)) handle(e);
    }
    // A window destroyed by another program is closed too, and so is one whose display went away.
    if (x11_ && (x11_->lost() || x11_->display_lost())) closed_ = true;
    if (closed_) return false;
    // On real time the run ends at the first wake-up still to come; the next frame runs it.
    phone_.run();
    const RECT dirty = screen_.update();
    if (dirty.right > dirty.left && dirty.bottom > dirty.top) draw_screen(dirty);
    if (phone_.shell().volume() != shown_volume_ || phone_.kernel().locale().name() != shown_locale_) {
        draw_legend();
        if (speaker_) speaker_->set_volume(shown_volume_);
    }
    update_speaker();
    present();
    return true;
}

bool SdlWindow::run(const Process &program) {
    while (program.running)
        if (!frame(kFrameMs)) return true;
    return false;
}

void SdlWindow::present() {
    if (changed_.empty()) return;
    sdl().SDL_UpdateWindowSurfaceRects(window_, changed_.data(), static_cast<int>(changed_.size()));
    changed_.clear();
    last_present_ = std::chrono::steady_clock::now();
    ++presents_;
}

bool SdlWindow::write_png(const std::filesystem::path &file) {
    // The window's frame buffer holds what was last shown.
    Surface out(width_, height_);
    cairo_surface_flush(out.get());
    const int read = sdl().SDL_ConvertPixels(
        width_, height_, surface_->format->format, surface_->pixels, surface_->pitch, SDL_PIXELFORMAT_ARGB8888,
        cairo_image_surface_get_data(out.get()), cairo_image_surface_get_stride(out.get()));
    cairo_surface_mark_dirty(out.get());
    return read == 0 && out.write_png(file);
}

}  // namespace phone
