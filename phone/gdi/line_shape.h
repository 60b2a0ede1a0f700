// One line of plain text shaped as pango's layout of it shapes it, without the layout.
//
// A layout asks its font for the extents of every glyph it holds as it lays out a line,
// which makes cairo load each glyph to measure it, and load it again when it is drawn. The
// runs made here are the layout's own (the line itemized with its font and the fonts that
// stand in for characters it lacks, each item shaped with positions rounded to whole
// pixels, in visual order), and the numbers the layout's extents would give are read from
// the runs' advances and their fonts' extents: a glyph is loaded once, as it is drawn, and
// a line that is only measured loads none.
#pragma once

#include <cairo.h>
#include <pango/pango.h>

#include <optional>
#include <string>
#include <vector>

namespace phone::gdi {

class ShapedLine {
public:
    ShapedLine() = default;
    ~ShapedLine();
    ShapedLine(ShapedLine &&other) noexcept;
    ShapedLine &operator=(ShapedLine &&other) noexcept;
    ShapedLine(const ShapedLine &) = delete;
    ShapedLine &operator=(const ShapedLine &) = delete;

    // The line's width, as the layout's logical extents give it, in pango units.
    int advance() const { return advance_; }
    // The line's baseline below its top (the highest ascent of its runs' fonts), pango units.
    int baseline() const { return baseline_; }
    // The line's height: from its top to the lowest descent of its runs' fonts, pango units.
    int height() const { return height_; }
    // Whether all its runs are in one font. The layout sets the runs of a line in several
    // fonts on one baseline of its own, which only its extents and drawing give: for such a
    // line the advance holds, but the baseline, the height and show() are not the layout's.
    bool one_font() const { return one_font_; }
    // Draws the runs as pango's renderer draws the layout's line of one font: from `indent`
    // pango units right of x (where an alignment puts it), on the baseline at y.
    void show(cairo_t *cr, double x, double y, int indent = 0) const;

private:
    friend std::optional<ShapedLine> shape_line(PangoContext *context, const PangoFontDescription *font,
                                                std::string text);
    struct Run {
        PangoItem *item = nullptr;
        PangoGlyphString *glyphs = nullptr;
    };
    void free_runs();

    std::string text_;  // UTF-8, which the runs' items index
    std::vector<Run> runs_;
    int advance_ = 0;
    int baseline_ = 0;
    int height_ = 0;
    bool one_font_ = true;
};

// The line of UTF-8 text in the font on the context, as a layout with that font and no
// attributes shapes it (left to right at its base, no wrapping). Empty where the layout does
// more than its runs show: a separator or other control character, which breaks or marks
// its line, or a character no font has, drawn as a box whose extents are its own.
std::optional<ShapedLine> shape_line(PangoContext *context, const PangoFontDescription *font, std::string text);

}  // namespace phone::gdi
