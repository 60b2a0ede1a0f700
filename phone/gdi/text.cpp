#include "phone/gdi/text.h"

#include <hb.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <vector>

#include "phone/gdi/font_config.h"
#include "phone/kernel/utf.h"

namespace phone::gdi {

namespace {

// UTF-8 for pango, with the byte offset of every UTF-16 index (and one past the end).
struct Utf8 {
    std::string text;
    std::vector<int> offset;
};

Utf8 to_utf8(std::u16string_view s, bool expand_tabs) {
    Utf8 out;
    out.offset.assign(s.size() + 1, 0);
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t at = i;
        out.offset[at] = static_cast<int>(out.text.size());
        char32_t c = utf16::decode(s, i);
        if (c == u'\t' && !expand_tabs) c = 0x200B;  // an unexpanded tab takes no room
        utf8::append(out.text, c);
        // The second unit of a pair stands after the character's bytes.
        if (i - at == 2) out.offset[at + 1] = static_cast<int>(out.text.size());
    }
    out.offset[s.size()] = static_cast<int>(out.text.size());
    return out;
}

bool same_face(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

constexpr const char *kStandIn = "DejaVu Sans";
constexpr const char *kNarrowStandIn = "DejaVu Sans Condensed,DejaVu Sans";
// Nina's letters are much narrower than its stand-in's: drawn at seven tenths of the size,
// the stand-in's average letter comes out as wide as Nina's, so that dialogs laid out in
// Nina's dialog units (126 units across a 240-pixel screen) fit the screen.
constexpr double kNarrowScale = 0.7;

PangoContext *make_context(PangoFontMap *map, bool antialias) {
    PangoContext *ctx = pango_font_map_create_context(map);
    cairo_font_options_t *own = cairo_font_options_create();
    cairo_font_options_set_antialias(own, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_style(own, CAIRO_HINT_STYLE_SLIGHT);
    // Whole-pixel metrics, as GDI's are.
    cairo_font_options_set_hint_metrics(own, CAIRO_HINT_METRICS_ON);
    // Text is drawn on image surfaces, whose options cairo merges under these when it draws:
    // measured with the same merge, a line is measured and drawn with one scaled font, whose
    // glyphs FreeType loads once for both.
    cairo_surface_t *image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_font_options_t *opts = cairo_font_options_create();
    cairo_surface_get_font_options(image, opts);
    cairo_surface_destroy(image);
    cairo_font_options_merge(opts, own);
    cairo_font_options_destroy(own);
    pango_cairo_context_set_font_options(ctx, opts);
    cairo_font_options_destroy(opts);
    pango_cairo_context_set_resolution(ctx, 96);
    pango_context_set_language(ctx, pango_language_from_string("en-us"));
    pango_context_set_base_dir(ctx, PANGO_DIRECTION_LTR);
    pango_context_set_round_glyph_positions(ctx, TRUE);
    return ctx;
}

// Key of a description in the face cache: its bytes, the face name cut at its NUL.
std::string face_key(const LOGFONTW &lf) {
    LOGFONTW copy = lf;
    bool ended = false;
    for (WCHAR &c : copy.lfFaceName) {
        if (ended) c = 0;
        if (c == 0) ended = true;
    }
    return std::string(reinterpret_cast<const char *>(&copy), sizeof copy);
}

}  // namespace

std::string family_for_face(const WCHAR (&face)[LF_FACESIZE]) {
    std::u16string_view name(face, std::find(face, face + LF_FACESIZE, u'\0') - face);
    std::string utf8 = to_utf8(name, true).text;
    // Nina, the phone's narrow face for dialogs, stands in as the condensed cut.
    if (same_face(utf8, "Nina")) return kNarrowStandIn;
    for (const char *own : {"", "System", "Tahoma"})
        if (same_face(utf8, own)) return kStandIn;
    // fontconfig takes the first family of the list that the machine has.
    return utf8 + "," + kStandIn;
}

TextEngine::TextEngine() {
    FcConfig *fonts = phone_font_config();
    font_map_ = pango_cairo_font_map_new();
    if (!font_map_) throw std::runtime_error("pango has no font map");
    // A new font map takes fontconfig's current configuration, which is the phone's; told it
    // again, pango would list every family of it for nothing.
    if (fonts && FcConfigGetCurrent() != fonts && PANGO_IS_FC_FONT_MAP(font_map_))
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(font_map_), fonts);
    smooth_ = make_context(font_map_, true);
    sharp_ = make_context(font_map_, false);
}

TextEngine::~TextEngine() {
    shaped_.clear();
    faces_.clear();
    g_object_unref(sharp_);
    g_object_unref(smooth_);
    g_object_unref(font_map_);
}

std::shared_ptr<const FontFace> TextEngine::face(const LOGFONTW &lf) {
    std::string key = face_key(lf);
    if (auto it = faces_.find(key); it != faces_.end()) return it->second;

    auto f = std::make_shared<FontFace>();
    f->family_ = family_for_face(lf.lfFaceName);
    f->underline_ = lf.lfUnderline != 0;
    f->strikeout_ = lf.lfStrikeOut != 0;
    f->antialias_ = lf.lfQuality != NONANTIALIASED_QUALITY;
    f->desc_.reset(pango_font_description_new());
    PangoFontDescription *d = f->desc_.get();
    pango_font_description_set_family(d, f->family_.c_str());
    LONG weight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : std::clamp<LONG>(lf.lfWeight, 100, 1000);
    pango_font_description_set_weight(d, static_cast<PangoWeight>(weight));
    pango_font_description_set_style(d, lf.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);

    // A negative height is the character height (the em), a positive one the cell height,
    // zero the platform's default of 12 pixels.
    int em = 12;
    if (lf.lfHeight < 0) {
        em = -lf.lfHeight;
    } else if (lf.lfHeight > 0) {
        auto it = cell_per_em_.find(f->family_);
        if (it == cell_per_em_.end()) {
            // Cell height of a large em gives the family's proportion.
            pango_font_description_set_absolute_size(d, 1000.0 * PANGO_SCALE);
            it = cell_per_em_.emplace(f->family_, line_of_x(*f).height / (1000.0 * PANGO_SCALE)).first;
        }
        em = std::max(1, static_cast<int>(std::lround(lf.lfHeight / it->second)));
    }
    if (f->family_ == kNarrowStandIn) em = std::max(1, static_cast<int>(std::lround(em * kNarrowScale)));
    pango_font_description_set_absolute_size(d, static_cast<double>(em) * PANGO_SCALE);
    measure_metrics(*f, em);
    return faces_.emplace(std::move(key), std::move(f)).first->second;
}

TextEngine::Font TextEngine::load(const FontFace &face) {
    return Font(pango_context_load_font(face.antialias() ? smooth_ : sharp_, face.description()));
}

// A line holding just "x", in pango units, read from the face: its ascent and descent (no
// glyph is loaded for them) and the shaper's advance of x in whole pixels, the numbers a
// layout of the line has. A face without an x is measured laid out, on the font that
// stands in for it.
TextEngine::LineOfX TextEngine::line_of_x(const FontFace &face) {
    Font font = load(face);
    hb_font_t *hb = font ? pango_font_get_hb_font(font.get()) : nullptr;
    hb_codepoint_t x = 0;
    if (hb && hb_font_get_nominal_glyph(hb, U'x', &x)) {
        PangoRectangle logical{};
        pango_font_get_glyph_extents(font.get(), PANGO_GLYPH_EMPTY, nullptr, &logical);
        return {-logical.y, logical.height, PANGO_UNITS_ROUND(hb_font_get_glyph_h_advance(hb, x))};
    }
    Layout l = layout(face, u"x", {}, false);
    PangoRectangle logical;
    pango_layout_get_extents(l.get(), nullptr, &logical);
    return {pango_layout_get_baseline(l.get()), logical.height, logical.width};
}

// The widest of W, M, @ and an em dash is the widest character; each is measured as a
// line of it alone, from the face's advance where the face has it.
int TextEngine::widest(const FontFace &face) {
    Font font = load(face);
    hb_font_t *hb = font ? pango_font_get_hb_font(font.get()) : nullptr;
    int widest = 0;
    for (auto [c, line] : {std::pair{U'W', u"W"}, {U'M', u"M"}, {U'@', u"@"}, {U'\u2014', u"\u2014"}}) {
        hb_codepoint_t glyph = 0;
        int w = hb && hb_font_get_nominal_glyph(hb, c, &glyph)
                    ? PANGO_PIXELS(PANGO_UNITS_ROUND(hb_font_get_glyph_h_advance(hb, glyph)))
                    : width(face, line, false);
        widest = std::max(widest, w);
    }
    return widest;
}

void TextEngine::measure_metrics(FontFace &face, int em) {
    LineOfX x = line_of_x(face);
    FontMetrics &m = face.metrics_;
    m.ascent = PANGO_PIXELS_CEIL(x.baseline);
    m.height = std::max(m.ascent, PANGO_PIXELS_CEIL(x.height));
    m.descent = m.height - m.ascent;
    m.internal_leading = std::max(0, m.height - em);
    m.ave_char_width = PANGO_PIXELS(x.width);
    m.max_char_width = widest(face);
}

TextEngine::Layout TextEngine::layout(const FontFace &face, std::u16string_view text,
                                      std::span<const std::size_t> underlined, bool expand_tabs) {
    Layout l(pango_layout_new(face.antialias() ? smooth_ : sharp_));
    PangoLayout *p = l.get();
    pango_layout_set_font_description(p, face.description());
    pango_layout_set_auto_dir(p, FALSE);
    // One line whatever it holds: line breaks were dealt with before.
    pango_layout_set_single_paragraph_mode(p, TRUE);
    Utf8 u = to_utf8(text, expand_tabs);
    pango_layout_set_text(p, u.text.data(), static_cast<int>(u.text.size()));

    PangoAttrList *attrs = pango_attr_list_new();
    if (face.underline()) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (face.strikeout()) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    for (std::size_t i : underlined) {
        if (i >= text.size()) continue;
        PangoAttribute *a = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
        a->start_index = static_cast<guint>(u.offset[i]);
        a->end_index = static_cast<guint>(u.offset[i + 1]);
        pango_attr_list_insert(attrs, a);
    }
    pango_layout_set_attributes(p, attrs);
    pango_attr_list_unref(attrs);

    if (expand_tabs) {
        auto tabs = static_cast<int>(std::count(text.begin(), text.end(), u'\t'));
        if (tabs > 0) {
            int stop = std::max(1, 8 * face.metrics().ave_char_width);
            PangoTabArray *array = pango_tab_array_new(tabs, TRUE);
            for (int i = 0; i < tabs; ++i) pango_tab_array_set_tab(array, i, PANGO_TAB_LEFT, (i + 1) * stop);
            pango_layout_set_tabs(p, array);
            pango_tab_array_free(array);
        }
    }
    return l;
}

TextEngine::Shaped &TextEngine::shaped(const FontFace &face, std::u16string_view text,
                                       std::span<const std::size_t> underlined, bool expand_tabs, Shaped &scratch) {
    constexpr std::size_t kLongest = 256, kKept = 1024;
    auto shape = [&](Shaped &out) {
        const bool marked = face.underline() || face.strikeout() || !underlined.empty();
        if (!marked && !(expand_tabs && text.find(u'\t') != text.npos))
            out.line = shape_line(face.antialias() ? smooth_ : sharp_, face.description(), to_utf8(text, false).text);
        if (out.line) {
            out.width = PANGO_PIXELS(out.line->advance());
            return std::ref(out);
        }
        out.layout = layout(face, text, underlined, expand_tabs);
        PangoRectangle logical;
        pango_layout_get_extents(out.layout.get(), nullptr, &logical);
        out.width = PANGO_PIXELS(logical.width);
        return std::ref(out);
    };
    if (text.size() > kLongest) return shape(scratch);
    std::string key;
    const FontFace *f = &face;
    key.append(reinterpret_cast<const char *>(&f), sizeof f);
    key.push_back(expand_tabs ? 't' : '-');
    for (std::size_t u : underlined) key.append(reinterpret_cast<const char *>(&u), sizeof u);
    key.push_back('|');
    key.append(reinterpret_cast<const char *>(text.data()), text.size() * sizeof(char16_t));
    if (auto it = shaped_.find(key); it != shaped_.end()) return it->second;
    if (shaped_.size() >= kKept) shaped_.clear();
    return shape(shaped_[std::move(key)]);
}

int TextEngine::width(const FontFace &face, std::u16string_view text, bool expand_tabs) {
    if (text.empty()) return 0;
    Shaped scratch;
    return shaped(face, text, {}, expand_tabs, scratch).width;
}

namespace {

// The pixels of an ARGB32 image surface's rectangle, row by row, and comparing them.
std::uint32_t *row_of(cairo_surface_t *s, int y) {
    return reinterpret_cast<std::uint32_t *>(cairo_image_surface_get_data(s) +
                                             static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(s));
}

std::vector<std::uint32_t> read_pixels(cairo_surface_t *s, const RECT &r) {
    std::vector<std::uint32_t> out;
    out.reserve(static_cast<std::size_t>(r.right - r.left) * static_cast<std::size_t>(r.bottom - r.top));
    for (int y = r.top; y < r.bottom; ++y) out.insert(out.end(), row_of(s, y) + r.left, row_of(s, y) + r.right);
    return out;
}

bool same_pixels(cairo_surface_t *s, const RECT &r, const std::vector<std::uint32_t> &pixels) {
    const auto width = static_cast<std::size_t>(r.right - r.left);
    const std::uint32_t *p = pixels.data();
    for (int y = r.top; y < r.bottom; ++y, p += width)
        if (std::memcmp(row_of(s, y) + r.left, p, width * sizeof *p) != 0) return false;
    return true;
}

// A row of `width` pixels of one colour, to compare rows with.
const std::uint32_t *colour_row(std::vector<std::uint32_t> &row, std::uint32_t colour, std::size_t width) {
    if (row.size() < width || (!row.empty() && row[0] != colour)) row.assign(std::max(width, row.size()), colour);
    return row.data();
}

bool all_pixels(cairo_surface_t *s, const RECT &r, const std::uint32_t *colour_row) {
    const auto width = static_cast<std::size_t>(r.right - r.left);
    for (int y = r.top; y < r.bottom; ++y)
        if (std::memcmp(row_of(s, y) + r.left, colour_row, width * sizeof *colour_row) != 0) return false;
    return true;
}

}  // namespace

bool TextEngine::redraw(cairo_surface_t *target, const RECT &clip, const std::string &key,
                        std::optional<std::uint32_t> before) {
    auto it = drawn_.find(key);
    if (it == drawn_.end()) return false;
    cairo_surface_flush(target);
    for (const Drawn &d : it->second) {
        // Pixels kept row by row are not all one colour.
        const auto clip_width = static_cast<std::size_t>(clip.right - clip.left);
        const bool same =
            d.before.colour ? (before ? *before == *d.before.colour
                                      : all_pixels(target, clip, colour_row(colour_row_, *d.before.colour, clip_width)))
                            : !before && same_pixels(target, clip, d.before.pixels);
        if (!same) continue;
        const RECT &c = d.changed;
        const auto width = static_cast<std::size_t>(c.right - c.left);
        const std::uint32_t *p = d.after.data();
        for (int y = c.top; y < c.bottom; ++y, p += width)
            std::memcpy(row_of(target, y) + c.left, p, width * sizeof *p);
        if (c.right > c.left && c.bottom > c.top)
            cairo_surface_mark_dirty_rectangle(target, c.left, c.top, c.right - c.left, c.bottom - c.top);
        return true;
    }
    return false;
}

void TextEngine::remember(cairo_surface_t *target, const RECT &clip, std::string key, Before before) {
    constexpr std::size_t kKeptPixels = 1 << 18, kPerLine = 4;
    cairo_surface_flush(target);
    Drawn d;
    RECT &c = d.changed;
    c = {clip.right, clip.bottom, clip.left, clip.top};
    const auto width = static_cast<std::size_t>(clip.right - clip.left);
    for (int y = clip.top; y < clip.bottom; ++y) {
        const std::uint32_t *now = row_of(target, y) + clip.left;
        const std::uint32_t *was = before.colour
                                       ? colour_row(colour_row_, *before.colour, width)
                                       : before.pixels.data() + static_cast<std::size_t>(y - clip.top) * width;
        auto same = [&](std::size_t x) { return now[x] == was[x]; };
        if (std::memcmp(now, was, width * sizeof *now) == 0) continue;
        // A row that changed: its first and last changed pixels.
        std::size_t first = 0;
        while (same(first)) ++first;
        std::size_t last = width;
        while (same(last - 1)) --last;
        c.left = std::min<LONG>(c.left, clip.left + static_cast<LONG>(first));
        c.right = std::max<LONG>(c.right, clip.left + static_cast<LONG>(last));
        c.top = std::min<LONG>(c.top, y);
        c.bottom = std::max<LONG>(c.bottom, y + 1);
    }
    if (c.left >= c.right) c = {clip.left, clip.top, clip.left, clip.top};
    d.after = read_pixels(target, c);
    // Pixels that are all one colour are kept as that colour.
    if (!before.colour && !before.pixels.empty()) {
        const std::uint32_t *one = colour_row(colour_row_, before.pixels[0], width);
        bool all_one = true;
        for (std::size_t at = 0; all_one && at < before.pixels.size(); at += width)
            all_one = std::memcmp(before.pixels.data() + at, one, width * sizeof *one) == 0;
        if (all_one) {
            before.colour = before.pixels[0];
            before.pixels = {};
        }
    }
    d.before = std::move(before);
    if (drawn_pixels_ > kKeptPixels) {
        drawn_.clear();
        drawn_pixels_ = 0;
    }
    drawn_pixels_ += d.before.pixels.size() + d.after.size();
    std::vector<Drawn> &kept = drawn_[std::move(key)];
    if (kept.size() >= kPerLine) kept.erase(kept.begin());
    kept.push_back(std::move(d));
}

void TextEngine::draw(cairo_t *cr, const FontFace &face, int x, int top, std::u16string_view text,
                      std::span<const std::size_t> underlined, bool expand_tabs, COLORREF colour) {
    if (text.empty()) return;
    Shaped scratch;
    Shaped &shaped_line = shaped(face, text, underlined, expand_tabs, scratch);
    cairo_set_source_rgb(cr, GetRValue(colour) / 255.0, GetGValue(colour) / 255.0, GetBValue(colour) / 255.0);
    // The line's top is where its baseline comes at top + ascent, in whole pixels.
    if (const std::optional<ShapedLine> &line = shaped_line.line; line && line->one_font()) {
        const int baseline = line->baseline();
        line->show(cr, x,
                   top + face.metrics().ascent - PANGO_PIXELS(baseline) + static_cast<double>(baseline) / PANGO_SCALE);
        return;
    }
    if (!shaped_line.layout) shaped_line.layout = layout(face, text, underlined, expand_tabs);
    PangoLayout *l = shaped_line.layout.get();
    cairo_move_to(cr, x, top + face.metrics().ascent - PANGO_PIXELS(pango_layout_get_baseline(l)));
    pango_cairo_show_layout(cr, l);
}

void TextEngine::draw(cairo_surface_t *target, const RECT &clip, const std::function<cairo_t *()> &cr,
                      const FontFace &face, int x, int top, std::u16string_view text,
                      std::span<const std::size_t> underlined, bool expand_tabs, COLORREF colour,
                      std::optional<std::uint32_t> before) {
    if (text.empty()) return;
    constexpr LONG kLargestClip = 1 << 14;  // pixels; a larger clip is drawn each time
    if (clip.right <= clip.left || clip.bottom <= clip.top || text.size() > 256 ||
        (clip.right - clip.left) * (clip.bottom - clip.top) > kLargestClip) {
        draw(cr(), face, x, top, text, underlined, expand_tabs, colour);
        return;
    }
    std::string key;
    const FontFace *f = &face;
    key.append(reinterpret_cast<const char *>(&f), sizeof f);
    for (LONG v : {static_cast<LONG>(x), static_cast<LONG>(top), static_cast<LONG>(colour), clip.left, clip.top,
                   clip.right, clip.bottom, static_cast<LONG>(expand_tabs)})
        key.append(reinterpret_cast<const char *>(&v), sizeof v);
    for (std::size_t u : underlined) key.append(reinterpret_cast<const char *>(&u), sizeof u);
    key.push_back('|');
    key.append(reinterpret_cast<const char *>(text.data()), text.size() * sizeof(char16_t));
    if (redraw(target, clip, key, before)) return;
    cairo_surface_flush(target);
    Before was{before, before ? std::vector<std::uint32_t>() : read_pixels(target, clip)};
    draw(cr(), face, x, top, text, underlined, expand_tabs, colour);
    remember(target, clip, std::move(key), std::move(was));
}

}  // namespace phone::gdi

// The leak checker's suppressions for the font libraries are in phone/device/phone.cpp.
