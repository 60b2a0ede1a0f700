/*
 * Composes the phone's screen into one cairo picture and measures whether the bars' texts fit it.
 * An update compares the window manager's generation counters and freshly read bars with those
 * kept from the last one, unites the changed rectangles, and redraws background, windows and bars
 * clipped to the result. The kept counters and bars decide what the next update draws, so the
 * picture is current only after an update; writing a PNG runs one itself. The fit checks measure
 * on a separate one-pixel surface and leave the picture alone.
 */
#include "phone/device/screen.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>

#include "phone/device/output_file.h"
#include "phone/device/text_painter.h"
#include "phone/device/phone.h"
#include "phone/gdi/gdi.h"
#include "phone/kernel/kernel.h"
#include "phone/kernel/locale.h"
#include "phone/kernel/utf.h"
#include "phone/user/window_manager.h"

namespace phone {

namespace {

// An empty r adds nothing and an empty `into` is replaced, not extended: {0,0,0,0} with
// {10,20,50,60} gives {10,20,50,60}, where plain minimums would stretch the box to the origin.
void unite(RECT &into, const RECT &r) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    if (into.right <= into.left || into.bottom <= into.top) {
        into = r;
        return;
    }
    into.left = std::min(into.left, r.left);
    into.top = std::min(into.top, r.top);
    into.right = std::max(into.right, r.right);
    into.bottom = std::max(into.bottom, r.bottom);
}

// A rectangle wholly outside collapses and comes back as all zeros: at width 240, left 250 and
// right 300 both become 240.
RECT clipped(RECT r, int width, int height) {
    r.left = std::clamp<LONG>(r.left, 0, width);
    r.right = std::clamp<LONG>(r.right, 0, width);
    r.top = std::clamp<LONG>(r.top, 0, height);
    r.bottom = std::clamp<LONG>(r.bottom, 0, height);
    if (r.right <= r.left || r.bottom <= r.top) return RECT{};
    return r;
}

// The locale's time picture and words, as GetTimeFormatW reads them.
TimePicture clock_picture(const Locale &locale) {
    return parse_picture(locale.lookup(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT).value_or(u"h:mm:ss tt"));
}

// The fallbacks replace a missing designator, not an empty one, so a locale whose designators are
// empty shows none.
PictureWords clock_words(const Locale &locale) {
    PictureWords words;
    words.am = locale.lookup(LOCALE_USER_DEFAULT, LOCALE_S1159).value_or(u"AM");
    words.pm = locale.lookup(LOCALE_USER_DEFAULT, LOCALE_S2359).value_or(u"PM");
    return words;
}

}  // namespace

// Keeps references into the phone, which must outlive the screen. The size is read once, so the
// picture and the bars' rectangles keep it from here on.
Screen::Screen(Phone &phone)
    : kernel_(phone.kernel()),
      windows_(phone.windows()),
      shell_(phone.shell()),
      fonts_(phone.gdi().font_map()),
      width_(kernel_.config().screen_width),
      height_(kernel_.config().screen_height) {
    if (width_ <= 0 || height_ <= 0)
        throw std::invalid_argument("surface size must be positive, not " + std::to_string(width_) + " x " +
                                    std::to_string(height_));
}

// Const callers can make the picture because the optional is mutable. It is made once, so the
// reference stays good as long as the screen does.
Surface &Screen::picture() const {
    if (!picture_) picture_.emplace(width_, height_, kScreenBackground);
    return *picture_;
}

RECT Screen::title_bar_rect() const { return RECT{0, 0, width(), windows_.title_bar_height()}; }

// The strip at the bottom edge, whether or not a bar shows in it; Bars::soft_key_bar() tells that.
RECT Screen::soft_key_bar_rect() const { return RECT{0, height() - windows_.soft_key_bar_height(), width(), height()}; }

// Reads the live state and leaves bars_ alone, so that update() can compare the two and
// unfit_bars() can ask before anything is drawn. Without a foreground window the title stays
// empty.
Screen::Bars Screen::read_bars() const {
    Bars b;
    WindowManager &wm = windows_;
    if (Window *fg = wm.get(wm.foreground())) b.title = fg->text;
    SYSTEMTIME now{};
    kernel_.local_time(now);
    b.clock = short_time(clock_picture(kernel_.locale()), now, clock_words(kernel_.locale()));
    b.keys = shell_.soft_keys();
    return b;
}

