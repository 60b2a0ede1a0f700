#include "phone/gdi/line_shape.h"

#include <gtest/gtest.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <functional>
#include <optional>
#include <string>

#include "phone/gdi/font_config.h"

namespace phone::gdi {
namespace {

// A line shaped on its own must measure and draw as pango's layout of it does.
class ShapedLineTest : public ::testing::Test {
protected:
    PangoFontMap *map = pango_cairo_font_map_new();
    PangoContext *context = nullptr;
    PangoFontDescription *font = pango_font_description_from_string("DejaVu Sans");

    void SetUp() override {
        if (FcConfig *fonts = phone_font_config(); fonts && PANGO_IS_FC_FONT_MAP(map))
            pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), fonts);
        context = pango_font_map_create_context(map);
        pango_context_set_round_glyph_positions(context, TRUE);
        pango_font_description_set_absolute_size(font, 13 * PANGO_SCALE);
    }
    ~ShapedLineTest() override {
        pango_font_description_free(font);
        g_object_unref(context);
        g_object_unref(map);
    }

    PangoLayout *layout_of(const std::string &text) const {
        PangoLayout *l = pango_layout_new(context);
        pango_layout_set_font_description(l, font);
        pango_layout_set_auto_dir(l, FALSE);
        pango_layout_set_single_paragraph_mode(l, TRUE);
        pango_layout_set_text(l, text.c_str(), static_cast<int>(text.size()));
        return l;
    }

    // What `draw` leaves on a white image, drawing in black.
    static std::string pixels(const std::function<void(cairo_t *)> &draw) {
        cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400, 40);
        cairo_t *cr = cairo_create(s);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        draw(cr);
        cairo_destroy(cr);
        cairo_surface_flush(s);
        std::string out(reinterpret_cast<const char *>(cairo_image_surface_get_data(s)),
                        static_cast<std::size_t>(cairo_image_surface_get_stride(s)) * 40);
        cairo_surface_destroy(s);
        return out;
    }
};

TEST_F(ShapedLineTest, ALineMeasuresAndDrawsAsItsLayout) {
    struct Line {
        const char *text;
        bool one_font;
    };
    const Line lines[] = {
        {"Alarm 1", true},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", true},
        {"Wake up, d\u00e9j\u00e0 vu!", true},
        {"Shalom \u05e9\u05dc\u05d5\u05dd \u0645\u0631\u062d\u0628\u0627 too", true},  // runs reordered
        {"Fin\u00adished\u200btoday", true},                                           // ignorables
        {"\u3042\u308a\u304c\u3068\u3046 \ud55c\uad6d\uc5b4", true},                   // all in the face standing in
        {"\uc624\uc804 9:00", false},          // Hangul beside the face's own digits
        {"Sun \u2600 and \U0001F642", false},  // the emoji face
    };
    for (const Line &l : lines) {
        SCOPED_TRACE(l.text);
        std::optional<ShapedLine> line = shape_line(context, font, l.text);
        ASSERT_TRUE(line);
        PangoLayout *layout = layout_of(l.text);
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        EXPECT_EQ(line->advance(), logical.width);
        EXPECT_EQ(line->one_font(), l.one_font);
        if (line->one_font()) {
            EXPECT_EQ(line->baseline(), pango_layout_get_baseline(layout));
            EXPECT_EQ(line->height(), logical.height);
            const std::string by_layout = pixels([&](cairo_t *cr) {
                cairo_move_to(cr, 3, 5);
                pango_cairo_show_layout(cr, layout);
            });
            const std::string by_runs = pixels(
                [&](cairo_t *cr) { line->show(cr, 3, 5 + static_cast<double>(line->baseline()) / PANGO_SCALE); });
            EXPECT_TRUE(by_layout == by_runs);
        }
        g_object_unref(layout);
    }
}

TEST_F(ShapedLineTest, WhatOnlyTheLayoutShowsIsLeftToIt) {
    for (const char *text : {"two\nlines", "a\rb", "tab\there", "next\u0085line", "line\u2028break", "para\u2029graph",
                             "no face has \U0010FFFD"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(shape_line(context, font, text));
    }
}

}  // namespace
}  // namespace phone::gdi
