#include "phone/device/sdl_window.h"

#include <algorithm>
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

}  // namespace

bool SdlWindow::start_video(std::string &error, std::string_view asked_driver) {
    if (!load_sdl(error)) return false;
    // Nearest-pixel scaling keeps the phone's pixels sharp at every zoom.
    sdl().SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // The window's frame buffer is the display's own (shared memory on X), not a texture
    // of a GL renderer, which would load the graphics driver's whole stack.
    sdl().SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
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
        host = std::max(host, text_width(cr, std::string(row.host), TextStyle{px, true}));
        key = std::max(key, text_width(cr, std::string(row.phone), TextStyle{px}));
    }
    double widest = host + px * 1.5 + key;
    for (const std::string &line : {fill_in(words.volume, "10"), fill_in(words.locale, "zh_Hant_TW"),
                                    std::string(words.unsaved), std::string(words.keys)})
        widest = std::max(widest, text_width(cr, line, TextStyle{px, true}));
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
    // SDL's software renderer: the phone's frame is two pictures copied, one of them scaled,
    // which needs no GPU. No vsync: a frame goes out as soon as it is drawn.
    w->renderer_ = sdl().SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!w->renderer_) {
        error = std::string("cannot draw in the window: ") + sdl().SDL_GetError();
        return nullptr;
    }
    // cairo's ARGB32 is a native-endian 0xAARRGGBB word, which is SDL's ARGB8888.
    w->screen_texture_ = sdl().SDL_CreateTexture(w->renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                                 screen.width(), screen.height());
    w->legend_texture_ = sdl().SDL_CreateTexture(w->renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                                 w->legend_width_, w->height_);
    if (!w->screen_texture_ || !w->legend_texture_) {
        error = std::string("cannot make the window's pictures: ") + sdl().SDL_GetError();
        return nullptr;
    }
    sdl().SDL_SetTextureBlendMode(w->screen_texture_, SDL_BLENDMODE_NONE);
    sdl().SDL_SetTextureBlendMode(w->legend_texture_, SDL_BLENDMODE_NONE);
    sdl().SDL_StartTextInput();
    // Only now: making a renderer can replace the X window with another.
    w->x11_ = std::make_unique<X11WindowWatch>(w->window_);

    // The whole screen goes up once; later frames send only what changed.
    screen.update();
    cairo_surface_t *s = screen.surface().get();
    cairo_surface_flush(s);
    sdl().SDL_UpdateTexture(w->screen_texture_, nullptr, cairo_image_surface_get_data(s),
                            cairo_image_surface_get_stride(s));
    w->draw_legend();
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
    speaker_ = Speaker::open(phone_.kernel().sound(), phone_.kernel().shell().volume(), why);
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
    if (legend_texture_) sdl().SDL_DestroyTexture(legend_texture_);
    if (screen_texture_) sdl().SDL_DestroyTexture(screen_texture_);
    if (renderer_) sdl().SDL_DestroyRenderer(renderer_);
    if (window_) sdl().SDL_DestroyWindow(window_);
    // SDL's video stays up until the process ends (start_video says so): quitting it would
    // unload the X libraries it opened, and the leak checker could no longer tell whose
    // caches are left at exit.
}

