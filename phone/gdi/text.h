// Text on pango: logical fonts turned into real ones through fontconfig, their metrics
// in whole pixels as GDI reports them, and lines of text measured and drawn.
#pragma once

#include <windows.h>

#include <cairo.h>
#include <pango/pango.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "phone/gdi/line_shape.h"

namespace phone::gdi {

struct FontMetrics {
    int height = 0;  // ascent + descent: the distance from one line to the next
    int ascent = 0;
    int descent = 0;
    int internal_leading = 0;
    int ave_char_width = 0;
    int max_char_width = 0;
};

// A logical font made real.
class FontFace {
public:
    const PangoFontDescription *description() const { return desc_.get(); }
    const FontMetrics &metrics() const { return metrics_; }
    bool underline() const { return underline_; }
    bool strikeout() const { return strikeout_; }
    bool antialias() const { return antialias_; }
    const std::string &family() const { return family_; }

private:
    friend class TextEngine;
    struct DescFree {
        void operator()(PangoFontDescription *d) const { pango_font_description_free(d); }
    };
    std::unique_ptr<PangoFontDescription, DescFree> desc_;
    FontMetrics metrics_;
    std::string family_;
    bool underline_ = false;
    bool strikeout_ = false;
    bool antialias_ = true;
};

// The family fontconfig is asked for: the platform's own faces map to DejaVu Sans, which
// also stands in for any face the machine lacks.
std::string family_for_face(const WCHAR (&face)[LF_FACESIZE]);

class TextEngine {
public:
    TextEngine();
    ~TextEngine();
    TextEngine(const TextEngine &) = delete;
    TextEngine &operator=(const TextEngine &) = delete;

    // The same description always gives the same face.
    std::shared_ptr<const FontFace> face(const LOGFONTW &lf);
    // The fonts of the phone's text, for text drawn beside GDI's (the phone's own bars).
    PangoFontMap *font_map() const { return font_map_; }

    // Width of one line: the advance of its characters, tabs expanded when asked (stops
    // every eight average character widths).
    int width(const FontFace &face, std::u16string_view text, bool expand_tabs);

    // Draws one line with its cell's top-left corner at (x, top), the baseline at
    // top + ascent. Characters at the indexes in `underlined` are underlined.
    void draw(cairo_t *cr, const FontFace &face, int x, int top, std::u16string_view text,
              std::span<const std::size_t> underlined, bool expand_tabs, COLORREF colour);
    // The same, for a line whose drawing lands on an ARGB32 image surface, clipped to exactly
    // one rectangle of it: a line drawn again on the same pixels has its pixels set as they
    // came out before, and `cr` (drawing on target, clipped to clip) is asked for only when
    // the line is drawn. `before` is the one colour the clip is known to have, when it is:
    // its pixels are then neither compared nor kept.
    void draw(cairo_surface_t *target, const RECT &clip, const std::function<cairo_t *()> &cr, const FontFace &face,
              int x, int top, std::u16string_view text, std::span<const std::size_t> underlined, bool expand_tabs,
              COLORREF colour, std::optional<std::uint32_t> before = std::nullopt);

private:
    struct LayoutFree {
        void operator()(PangoLayout *l) const { g_object_unref(l); }
    };
    using Layout = std::unique_ptr<PangoLayout, LayoutFree>;
    Layout layout(const FontFace &face, std::u16string_view text, std::span<const std::size_t> underlined,
                  bool expand_tabs);
    // A line shaped once and kept for the next paint of the same line (controls draw and
    // measure the same few texts over and over); long lines are not kept. A line is
    // measured from its runs, and drawn from them when they are in one font; a line with
    // marks, tab stops, separators or a missing glyph, and one drawn in several fonts, is
    // pango's layout of it, made when it is first needed.
    struct Shaped {
        std::optional<ShapedLine> line;
        Layout layout;
        int width = 0;  // pixels
    };
    Shaped &shaped(const FontFace &face, std::u16string_view text, std::span<const std::size_t> underlined,
                   bool expand_tabs, Shaped &scratch);
    struct FontFree {
        void operator()(PangoFont *f) const { g_object_unref(f); }
    };
    using Font = std::unique_ptr<PangoFont, FontFree>;
    // The font a face's lines start with: the first of its family list that the machine has.
    Font load(const FontFace &face);
    struct LineOfX {
        int baseline = 0, height = 0, width = 0;  // pango units
    };
    LineOfX line_of_x(const FontFace &face);
    int widest(const FontFace &face);
    void measure_metrics(FontFace &face, int em);

    PangoFontMap *font_map_ = nullptr;
    PangoContext *smooth_ = nullptr;  // antialiased text
    PangoContext *sharp_ = nullptr;   // NONANTIALIASED_QUALITY
    std::map<std::string, std::shared_ptr<const FontFace>, std::less<>> faces_;
    std::map<std::string, double, std::less<>> cell_per_em_;  // by family
    std::unordered_map<std::string, Shaped> shaped_;          // by face, tabs, underlines and text

    // What drawing a line did to the pixels of its clip: the clip's pixels before, and the
    // rectangle of them that changed, as it came out. The pixels a line sets depend only
    // on the line, its colour, its place and the pixels under it, all in the key or here.
    // The clip's pixels before: one colour, or row by row when they are not all one.
    struct Before {
        std::optional<std::uint32_t> colour;
        std::vector<std::uint32_t> pixels;
    };
    struct Drawn {
        Before before;
        RECT changed{};                    // in target coordinates; empty when none did
        std::vector<std::uint32_t> after;  // the changed rectangle's pixels, row by row
    };
    bool redraw(cairo_surface_t *target, const RECT &clip, const std::string &key, std::optional<std::uint32_t> before);
    void remember(cairo_surface_t *target, const RECT &clip, std::string key, Before before);
    std::unordered_map<std::string, std::vector<Drawn>> drawn_;  // by line, colour, place and clip
    std::size_t drawn_pixels_ = 0;
    std::vector<std::uint32_t> colour_row_;  // one colour, as wide as the widest clip compared
};

}  // namespace phone::gdi
