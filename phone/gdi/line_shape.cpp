#include "phone/gdi/line_shape.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <utility>

namespace phone::gdi {

namespace {

// Characters that end or mark a layout's line: C0 controls and DEL, NEL (U+0085), and the
// line and paragraph separators (U+2028, U+2029).
bool has_separator(const std::string &text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        auto next = [&](std::size_t k) { return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0; };
        if (c < 0x20 || c == 0x7f) return true;
        if (c == 0xc2 && next(1) == 0x85) return true;
        if (c == 0xe2 && next(1) == 0x80 && (next(2) == 0xa8 || next(2) == 0xa9)) return true;
    }
    return false;
}

}  // namespace

ShapedLine::~ShapedLine() { free_runs(); }

ShapedLine::ShapedLine(ShapedLine &&other) noexcept
    : text_(std::move(other.text_)),
      runs_(std::exchange(other.runs_, {})),
      advance_(other.advance_),
      baseline_(other.baseline_),
      height_(other.height_),
      one_font_(other.one_font_) {}

ShapedLine &ShapedLine::operator=(ShapedLine &&other) noexcept {
    if (this != &other) {
        free_runs();
        text_ = std::move(other.text_);
        runs_ = std::exchange(other.runs_, {});
        advance_ = other.advance_;
        baseline_ = other.baseline_;
        height_ = other.height_;
        one_font_ = other.one_font_;
    }
    return *this;
}

void ShapedLine::free_runs() {
    for (Run &run : runs_) {
        if (run.glyphs) pango_glyph_string_free(run.glyphs);
        if (run.item) pango_item_free(run.item);
    }
    runs_.clear();
}

void ShapedLine::show(cairo_t *cr, double x, double y, int indent) const {
    int advance = indent;
    for (const Run &run : runs_) {
        PangoGlyphItem item{};
        item.item = run.item;
        item.glyphs = run.glyphs;
        cairo_move_to(cr, x + static_cast<double>(advance) / PANGO_SCALE, y);
        pango_cairo_show_glyph_item(cr, text_.c_str(), &item);
        advance += pango_glyph_string_get_width(run.glyphs);
    }
}

std::optional<ShapedLine> shape_line(PangoContext *context, const PangoFontDescription *font, std::string text) {
    if (has_separator(text)) return std::nullopt;
    ShapedLine line;
    line.text_ = std::move(text);
    const char *chars = line.text_.c_str();
    const auto length = static_cast<int>(line.text_.size());
    PangoAttrList *attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_font_desc_new(font));
    GList *items = pango_itemize_with_base_dir(context, PANGO_DIRECTION_LTR, chars, 0, length, attrs, nullptr);
    pango_attr_list_unref(attrs);
    GList *visual = pango_reorder_items(items);
    g_list_free(items);  // its items are the visual list's now
    const PangoShapeFlags flags =
        pango_context_get_round_glyph_positions(context) ? PANGO_SHAPE_ROUND_POSITIONS : PANGO_SHAPE_NONE;
    bool plain = true;
    int descent = 0;
    for (GList *i = visual; i; i = i->next) {
        ShapedLine::Run &run =
            line.runs_.emplace_back(ShapedLine::Run{static_cast<PangoItem *>(i->data), pango_glyph_string_new()});
        pango_shape_with_flags(chars + run.item->offset, run.item->length, chars, length, &run.item->analysis,
                               run.glyphs, flags);
        PangoFont *face = run.item->analysis.font;
        plain = plain && face;
        for (int g = 0; plain && g < run.glyphs->num_glyphs; ++g)
            plain = !(run.glyphs->glyphs[g].glyph & PANGO_GLYPH_UNKNOWN_FLAG);
        if (!plain) continue;
        line.one_font_ = line.one_font_ && face == line.runs_.front().item->analysis.font;
        // Every glyph's logical extents are its font's, but for its width.
        PangoRectangle logical{};
        pango_font_get_glyph_extents(face, PANGO_GLYPH_EMPTY, nullptr, &logical);
        line.baseline_ = std::max(line.baseline_, -logical.y);
        descent = std::max(descent, logical.y + logical.height);
        line.advance_ += pango_glyph_string_get_width(run.glyphs);
    }
    g_list_free(visual);
    line.height_ = line.baseline_ + descent;
    if (!plain) return std::nullopt;
    return line;
}

}  // namespace phone::gdi
