#include "phone/device/text_painter.h"

#include <hb.h>
#include <pango/pangocairo.h>

#include <memory>
#include <string>

#include "phone/gdi/line_shape.h"

namespace phone {

namespace {

struct LayoutFree {
    void operator()(PangoLayout *l) const { g_object_unref(l); }
};
struct DescFree {
    void operator()(PangoFontDescription *d) const { pango_font_description_free(d); }
};
using Layout = std::unique_ptr<PangoLayout, LayoutFree>;

Layout make_layout(PangoFontMap *fonts, cairo_t *cr, std::string_view text, const TextStyle &style) {
    // As pango_cairo_create_layout makes one, on the phone's fonts, in the language the
    // phone's GDI sets its text in (not the host's): the same faces, shaped the same way.
    PangoContext *context = pango_font_map_create_context(fonts);
    pango_cairo_update_context(cr, context);
    pango_context_set_language(context, pango_language_from_string("en-us"));
    Layout layout(pango_layout_new(context));
    g_object_unref(context);
    // The system font of the phone maps to DejaVu Sans.
    std::unique_ptr<PangoFontDescription, DescFree> desc(pango_font_description_from_string("DejaVu Sans"));
    pango_font_description_set_weight(desc.get(), style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(desc.get(), style.pixel_size * PANGO_SCALE);
    pango_layout_set_font_description(layout.get(), desc.get());
    pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
    const std::string copy(text);
    pango_layout_set_text(layout.get(), copy.c_str(), static_cast<int>(copy.size()));
    return layout;
}

}  // namespace

double text_width(PangoFontMap *fonts, cairo_t *cr, std::string_view text, const TextStyle &style) {
    return LineWidths(fonts, cr, style)(text);
}

LineWidths::LineWidths(PangoFontMap *fonts, cairo_t *cr, const TextStyle &style)
    : layout_(make_layout(fonts, cr, {}, style).release()) {}

LineWidths::~LineWidths() = default;

void LineWidths::LayoutFree::operator()(PangoLayout *l) const { g_object_unref(l); }

double LineWidths::operator()(std::string_view text) {
    // Most lines are measured from their runs, which loads no glyph.
    PangoLayout *layout = layout_.get();
    const std::string copy(text);
    if (const auto line =
            gdi::shape_line(pango_layout_get_context(layout), pango_layout_get_font_description(layout), copy))
        return static_cast<double>(line->advance()) / PANGO_SCALE;
    pango_layout_set_text(layout, copy.c_str(), static_cast<int>(copy.size()));
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return static_cast<double>(logical.width) / PANGO_SCALE;
}

bool LineWidths::even_digits() {
    PangoFont *font = pango_context_load_font(pango_layout_get_context(layout_.get()),
                                              pango_layout_get_font_description(layout_.get()));
    if (!font) return false;
    hb_font_t *hb = pango_font_get_hb_font(font);
    bool even = hb != nullptr;
    hb_position_t zero = 0;
    for (hb_codepoint_t digit = U'0'; even && digit <= U'9'; ++digit) {
        hb_codepoint_t glyph = 0;
        even = hb_font_get_nominal_glyph(hb, digit, &glyph) != 0;
        const hb_position_t advance = even ? hb_font_get_glyph_h_advance(hb, glyph) : 0;
        if (digit == U'0') zero = advance;
        even = even && advance == zero;
    }
    g_object_unref(font);
    return even;
}

void draw_text_line(PangoFontMap *fonts, cairo_t *cr, std::string_view text, const TextStyle &style, double x, double y,
                    double width, double height, TextAlign align) {
    if (text.empty() || width <= 0) return;
    Layout layout = make_layout(fonts, cr, text, style);
    cairo_save(cr);
    cairo_set_source_rgb(cr, style.r, style.g, style.b);
    // A line in one font that fits is drawn from its runs where the layout would put them;
    // the layout is left the lines it cuts, those it centres and those in several fonts.
    const int box = static_cast<int>(width * PANGO_SCALE);
    if (align != TextAlign::Center) {
        const auto line = gdi::shape_line(pango_layout_get_context(layout.get()),
                                          pango_layout_get_font_description(layout.get()), std::string(text));
        if (line && line->one_font() && line->advance() <= box) {
            const int left = align == TextAlign::Right ? box - line->advance() : 0;
            const double top = y + (height - static_cast<double>(line->height()) / PANGO_SCALE) / 2;
            line->show(cr, x, top + static_cast<double>(line->baseline()) / PANGO_SCALE, left);
            cairo_restore(cr);
            return;
        }
    }
    pango_layout_set_width(layout.get(), box);
    pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
    pango_layout_set_alignment(layout.get(), align == TextAlign::Left     ? PANGO_ALIGN_LEFT
                                             : align == TextAlign::Center ? PANGO_ALIGN_CENTER
                                                                          : PANGO_ALIGN_RIGHT);
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    const double text_height = static_cast<double>(logical.height) / PANGO_SCALE;
    cairo_move_to(cr, x, y + (height - text_height) / 2);
    pango_cairo_show_layout(cr, layout.get());
    cairo_restore(cr);
}

}  // namespace phone
