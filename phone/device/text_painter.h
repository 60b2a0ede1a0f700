// Text on the phone's own chrome (the title and soft-key bars, the window's key legend),
// drawn with pango straight onto cairo: these are not windows, so no GDI is involved.
#pragma once

#include <cairo.h>

#include <string_view>

namespace phone {

struct TextStyle {
    double pixel_size = 12;  // the em height in pixels
    bool bold = false;
    double r = 1, g = 1, b = 1;  // colour, 0..1
};

enum class TextAlign { Left, Center, Right };

// Draws one line of UTF-8 text centred vertically in the box; text wider than the box is
// cut with an ellipsis at its end.
void draw_text_line(cairo_t *cr, std::string_view text, const TextStyle &style, double x, double y, double width,
                    double height, TextAlign align);

// The width in pixels the line would take.
double text_width(cairo_t *cr, std::string_view text, const TextStyle &style);

}  // namespace phone
