// The phone's screen as people see it: the title bar (the foreground window's title and
// the clock), the visible top-level windows from back to front, and the soft-key bar of
// the foreground window's menu bar. It redraws only what changed since it last looked.
#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "phone/device/text_painter.h"
#include "phone/gdi/surface.h"
#include "phone/kernel/time_picture.h"
#include "phone/shell/shell.h"

namespace phone {

class Kernel;
class Phone;
class WindowManager;

// The screen where no window covers it.
inline constexpr COLORREF kScreenBackground = RGB(0x29, 0x29, 0x2E);

class Screen {
public:
    // A screen of the phone's size. Call update() before looking at it.
    explicit Screen(Phone &phone);

    // Brings the picture up to date with the phone (call it with the phone idle) and
    // returns the part that changed, empty when nothing did. The first call draws it all.
    RECT update();

    const Surface &surface() const { return picture(); }
    int width() const { return width_; }
    int height() const { return height_; }
    // The fonts the bars are set in: the phone's.
    PangoFontMap *fonts() const { return fonts_; }
    // Brings the picture up to date and writes it as PNG. False, with the reason naming
    // the file in error, when it cannot be written.
    bool write_png(const std::filesystem::path &file, std::string &error);

    // What the bars show now.
    struct Bars {
        std::u16string title;
        std::u16string clock;
        Shell::SoftKeys keys;
        // The soft-key bar is drawn only while the foreground window has a menu bar, that
        // is while one of its labels is not empty; otherwise the windows show through.
        bool soft_key_bar() const { return !keys.left.empty() || !keys.right.empty(); }
        bool operator==(const Bars &o) const {
            return title == o.title && clock == o.clock && keys.left == o.keys.left && keys.right == o.keys.right &&
                   keys.left_enabled == o.keys.left_enabled && keys.right_enabled == o.keys.right_enabled;
        }
    };
    const Bars &bars() const { return bars_; }

    RECT title_bar_rect() const;
    RECT soft_key_bar_rect() const;

    // How a soft key's label fits its half of the bar, in pixels: the width the label
    // takes and the room it has. A label with no room is cut with an ellipsis.
    struct LabelFit {
        double width = 0, room = 0;
    };
    LabelFit soft_key_fit(std::u16string_view label) const;

    // Whether the bars as they are now fit the screen's width at the phone's dpi (the bars'
    // height and fonts follow it): the title beside the clock at its widest in the day, and
    // each soft key's label in its half. The texts that do not fit, empty when all do.
    std::vector<std::string> unfit_bars() const;
    // The largest dpi from min_dpi up to the phone's own at which they all fit, or 0.
    int largest_fitting_dpi(int min_dpi) const;

private:
    Bars read_bars() const;
    void compose(const RECT &area);
    void draw_title_bar(cairo_t *cr) const;
    void draw_soft_key_bar(cairo_t *cr) const;
    // A soft key's label: its style, and the box it is drawn in at `x`.
    struct LabelBox {
        TextStyle style;
        double x, y, width, height;
    };
    LabelBox soft_key_box(std::size_t key) const;
    // The locale's short time at its widest in the day.
    std::string widest_clock() const;
    std::vector<std::string> unfit_bars(int dpi, const std::string &clock) const;

    // The picture, made when it is first looked at: a phone driven by a script that takes
    // no screenshot never makes it.
    Surface &picture() const;
    // A cairo context to measure the bars' text with, as on the picture.
    cairo_t *measuring() const { return cairo_create(measure_.get()); }

    Kernel &kernel_;
    WindowManager &windows_;
    Shell &shell_;
    PangoFontMap *fonts_;
    int width_;
    int height_;
    Surface measure_{1, 1};
    mutable std::optional<Surface> picture_;
    bool drawn_ = false;
    std::uint64_t generation_ = 0;
    std::uint64_t layout_generation_ = 0;
    Bars bars_;
};

}  // namespace phone