// The result is one bounding box, so two changes far apart also redraw what lies between them.
RECT Screen::update() {
    WindowManager &wm = windows_;
    RECT dirty{};
    // The screen does not remember where windows were, so after a layout change it cannot tell
    // what was uncovered and takes the whole area.
    if (!drawn_ || wm.layout_generation() != layout_generation_) {
        dirty = RECT{0, 0, width(), height()};
    } else if (wm.generation() != generation_) {
        for (HWND h : wm.top_level()) {
            Window *w = wm.get(h);
            // A window counts when it was painted after the last look: with generation_ at 7, one
            // painted at 9 is redrawn and one painted at 7 is not.
            if (w && w->painted_at > generation_ && wm.is_visible(h)) unite(dirty, clipped(w->rect, width(), height()));
        }
    }
    Bars now = read_bars();
    // Checked apart from the windows, since the clock can change while no window paints.
    if (!(now == bars_)) {
        unite(dirty, title_bar_rect());
        // The bar appears, changes or goes: its whole strip is drawn again either way.
        if (now.soft_key_bar() || bars_.soft_key_bar()) unite(dirty, soft_key_bar_rect());
        bars_ = std::move(now);
    }
    // Stored even when nothing needs drawing, so that paints already looked at are not counted
    // again next time.
    generation_ = wm.generation();
    layout_generation_ = wm.layout_generation();
    drawn_ = true;
    dirty = clipped(dirty, width(), height());
    if (dirty.right > dirty.left) compose(dirty);
    return dirty;
}

// Repaints the area from back to front, starting with the background. The bars are drawn from
// bars_, so update() must have stored the new ones first.
void Screen::compose(const RECT &area) {
    cairo_surface_t *picture = this->picture().get();
    cairo_surface_flush(picture);
    cairo_t *cr = cairo_create(picture);
    cairo_rectangle(cr, area.left, area.top, area.right - area.left, area.bottom - area.top);
    // The clip keeps the pixels outside the area, so the windows and bars below can be drawn
    // whole.
    cairo_clip(cr);
    cairo_set_source_rgb(cr, GetRValue(kScreenBackground) / 255.0, GetGValue(kScreenBackground) / 255.0,
                         GetBValue(kScreenBackground) / 255.0);
    cairo_paint(cr);

    WindowManager &wm = windows_;
    std::vector<HWND> order = wm.top_level();
    // top_level() lists the front window first; walking it backwards lets the nearer windows cover
    // the farther ones.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Window *w = wm.get(*it);
        if (!w || !w->surface || !wm.is_visible(*it)) continue;
        cairo_surface_flush(w->surface);
        // Places the surface's pixel (0,0) at the window's corner; the rectangle then limits the
        // copy to the window's size.
        cairo_set_source_surface(cr, w->surface, w->rect.left, w->rect.top);
        cairo_rectangle(cr, w->rect.left, w->rect.top, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top);
        cairo_fill(cr);
    }
    // The bars come last so that they lie over any window reaching into their strips.
    draw_title_bar(cr);
    if (bars_.soft_key_bar()) draw_soft_key_bar(cr);
    cairo_destroy(cr);
    cairo_surface_flush(picture);
}

void Screen::draw_title_bar(cairo_t *cr) const {
    const RECT r = title_bar_rect();
    const double h = r.bottom - r.top;
    cairo_pattern_t *fill = cairo_pattern_create_linear(0, r.top, 0, r.bottom);
    cairo_pattern_add_color_stop_rgb(fill, 0, 0.20, 0.38, 0.72);
    cairo_pattern_add_color_stop_rgb(fill, 1, 0.06, 0.18, 0.45);
    cairo_set_source(cr, fill);
    cairo_rectangle(cr, r.left, r.top, r.right - r.left, h);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);

    const double pad = h * 0.25;
    TextStyle style{h * 0.5, true};
    const std::string clock = to_utf8(bars_.clock);
    const double clock_width = text_width(fonts_, cr, clock, style);
    draw_text_line(fonts_, cr, clock, style, r.right - pad - clock_width, r.top, clock_width + 1, h, TextAlign::Right);
    // The title gets the width less four pads and the clock. At width 240 and bar height 24 the
    // pad is 6; a clock 50 wide starts at 184 and the title runs from 6 to 172. unfit_bars()
    // repeats this sum, so change both together.
    draw_text_line(fonts_, cr, to_utf8(bars_.title), style, pad, r.top, r.right - 3 * pad - clock_width - pad, h,
                   TextAlign::Left);
}