void SdlWindow::draw_legend() {
    shown_volume_ = phone_.kernel().shell().volume();
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, legend_width_, height_);
    cairo_t *cr = cairo_create(s);
    cairo_set_source_rgb(cr, kFrame.r / 255.0, kFrame.g / 255.0, kFrame.b / 255.0);
    cairo_paint(cr);
    const double px = legend_font_px(zoom_);
    const double row = px * 2;
    const double left = px * 1.5;
    double y = px;
    draw_text_line(cr, std::string(words_.keys), TextStyle{px * 1.15, true}, left, y, legend_width_ - left, row,
                   TextAlign::Left);
    y += row * 1.25;
    double host_column = 0;
    for (const LegendRow &r : words_.rows)
        host_column = std::max(host_column, text_width(cr, std::string(r.host), TextStyle{px, true}));
    for (const LegendRow &r : words_.rows) {
        draw_text_line(cr, std::string(r.host), TextStyle{px, true, 0.95, 0.85, 0.45}, left, y, host_column + 1, row,
                       TextAlign::Left);
        const double x = left + host_column + px * 1.5;
        draw_text_line(cr, std::string(r.phone), TextStyle{px, false, 0.9, 0.9, 0.92}, x, y, legend_width_ - x, row,
                       TextAlign::Left);
        y += row;
    }
    y += row * 0.5;
    const std::string volume = fill_in(words_.volume, std::to_string(shown_volume_));
    draw_text_line(cr, volume, TextStyle{px, true, 0.7, 0.8, 1.0}, left, y, legend_width_ - left, row, TextAlign::Left);
    y += row;
    const std::string locale = fill_in(words_.locale, phone_.kernel().locale().name());
    draw_text_line(cr, locale, TextStyle{px, true, 0.7, 0.8, 1.0}, left, y, legend_width_ - left, row, TextAlign::Left);
    shown_locale_ = phone_.kernel().locale().name();
    if (unsaved_) {
        y += row * 1.5;
        draw_text_line(cr, std::string(words_.unsaved), TextStyle{px, true, 1.0, 0.45, 0.4}, left, y,
                       legend_width_ - left, row, TextAlign::Left);
    }
    cairo_destroy(cr);
    cairo_surface_flush(s);
    sdl().SDL_UpdateTexture(legend_texture_, nullptr, cairo_image_surface_get_data(s),
                            cairo_image_surface_get_stride(s));
    cairo_surface_destroy(s);
    needs_present_ = true;
}

void SdlWindow::handle(const SDL_Event &e) {
    WindowManager &wm = phone_.kernel().windows();
    switch (e.type) {
        case SDL_QUIT:
            closed_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                closed_ = true;
            else
                needs_present_ = true;  // exposed, restored, moved: show the frame again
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
    if (dirty.right > dirty.left && dirty.bottom > dirty.top) {
        cairo_surface_t *s = screen_.surface().get();
        const int stride = cairo_image_surface_get_stride(s);
        const unsigned char *pixels = cairo_image_surface_get_data(s) + dirty.top * stride + dirty.left * 4;
        const SDL_Rect r{dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top};
        sdl().SDL_UpdateTexture(screen_texture_, &r, pixels, stride);
        needs_present_ = true;
    }
    if (phone_.kernel().shell().volume() != shown_volume_ || phone_.kernel().locale().name() != shown_locale_) {
        draw_legend();
        if (speaker_) speaker_->set_volume(shown_volume_);
    }
    update_speaker();
    if (needs_present_) present();
    return true;
}

bool SdlWindow::run(const Process &program) {
    while (program.running)
        if (!frame(kFrameMs)) return true;
    return false;
}

void SdlWindow::draw_frame() {
    sdl().SDL_SetRenderDrawColor(renderer_, kFrame.r, kFrame.g, kFrame.b, kFrame.a);
    sdl().SDL_RenderClear(renderer_);
    const int sw = screen_.width() * zoom_, sh = screen_.height() * zoom_;
    const SDL_Rect screen_rect{0, (height_ - sh) / 2, sw, sh};
    sdl().SDL_RenderCopy(renderer_, screen_texture_, nullptr, &screen_rect);
    const SDL_Rect legend_rect{sw, 0, legend_width_, height_};
    sdl().SDL_RenderCopy(renderer_, legend_texture_, nullptr, &legend_rect);
}

void SdlWindow::present() {
    draw_frame();
    sdl().SDL_RenderPresent(renderer_);
    last_present_ = std::chrono::steady_clock::now();
    ++presents_;
    needs_present_ = false;
}

bool SdlWindow::write_png(const std::filesystem::path &file) {
    // The back buffer is undefined after a present: draw the frame again, read it back,
    // then show it.
    draw_frame();
    Surface out(width_, height_);
    cairo_surface_flush(out.get());
    const int read =
        sdl().SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                   cairo_image_surface_get_data(out.get()), cairo_image_surface_get_stride(out.get()));
    cairo_surface_mark_dirty(out.get());
    present();
    return read == 0 && out.write_png(file);
}

}  // namespace phone
