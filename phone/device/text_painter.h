// Text on the phone's own chrome (the title and soft-key bars, the window's key legend),
// drawn with pango straight onto cairo: these are not windows, so no GDI is involved. The
// text is set in the fonts of the phone's GDI (Gdi::font_map), which hold what the phone
// has learnt of each face.
#pragma once

#include <cairo.h>

#include <memory>
#include <string_view>

typedef struct _PangoLayout PangoLayout;
typedef struct _PangoFontMap PangoFontMap;

namespace phone {

struct TextStyle {
    double pixel_size = 12;  // the em height in pixels
    bool bold = false;
    double r = 1, g = 1, b = 1;  // colour, 0..1
};

enum class TextAlign { Left, Center, Right };

// Draws one line of UTF-8 text centred vertically in the box; text wider than the box is
// cut with an ellipsis at its end.
void draw_text_line(PangoFontMap *fonts, cairo_t *cr, std::string_view text, const TextStyle &style, double x, double y,
                    double width, double height, TextAlign align);

// The width in pixels the line would take.
double text_width(PangoFontMap *fonts, cairo_t *cr, std::string_view text, const TextStyle &style);

// The widths of many lines in one style, measured on one layout (as text_width measures
// each), for a caller that measures hundreds.
class LineWidths {
public:
    LineWidths(PangoFontMap *fonts, cairo_t *cr, const TextStyle &style);
    ~LineWidths();
    LineWidths(const LineWidths &) = delete;
    LineWidths &operator=(const LineWidths &) = delete;
    double operator()(std::string_view text);
    // Whether the style's face advances its ten digits alike (read from the face, no line
    // laid out): a number is then as wide as any other with as many digits.
    bool even_digits();

private:
    struct LayoutFree {
        void operator()(PangoLayout *l) const;
    };
    std::unique_ptr<PangoLayout, LayoutFree> layout_;
};

}  // namespace phone