void Screen::draw_soft_key_bar(cairo_t *cr) const {
    const RECT r = soft_key_bar_rect();
    const double h = r.bottom - r.top, w = r.right - r.left;
    cairo_pattern_t *fill = cairo_pattern_create_linear(0, r.top, 0, r.bottom);
    cairo_pattern_add_color_stop_rgb(fill, 0, 0.30, 0.30, 0.33);
    cairo_pattern_add_color_stop_rgb(fill, 1, 0.08, 0.08, 0.10);
    cairo_set_source(cr, fill);
    cairo_rectangle(cr, r.left, r.top, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
    // The divider between the two keys.
    cairo_set_source_rgb(cr, 0.55, 0.55, 0.58);
    // At width 240 the divider spans 119.5 to 120.5, half of it in each of the two middle columns.
    cairo_rectangle(cr, r.left + w / 2 - 0.5, r.top + h * 0.2, 1, h * 0.6);
    cairo_fill(cr);

    // The box is a fresh copy for each label, so greying a disabled key leaves the other's colour
    // alone.
    auto label = [&](std::size_t key, const std::u16string &text, bool enabled, TextAlign align) {
        LabelBox box = soft_key_box(key);
        if (!enabled) box.style.r = box.style.g = box.style.b = 0.55;
        draw_text_line(fonts_, cr, to_utf8(text), box.style, box.x, box.y, box.width, box.height, align);
    };
    label(0, bars_.keys.left, bars_.keys.left_enabled, TextAlign::Left);
    label(1, bars_.keys.right, bars_.keys.right_enabled, TextAlign::Right);
}

// Key 0 is the left half, any other the right. At width 240 and height 20 the pad is 6, so the
// boxes start at 6 and 126 and are each 108 wide.
Screen::LabelBox Screen::soft_key_box(std::size_t key) const {
    const RECT r = soft_key_bar_rect();
    const double h = r.bottom - r.top, w = r.right - r.left;
    const double pad = h * 0.3;
    return LabelBox{TextStyle{h * 0.5, true}, r.left + (key == 0 ? 0 : w / 2) + pad, static_cast<double>(r.top),
                    w / 2 - 2 * pad, h};
}

// Both halves have the same room, so the left box answers for either key. The context from
// measuring() is the caller's to destroy.
Screen::LabelFit Screen::soft_key_fit(std::u16string_view label) const {
    const LabelBox box = soft_key_box(0);
    cairo_t *cr = measuring();
    const double width = text_width(fonts_, cr, to_utf8(std::u16string(label)), box.style);
    cairo_destroy(cr);
    return LabelFit{width, box.width};
}

// Returns the text and not its width, so that unfit_bars() can measure it again at another dpi.
std::string Screen::widest_clock() const {
    // The locale's short time at its widest, at the title bar's size. Where the face's digits
    // are all as wide as each other (DejaVu's are), a time is as wide as any other with as
    // many digits in each field and the same designator: each hour with a one- and a
    // two-digit minute covers every form. Otherwise the fields are taken one at a time: the
    // widest hour at :00, then the widest minute after it.
    const TimePicture picture = clock_picture(kernel_.locale());
    const PictureWords words = clock_words(kernel_.locale());
    cairo_t *cr = measuring();
    const TextStyle style{WindowManager::bar_height(kernel_.config().dpi) * 0.5, true};
    LineWidths width_of(fonts_, cr, style);
    const bool even_digits = width_of.even_digits();
    std::string widest;
    double widest_width = 0;
    WORD widest_hour = 0;
    // With even digits a time is measured once for each form: its digits as zeros.
    std::map<std::string, double> width_of_form;
    // True only for a time strictly wider than those before it, which is how the loop below learns
    // the widest hour; a tie keeps the earlier time.
    auto measure = [&](WORD hour, WORD minute) {
        SYSTEMTIME t{};
        t.wHour = hour;
        t.wMinute = minute;
        std::string clock = to_utf8(short_time(picture, t, words));
        std::string form = clock;
        // "9:05 AM" and "1:07 AM" both become "0:00 AM" and share one measurement. With uneven
        // digits the form stays the text itself.
        if (even_digits)
            std::replace_if(
                form.begin(), form.end(), [](char c) { return c >= '1' && c <= '9'; }, '0');
        auto [known, added] = width_of_form.try_emplace(form, 0.0);
        if (added) known->second = width_of(clock);
        const double w = known->second;
        if (w <= widest_width) return false;
        widest_width = w, widest = std::move(clock);
        return true;
    };
    for (WORD hour = 0; hour < 24; ++hour) {
        if (measure(hour, 0)) widest_hour = hour;
        if (even_digits && measure(hour, 10)) widest_hour = hour;
    }
    // Minute 0 was measured with the hours, so this takes 24 + 59 = 83 measurements in place of
    // 1440.
    if (!even_digits)
        for (WORD minute = 1; minute < 60; ++minute) measure(widest_hour, minute);
    cairo_destroy(cr);
    return widest;
}

std::vector<std::string> Screen::unfit_bars(int dpi, const std::string &clock) const {
    // The bars' geometry as draw_title_bar and soft_key_box lay them out.
    cairo_t *cr = measuring();
    // The bars scale with the given dpi while the screen's width stays, so a lower dpi leaves the
    // texts more room.
    const double h = WindowManager::bar_height(dpi);
    const TextStyle style{h * 0.5, true};
    const double title_pad = h * 0.25, key_pad = h * 0.3;
    // The bars as the screen in front makes them, whether or not they were drawn yet.
    const Bars bars = read_bars();
    std::vector<std::string> unfit;
    const std::string title = to_utf8(bars.title);
    // The same room as draw_title_bar() gives the title, but beside the clock passed in, not the
    // one showing now. A text exactly as wide as its room fits.
    if (text_width(fonts_, cr, title, style) > width() - 4 * title_pad - text_width(fonts_, cr, clock, style))
        unfit.push_back("the title \"" + title + "\" beside the clock \"" + clock + "\"");
    for (const std::u16string *label : {&bars.keys.left, &bars.keys.right}) {
        const std::string text = to_utf8(*label);
        if (text_width(fonts_, cr, text, style) > width() / 2.0 - 2 * key_pad)
            unfit.push_back("the soft key \"" + text + "\"");
    }
    cairo_destroy(cr);
    return unfit;
}

std::vector<std::string> Screen::unfit_bars() const { return unfit_bars(kernel_.config().dpi, widest_clock()); }

// Counts down, so the first dpi that fits is the largest. The clock text is found once, at the
// phone's own dpi. A min_dpi above that dpi skips the loop and gives 0.
int Screen::largest_fitting_dpi(int min_dpi) const {
    const std::string clock = widest_clock();
    for (int dpi = kernel_.config().dpi; dpi >= min_dpi; --dpi)
        if (unfit_bars(dpi, clock).empty()) return dpi;
    return 0;
}

// The PNG is encoded in memory first, so a failed encoding never reaches the file. `error` is left
// as it was on success.
bool Screen::write_png(const std::filesystem::path &file, std::string &error) {
    update();
    cairo_surface_t *surface = picture().get();
    cairo_surface_flush(surface);
    std::string png;
    // Captures nothing, so that it converts to the plain function pointer cairo takes; the string
    // arrives as `out`, and each call appends its piece.
    auto append = [](void *out, const unsigned char *data, unsigned int length) {
        static_cast<std::string *>(out)->append(reinterpret_cast<const char *>(data), length);
        return CAIRO_STATUS_SUCCESS;
    };
    const cairo_status_t status = cairo_surface_write_to_png_stream(surface, append, &png);
    // Either step yields a reason, and an empty one means success.
    std::string why = status == CAIRO_STATUS_SUCCESS ? write_output_file(file, png) : cairo_status_to_string(status);
    if (why.empty()) return true;
    error = "cannot write the screenshot " + file.string() + ": " + why;
    return false;
}

}  // namespace phone
