/*
 * Keeps GDI objects in one handle table and draws with them on cairo surfaces. A DC holds handles
 * of its selected pen, brush, font and bitmap, and each selection is counted on the object, so
 * that nothing in use is erased. Drawing calls find the DC, read its objects and open a Canvas for
 * the length of the call, which applies origin and clip and either writes pixels directly or goes
 * through cairo. Failures are reported through fail and a zero, null or CLR_INVALID result. When a
 * process ends, its objects are taken out of other processes' DCs before they are erased.
 */
#include "phone/gdi/engine.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "phone/gdi/raster.h"
#include "phone/gdi/syscolors.h"
#include "phone/gdi/text_layout.h"
#include "phone/kernel/utf.h"

namespace phone::gdi {

namespace {

constexpr int kBsSolid = 0;   // BS_SOLID
constexpr int kBsHollow = 1;  // BS_NULL, BS_HOLLOW

// COLORREF has eight bits for each channel and cairo wants 0 to 1, so 255 becomes 1.0 and 128
// about 0.502.
void set_source(cairo_t *cr, COLORREF c) {
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// A count of zero or more is trusted as it is, and the text then needs no terminator. A negative
// one makes the loop look for the terminating zero, so the text must have one.
std::size_t text_length(LPCWSTR text, int count) {
    if (count >= 0) return static_cast<std::size_t>(count);
    std::size_t n = 0;
    while (text[n]) ++n;
    return n;
}

// The Smartphone's system font: Nina, its narrow face for small screens, regular weight,
// nine points at the screen's dpi.
LOGFONTW system_logfont(int dpi) {
    LOGFONTW lf{};
    // A negative height asks for the character height without internal leading. Adding 36, half of
    // 72, rounds to the nearest pixel: at 96 dpi (864 + 36) / 72 = 12, so the height is -12.
    lf.lfHeight = -((9 * dpi + 36) / 72);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    std::u16string_view face = u"Nina";
    // The structure was zeroed above, so the copied name is followed by a terminating zero.
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    return lf;
}

}  // namespace

// Drawing on a DC's target for the length of one call: no transformation, the DC's clip,
// no antialiasing, so that whole-pixel shapes land on whole pixels. Solid rectangles are
// written straight into an image surface's pixels, as cairo would set them (an opaque
// colour over anything is that colour); a cairo context is made only for what else is
// drawn (text, wide pens, images).
struct Engine::Canvas {
    int ox = 0;
    int oy = 0;

    explicit Canvas(DcObject &dc)
        : ox(dc.origin.x), oy(dc.origin.y), target_(dc.target.get()), box_(dc.clip), maybe_blank_(dc.maybe_blank) {
        // A DC without a surface leaves the canvas false. Callers test that before they draw, as
        // the methods below do not check for it again.
        if (!target_) return;
        // An inverted clip becomes an empty one, so that the widths passed to cairo below are
        // never negative.
        box_.right = std::max(box_.right, box_.left);
        box_.bottom = std::max(box_.bottom, box_.top);
        const cairo_format_t format = cairo_image_surface_get_format(target_);
        // Direct writing needs an image surface with 32-bit pixels that can be reached in memory.
        // For another surface direct_ stays false and each shape goes through the cairo context.
        if (cairo_surface_get_type(target_) == CAIRO_SURFACE_TYPE_IMAGE && format == CAIRO_FORMAT_ARGB32 &&
            cairo_image_surface_get_data(target_)) {
            width_ = cairo_image_surface_get_width(target_);
            height_ = cairo_image_surface_get_height(target_);
            stride_ = cairo_image_surface_get_stride(target_);
            direct_ = true;
        }
    }
    ~Canvas() {
        if (cr_) cairo_destroy(cr_);
    }
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;
    explicit operator bool() const { return target_ != nullptr; }

    // One line of text at (x, top) in DC coordinates; on an image surface, a line drawn
    // again on the same pixels is not laid out again, and no context is made for it.
    void text(TextEngine &engine, const FontFace &face, int x, int top, std::u16string_view line,
              std::span<const std::size_t> underlined, bool expand_tabs, COLORREF colour) {
        // What the clip held before: one colour where the surface knows it (a label's text
        // over the background it just filled).
        before_ = std::nullopt;
        // Asked before drawing() runs, because that reports the clip as drawn on, and the question
        // is what lay there before this line of text. The rectangle is cut to the surface, since a
        // clip may reach beyond it.
        if (maybe_blank_ && direct_)
            before_ =
                uniform_colour(target_, RECT{std::max<LONG>(box_.left, 0), std::max<LONG>(box_.top, 0),
                                             std::min<LONG>(box_.right, width_), std::min<LONG>(box_.bottom, height_)});
        drawing();
        if (!direct_) {
            engine.draw(cr(), face, ox + x, oy + top, line, underlined, expand_tabs, colour);
            return;
        }
        const RECT on{std::max<LONG>(box_.left, 0), std::max<LONG>(box_.top, 0), std::min<LONG>(box_.right, width_),
                      std::min<LONG>(box_.bottom, height_)};
        // The context is passed as a function and not as a value, so that the text engine has one
        // made only if it calls for it.
        engine.draw(
            target_, on, [this] { return cr(); }, face, ox + x, oy + top, line, underlined, expand_tabs, colour,
            before_);
    }

    // The context, clipped to what is left of the DC's clip, made on first use.
    cairo_t *cr() {
        if (!cr_) {
            drawing();
            cr_ = cairo_create(target_);
            cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
            // box_ already includes any narrowing done by clip() before this point; clip() itself
            // applies later ones to an existing context.
            cairo_rectangle(cr_, box_.left, box_.top, box_.right - box_.left, box_.bottom - box_.top);
            cairo_clip(cr_);
        }
        return cr_;
    }

    // Further clipping to a rectangle in DC coordinates.
    void clip(const RECT &r) {
        // The rectangle moves to target coordinates, and an inverted one becomes empty. With the
        // origin at (0, 20), {10, 10, 50, 30} becomes {10, 30, 50, 50}.
        const RECT in{ox + r.left, oy + r.top, ox + r.left + std::max<LONG>(0, r.right - r.left),
                      oy + r.top + std::max<LONG>(0, r.bottom - r.top)};
        // Clips intersect, so the box can only shrink, and there is no way back within one canvas.
        // Rectangles that do not meet would give right below left, which the next two lines turn
        // into an empty box.
        box_ = {std::max(box_.left, in.left), std::max(box_.top, in.top), std::min(box_.right, in.right),
                std::min(box_.bottom, in.bottom)};
        box_.right = std::max(box_.right, box_.left);
        box_.bottom = std::max(box_.bottom, box_.top);
        // A context that exists was clipped to the older box, so it needs the new rectangle too.
        // Without it cairo would go on drawing outside the narrowed box.
        if (cr_) {
            cairo_rectangle(cr_, in.left, in.top, in.right - in.left, in.bottom - in.top);
            cairo_clip(cr_);
        }
    }
    void fill(int x, int y, int w, int h, COLORREF colour) {
        // Callers compute sizes by subtraction, so a tiny or inverted rectangle arrives here with
        // zero or less and draws nothing.
        if (w <= 0 || h <= 0) return;
        if (direct_) {
            solid(RECT{ox + x, oy + y, ox + x + w, oy + y + h}, colour);
            return;
        }
        // cr() also makes the context, which is why cr_ can be used directly on the lines after
        // it.
        set_source(cr(), colour);
        cairo_rectangle(cr_, ox + x, oy + y, w, h);
        cairo_fill(cr_);
    }
    // The rectangles are half-open, with right and bottom outside, in DC coordinates. Through
    // cairo they form one path that is filled once.
    void spans(const std::vector<RECT> &rects, COLORREF colour) {
        if (rects.empty()) return;
        if (direct_) {
            for (const RECT &r : rects) solid(RECT{ox + r.left, oy + r.top, ox + r.right, oy + r.bottom}, colour);
            return;
        }
        set_source(cr(), colour);
        for (const RECT &r : rects) cairo_rectangle(cr_, ox + r.left, oy + r.top, r.right - r.left, r.bottom - r.top);
        cairo_fill(cr_);
    }
    // Joins single pixels, as the line rasterizer gives them, into rectangles so that they share
    // the path of the other solid shapes.
    void pixels(const std::vector<Pixel> &px, COLORREF colour) {
        if (!px.empty()) spans(pixel_spans(px), colour);
    }

private:
    // One rectangle in target coordinates, cut to the clip and the surface, set to a colour.
    void solid(const RECT &r, COLORREF colour) {
        // Three limits hold at once: the rectangle, the clip and the surface. The last one keeps
        // the pointer arithmetic below inside the pixel memory even when the clip is larger than
        // the surface.
        const int left = std::max<int>({r.left, box_.left, 0}), top = std::max<int>({r.top, box_.top, 0});
        const int right = std::min<int>({r.right, box_.right, width_});
        const int bottom = std::min<int>({r.bottom, box_.bottom, height_});
        if (left >= right || top >= bottom) return;
        // COLORREF keeps red in the low byte and ARGB32 keeps blue there, so the channels change
        // places: RGB(255, 0, 0) is 0x000000FF and becomes 0xFFFF0000. The alpha is always full.
        const std::uint32_t px = 0xFF000000u | (std::uint32_t{GetRValue(colour)} << 16) |
                                 (std::uint32_t{GetGValue(colour)} << 8) | GetBValue(colour);
        // Nothing has drawn there since the surface was made in this colour.
        if (maybe_blank_) {
            const RECT at{left, top, right, bottom};
            std::optional<std::uint32_t> known = known_colour(target_);
            // The fill is skipped only when both hold: the surface's known colour is the wanted
            // one, and this rectangle is untouched. If something was drawn there, the same colour
            // must still be written to cover it.
            if (known == px && untouched(target_, at)) return;
            if (!known)
                maybe_blank_ = false;
            else if (known != px)
                drew_on(target_, at);
            filled(target_, at, px);
        }
        // An existing context may have drawing that has not reached the memory yet. Cairo requires
        // a flush before its pixels are changed from outside, and the dirty mark after the loop so
        // that it sees the change.
        if (cr_) cairo_surface_flush(target_);
        unsigned char *data = cairo_image_surface_get_data(target_);
        for (int row = top; row < bottom; ++row) {
            // The stride is in bytes, so the row offset is added before the cast to 32-bit pixels.
            // The offset is widened first, so that a large surface does not overflow int.
            auto *line = reinterpret_cast<std::uint32_t *>(data + static_cast<std::ptrdiff_t>(row) * stride_);
            std::fill(line + left, line + right, px);
        }
        cairo_surface_mark_dirty_rectangle(target_, left, top, right - left, bottom - top);
    }

    // Whatever draws other than a solid fill draws inside the clip, which only narrows.
    void drawing() {
        if (!maybe_blank_) return;
        // The whole clip is reported and not the exact shape, because the extent of text or a
        // stroke is not known here. That errs towards counting too much as drawn on.
        drew_on(target_, box_);
        if (!known_colour(target_)) maybe_blank_ = false;
    }

    // Not owned: the DC's own reference keeps the surface alive while the canvas exists.
    cairo_surface_t *target_ = nullptr;
    cairo_t *cr_ = nullptr;
    RECT box_{};                           // what may be drawn on, in target coordinates
    // A reference, so that clearing it outlasts this canvas and spares the DC's next calls the
    // same questions.
    bool &maybe_blank_;                    // the DC's own
    std::optional<std::uint32_t> before_;  // the one colour under the line being drawn, when known
    bool direct_ = false;
    int width_ = 0, height_ = 0, stride_ = 0;
};

// Makes the objects that belong to no process: owner 0 and permanent, so delete_object leaves them
// alone and release_process never replaces them.
Engine::Engine(const Config &config) : config_(config) {
    // Indexed directly by the stock number, which works because WHITE_BRUSH is 0 and BLACK_BRUSH
    // is 4; the greys have to stay in that order.
    const COLORREF greys[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128), RGB(64, 64, 64),
                              RGB(0, 0, 0)};
    for (int i = WHITE_BRUSH; i <= BLACK_BRUSH; ++i)
        stock_[i] = add(0, Kind::Brush, BrushObject{{kBsSolid, greys[i], 0}}, true);
    stock_[NULL_BRUSH] = add(0, Kind::Brush, BrushObject{{kBsHollow, 0, 0}}, true);
    stock_[WHITE_PEN] = add(0, Kind::Pen, PenObject{{PS_SOLID, {0, 0}, RGB(255, 255, 255)}}, true);
    stock_[BLACK_PEN] = add(0, Kind::Pen, PenObject{{PS_SOLID, {0, 0}, RGB(0, 0, 0)}}, true);
    stock_[NULL_PEN] = add(0, Kind::Pen, PenObject{{PS_NULL, {0, 0}, RGB(0, 0, 0)}}, true);
    stock_[SYSTEM_FONT] = add(0, Kind::Font, FontObject{system_logfont(config_.dpi), nullptr}, true);
    // A new memory DC holds a one-pixel monochrome bitmap.
    BitmapObject one{SurfaceRef::adopt(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1)), 1, 0};
    default_bitmap_ = add(0, Kind::Bitmap, std::move(one), true);
    for (int i = 0; i < kSystemColours; ++i)
        sys_brushes_[i] = add(0, Kind::Brush, BrushObject{{kBsSolid, scheme_colour(i), 0}}, true);
}

Engine::~Engine() = default;

// The sink is optional; without one the error code is dropped and the caller still sees the
// failure in the result.
void Engine::fail(DWORD error) {
    if (error_sink_) error_sink_(error);
}

// A new object starts with no selections, whatever its kind. Its data is moved into the table, and
// the handle returned is the only way the rest of the engine refers to it.
Handle Engine::add(DWORD pid, Kind kind, auto data, bool permanent) {
    Object o{kind, pid, permanent, 0, std::move(data)};
    return table_.add(std::move(o));
}

Object *Engine::object(HGDIOBJ h) {
    Object *o = table_.find(handle_of(h));
    if (!o) fail(ERROR_INVALID_HANDLE);
    return o;
}

// A live handle of another kind fails just like an unknown one. The error is already reported
// here, so callers only return their failure value.
DcObject *Engine::dc(HDC hdc) {
    Object *o = table_.find(handle_of(hdc));
    if (!o || !o->is_dc()) {
        fail(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return &o->as<DcObject>();
}

// The face is looked up on first use and kept in the font object, so DCs that share a font share
// the work. The font is always found: it cannot be deleted while selected, and release_process
// puts the system font in place of one it removes.
const FontFace &Engine::face_of(DcObject &d) {
    FontObject &f = table_.find(d.font, Kind::Font)->as<FontObject>();
    if (!f.face) f.face = text_.face(f.log);
    return *f.face;
}

// ---------------------------------------------------------------- objects

HDC Engine::create_compatible_dc(DWORD pid, HDC hdc) {
    // The given DC is only checked, as none of its settings are copied. Null is accepted and leads
    // to the same result.
    if (hdc && !dc(hdc)) return nullptr;
    DcObject d;
    d.pen = stock_[BLACK_PEN];
    d.brush = stock_[WHITE_BRUSH];
    d.font = stock_[SYSTEM_FONT];
    d.bitmap = default_bitmap_;
    Object *bmp = table_.find(default_bitmap_);
    // The target must match the bitmap slot, here the one-pixel default, and the clip must match
    // the size of that bitmap. select_object keeps the three together later.
    d.target = bmp->as<BitmapObject>().pixels;
    d.clip = {0, 0, 1, 1};
    // Each of the four starting objects counts as selected, which deselect_all takes back when the
    // DC goes.
    for (Handle h : {d.pen, d.brush, d.font, d.bitmap}) ++table_.find(h)->selections;
    return to_handle<HDC>(add(pid, Kind::MemoryDc, std::move(d)));
}

// Undoes the counting of select_object and of the functions that make DCs. It leaves the slots at
// 0, so the DC cannot be drawn with afterwards; each caller erases it next. A surface DC has no
// bitmap, and its slot is passed over.
void Engine::deselect_all(DcObject &d) {
    for (Handle h : {d.pen, d.brush, d.font, d.bitmap}) {
        if (Object *o = table_.find(h)) {
            --o->selections;
            if (o->kind == Kind::Bitmap) o->as<BitmapObject>().selected_in = 0;
        }
    }
    d.pen = d.brush = d.font = d.bitmap = 0;
}

BOOL Engine::delete_dc(HDC hdc) {
    Object *o = table_.find(handle_of(hdc), Kind::MemoryDc);
    if (!o) {
        // A DC of a window is given back with ReleaseDC or EndPaint, never deleted.
        fail(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    deselect_all(o->as<DcObject>());
    table_.erase(handle_of(hdc));
    return TRUE;
}

// The values come from the configuration and not from the DC, which only has to be valid. An index
// not listed gives 0 with no error reported.
int Engine::device_caps(HDC hdc, int index) {
    if (!dc(hdc)) return 0;
    switch (index) {
        case LOGPIXELSX:
        case LOGPIXELSY:
            return config_.dpi;
        case HORZRES:
            return config_.screen_width;
        case VERTRES:
            return config_.screen_height;
        case BITSPIXEL:
            return 16;
        default:
            return 0;
    }
}

HGDIOBJ Engine::stock_object(int index) {
    // Stock numbers have gaps, so an index within the table can still have no object; its handle
    // is 0 and it is refused like one out of range.
    if (index < 0 || index >= static_cast<int>(stock_.size()) || stock_[index] == 0) {
        fail(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return to_handle<HGDIOBJ>(stock_[index]);
}

int Engine::get_object(HGDIOBJ h, int size, void *out) {
    Object *o = object(h);
    if (!o) return 0;
    // Shared by the four kinds. A null buffer asks for the size, before size is looked at. A
    // larger buffer receives only the record, and the bytes after it stay as they were.
    auto give = [&](const auto &record, bool partial_ok) -> int {
        int need = static_cast<int>(sizeof record);
        if (!out) return need;
        if (size <= 0 || (size < need && !partial_ok)) {
            fail(ERROR_INVALID_PARAMETER);
            return 0;
        }
        int n = std::min(size, need);
        std::memcpy(out, &record, static_cast<std::size_t>(n));
        return n;
    };
    switch (o->kind) {
        case Kind::Pen:
            return give(o->as<PenObject>().log, false);
        case Kind::Brush:
            return give(o->as<BrushObject>().log, false);
        // A short buffer takes the start of the record, the face name cut short.
        case Kind::Font:
            return give(o->as<FontObject>().log, true);
        case Kind::Bitmap: {
            const BitmapObject &b = o->as<BitmapObject>();
            BITMAP bm{};
            bm.bmWidth = cairo_image_surface_get_width(b.pixels.get());
            bm.bmHeight = cairo_image_surface_get_height(b.pixels.get());
            // Bytes in a row, rounded up to whole 16-bit words. A bitmap 10 pixels wide at 1 bit
            // gives (10 + 15) / 16 = 1 word, so 2 bytes; at 32 bits it gives 20 words, so 40
            // bytes.
            bm.bmWidthBytes = ((bm.bmWidth * b.bits_per_pixel + 15) / 16) * 2;
            bm.bmPlanes = 1;
            bm.bmBitsPixel = b.bits_per_pixel;
            return give(bm, false);
        }
        default:
            fail(ERROR_INVALID_HANDLE);
            return 0;
    }
}

DWORD Engine::object_type(HGDIOBJ h) {
    Object *o = object(h);
    if (!o) return 0;
    switch (o->kind) {
        case Kind::Pen:
            return OBJ_PEN;
        case Kind::Brush:
            return OBJ_BRUSH;
        case Kind::Font:
            return OBJ_FONT;
        case Kind::Bitmap:
            return OBJ_BITMAP;
        case Kind::MemoryDc:
            return OBJ_MEMDC;
        case Kind::SurfaceDc:
            return OBJ_DC;
        case Kind::Icon:
            break;  // a user object, not GDI's
    }
    fail(ERROR_INVALID_HANDLE);
    return 0;
}

HFONT Engine::create_font(DWORD pid, const LOGFONTW *lf) {
    if (!lf) {
        fail(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The values are stored unchecked and no face is looked up yet; face_of does that when the
    // font is first used for text or metrics.
    return to_handle<HFONT>(add(pid, Kind::Font, FontObject{*lf, nullptr}));
}

HPEN Engine::create_pen(DWORD pid, int style, int width, COLORREF colour) {
    // A width of 0 is allowed and draws like 1, since the drawing code treats each width up to 1
    // as thin.
    if ((style != PS_SOLID && style != PS_DASH && style != PS_NULL) || width < 0) {
        fail(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A dashed pen wider than one pixel is made solid.
    if (style == PS_DASH && width > 1) style = PS_SOLID;
    LOGPEN log{static_cast<UINT>(style), {width, 0}, colour};
    return to_handle<HPEN>(add(pid, Kind::Pen, PenObject{log}));
}

HBRUSH Engine::create_solid_brush(DWORD pid, COLORREF colour) {
    return to_handle<HBRUSH>(add(pid, Kind::Brush, BrushObject{{kBsSolid, colour, 0}}));
}

BOOL Engine::delete_object(HGDIOBJ h) {
    Object *o = object(h);
    if (!o) return FALSE;
    // Comes before the check on selections, so a stock object gives TRUE even while it is
    // selected.
    if (o->permanent) return TRUE;  // deleting a stock object is harmless and does nothing
    if (o->is_dc() || o->kind == Kind::Icon) {
        fail(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // An object still selected into a DC is not deleted.
    if (o->selections > 0) return FALSE;
    table_.erase(handle_of(h));
    return TRUE;
}

// Puts the object into the slot of its kind and returns what was there, so that the caller can put
// it back later. A slot pointer still null after the switch means the object was refused.
HGDIOBJ Engine::select_object(HDC hdc, HGDIOBJ h) {
    DcObject *d = dc(hdc);
    if (!d) return nullptr;
    Object *o = object(h);
    if (!o) return nullptr;
    Handle *slot = nullptr;
    switch (o->kind) {
        case Kind::Pen:
            slot = &d->pen;
            break;
        case Kind::Brush:
            slot = &d->brush;
            break;
        case Kind::Font:
            slot = &d->font;
            break;
        case Kind::Bitmap: {
            // Only a memory DC takes a bitmap, and a bitmap goes into one DC at a time.
            if (table_.find(handle_of(hdc))->kind != Kind::MemoryDc) break;
            BitmapObject &b = o->as<BitmapObject>();
            Handle me = handle_of(hdc);
            // selected_in names the one DC that holds the bitmap. Permanent bitmaps are exempt,
            // because the default one sits in every new memory DC at the same time.
            if (!o->permanent && b.selected_in != 0 && b.selected_in != me) break;
            // The bitmap that leaves is free for other DCs again. This has to happen while the
            // slot still names it.
            if (Object *old = table_.find(d->bitmap); old && !old->permanent) old->as<BitmapObject>().selected_in = 0;
            if (!o->permanent) b.selected_in = me;
            // From here on the DC draws into the bitmap's own surface. The clip becomes the whole
            // bitmap, so nothing of the previous bitmap's size remains.
            d->target = b.pixels;
            d->clip = {0, 0, cairo_image_surface_get_width(b.pixels.get()),
                       cairo_image_surface_get_height(b.pixels.get())};
            slot = &d->bitmap;
            break;
        }
        default:
            break;
    }
    if (!slot) {
        fail(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Handle previous = *slot;
    Handle next = handle_of(h);
    // Selecting the same object again must not raise its count, or one later deselection would not
    // bring it back to zero and it could never be deleted.
    if (previous == next) return to_handle<HGDIOBJ>(previous);
    // A new pen goes from 0 to 1 here, and the pen it replaces goes down by one on the next line.
    ++o->selections;
    if (Object *old = table_.find(previous)) --old->selections;
    *slot = next;
    return to_handle<HGDIOBJ>(previous);
}

// ---------------------------------------------------------------- lines and areas

void Engine::draw_pen_path(DcObject &d, const POINT *points, int count) {
    const LOGPEN &pen = table_.find(d.pen, Kind::Pen)->as<PenObject>().log;
    if (pen.lopnStyle == PS_NULL || count < 2) return;
    Canvas canvas(d);
    if (!canvas) return;
    if (pen.lopnWidth.x <= 1) {
        LineRasterizer r(pen.lopnStyle == PS_DASH ? dash_pattern() : DashPattern{});
        for (int i = 1; i < count; ++i) r.segment(points[i - 1], points[i]);
        // The gaps of a styled line take the background colour when the mode is opaque.
        if (d.bk_mode == OPAQUE) canvas.pixels(r.pixels().off, d.bk_colour);
        canvas.pixels(r.pixels().on, pen.lopnColor);
        return;
    }
    // Wide pens: round ends and joins, centred on the pixels a thin pen would set.
    cairo_t *cr = canvas.cr();
    set_source(cr, pen.lopnColor);
    cairo_set_line_width(cr, pen.lopnWidth.x);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Cairo's whole coordinates lie between pixels, so 0.5 moves the line onto pixel centres: a
    // horizontal line at y = 10 with width 3 covers 9 to 12, which are the rows 9, 10 and 11.
    cairo_move_to(cr, canvas.ox + points[0].x + 0.5, canvas.oy + points[0].y + 0.5);
    for (int i = 1; i < count; ++i) cairo_line_to(cr, canvas.ox + points[i].x + 0.5, canvas.oy + points[i].y + 0.5);
    cairo_stroke(cr);
}

BOOL Engine::polyline(HDC hdc, const POINT *points, int count) {
    DcObject *d = dc(hdc);
    if (!d) return FALSE;
    if (!points || count < 2) {
        fail(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    draw_pen_path(*d, points, count);
    return TRUE;
}

// Returns the old position through previous, which may be null. The position is in DC coordinates
// and is the starting point of the next line_to.
BOOL Engine::move_to(HDC hdc, int x, int y, POINT *previous) {
    DcObject *d = dc(hdc);
    if (!d) return FALSE;
    if (previous) *previous = d->position;
    d->position = {x, y};
    return TRUE;
}

BOOL Engine::line_to(HDC hdc, int x, int y) {
    DcObject *d = dc(hdc);
    if (!d) return FALSE;
    POINT pts[2] = {d->position, {x, y}};
    draw_pen_path(*d, pts, 2);
    // The position moves even when nothing was drawn, as with a null pen, so a series of calls
    // keeps its shape.
    d->position = {x, y};
    return TRUE;
}

BOOL Engine::rectangle(HDC hdc, int left, int top, int right, int bottom) {
    DcObject *d = dc(hdc);
    if (!d) return FALSE;
    // Corners may come in either order. After the swaps the width and height are zero or more,
    // which the sizes below rely on.
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    const LOGPEN &pen = table_.find(d->pen, Kind::Pen)->as<PenObject>().log;
    const LOGBRUSH &brush = table_.find(d->brush, Kind::Brush)->as<BrushObject>().log;
    Canvas canvas(*d);
    if (!canvas) return TRUE;
    // The interior is filled first, so that the frame lies on top. For a rectangle from 0 to 10,
    // no pen fills 9 by 9, a thin pen 8 by 8 starting at 1, and a wide pen all 10 by 10, as its
    // stroke covers the edge.
    if (brush.lbStyle != kBsHollow) {
        if (pen.lopnStyle == PS_NULL)
            // Without a pen the filled area is one pixel less wide and less high.
            canvas.fill(left, top, right - left - 1, bottom - top - 1, brush.lbColor);
        else if (pen.lopnWidth.x <= 1)
            canvas.fill(left + 1, top + 1, right - left - 2, bottom - top - 2, brush.lbColor);
        else
            canvas.fill(left, top, right - left, bottom - top, brush.lbColor);
    }
    if (right - left < 1 || bottom - top < 1) return TRUE;
    // The frame runs along the inside edge: right and bottom are outside the rectangle.
    if (pen.lopnStyle == PS_SOLID && pen.lopnWidth.x <= 1) {
        canvas.spans(frame_spans({left, top, right, bottom}), pen.lopnColor);
        return TRUE;
    }
    // Five points, since the path has to return to its start to close. One is taken from right and
    // bottom because the path runs through pixels. A null pen gets here too, and draw_pen_path
    // then draws nothing.
    const POINT frame[5] = {{left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}, {left, top}};
    draw_pen_path(*d, frame, 5);
    return TRUE;
}

int Engine::fill_rect(HDC hdc, const RECT *rc, HBRUSH brush) {
    DcObject *d = dc(hdc);
    if (!d) return 0;
    Object *b = table_.find(handle_of(brush), Kind::Brush);
    if (!rc || !b) {
        // A missing rectangle decides the error code, even if the brush is bad as well.
        fail(rc ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return 0;
    }
    const LOGBRUSH &log = b->as<BrushObject>().log;
    // A hollow brush succeeds without drawing, so it differs from an invalid one, which gives 0.
    if (log.lbStyle == kBsHollow) return 1;
    Canvas canvas(*d);
    if (canvas) canvas.fill(rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top, log.lbColor);
    return 1;
}

COLORREF Engine::get_pixel(HDC hdc, int x, int y) {
    DcObject *d = dc(hdc);
    if (!d || !d->target) return CLR_INVALID;
    // The clip is in target coordinates, so the point is moved there before the test. With the
    // origin at (0, 20), the point (5, 3) is read at (5, 23). A point outside gives CLR_INVALID
    // with no error code.
    int tx = d->origin.x + x, ty = d->origin.y + y;
    const RECT &c = d->clip;
    if (tx < c.left || tx >= c.right || ty < c.top || ty >= c.bottom) return CLR_INVALID;
    return surface_pixel(d->target.get(), tx, ty);
}

// ---------------------------------------------------------------- text

int Engine::draw_text(HDC hdc, LPCWSTR text, int count, RECT *rc, UINT format) {
    DcObject *d = dc(hdc);
    if (!d) return 0;
    if (!rc || (!text && count != 0)) {
        fail(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string_view s = text ? std::u16string_view(text, text_length(text, count)) : std::u16string_view();
    const FontFace &face = face_of(*d);
    const bool tabs = (format & DT_EXPANDTABS) != 0;
    auto measure = [&](std::u16string_view line) { return text_.width(face, line, tabs); };
    std::vector<TextLine> lines = break_text(s, format, rc->right - rc->left, measure);

    const int line_height = face.metrics().height;
    const int total = static_cast<int>(lines.size()) * line_height;
    std::vector<int> widths;
    for (const TextLine &l : lines) widths.push_back(measure(l.text));

    if (format & DT_CALCRECT) {
        // The box is fitted to the text: its width to the widest line, its bottom to
        // the last line. Nothing is drawn.
        int widest = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
        rc->right = rc->left + widest;
        // Returns here, before the alignment, so the result is the plain height of the text even
        // with DT_VCENTER or DT_BOTTOM.
        rc->bottom = rc->top + total;
        return total;
    }

    int y = rc->top;
    // Vertical alignment applies to single-line text only. In a rectangle from 10 to 40 with a
    // line height of 14, centred text starts at 10 + (30 - 14) / 2 = 18, and the result at the end
    // is 8 + 14 = 22.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = rc->top + (rc->bottom - rc->top - line_height) / 2;
        else if (format & DT_BOTTOM)
            y = rc->bottom - line_height;
    }
    Canvas canvas(*d);
    if (canvas) {
        // Clipping to the rectangle is the default, and DT_NOCLIP turns it off. The background of
        // each line is cut by it as well.
        if (!(format & DT_NOCLIP)) canvas.clip(*rc);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            int w = widths[i];
            int x = rc->left;
            if (format & DT_CENTER)
                x = rc->left + (rc->right - rc->left - w) / 2;
            else if (format & DT_RIGHT)
                x = rc->right - w;
            int top = y + static_cast<int>(i) * line_height;
            // Opaque mode fills only the box of the line, not the whole rectangle, and must come
            // before the text or it would cover it.
            if (d->bk_mode == OPAQUE) canvas.fill(x, top, w, line_height, d->bk_colour);
            canvas.text(text_, face, x, top, lines[i].text, lines[i].underlined, tabs, d->text_colour);
        }
    }
    // With DT_VCENTER or DT_BOTTOM the result is the offset of the text's bottom from the top.
    if (format & (DT_VCENTER | DT_BOTTOM)) return y - rc->top + total;
    return total;
}

BOOL Engine::ext_text_out(HDC hdc, int x, int y, UINT options, const RECT *rc, LPCWSTR text, UINT count,
                          const int *dx) {
    DcObject *d = dc(hdc);
    if (!d) return FALSE;
    if (!text && count != 0) {
        fail(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::u16string_view s = text ? std::u16string_view(text, count) : std::u16string_view();
    const FontFace &face = face_of(*d);
    Canvas canvas(*d);
    if (!canvas) return TRUE;
    // The rectangle serves two separate options: ETO_OPAQUE fills it whatever the background mode
    // is, and ETO_CLIPPED limits the text to it. Without either flag it has no effect.
    if (rc && (options & ETO_OPAQUE))
        canvas.fill(rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top, d->bk_colour);
    if (rc && (options & ETO_CLIPPED)) canvas.clip(*rc);
    const int h = face.metrics().height;
    if (!dx) {
        int w = text_.width(face, s, false);
        if (d->bk_mode == OPAQUE) canvas.fill(x, y, w, h, d->bk_colour);
        canvas.text(text_, face, x, y, s, {}, false, d->text_colour);
        return TRUE;
    }
    // Each character at the advance the caller gives (one per UTF-16 unit).
    int total = 0;
    // The background needs the full width before the first character is drawn. Advances of 7, 5
    // and 6 from x = 10 give a width of 18 and characters at 10, 17 and 22.
    for (std::size_t i = 0; i < s.size(); ++i) total += dx[i];
    if (d->bk_mode == OPAQUE) canvas.fill(x, y, total, h, d->bk_colour);
    int at = x;
    for (std::size_t i = 0; i < s.size();) {
        // decode moves i past the character, by one or two units, so start to i is what gets
        // drawn. The loop after the drawing adds the advances of all those units, which keeps a
        // pair in step with the caller's array.
        const std::size_t start = i;
        utf16::decode(s, i);  // a surrogate pair is drawn as one character
        text_.draw(canvas.cr(), face, canvas.ox + at, canvas.oy + y, s.substr(start, i - start), {}, false,
                   d->text_colour);
        for (std::size_t k = start; k < i; ++k) at += dx[k];
    }
    return TRUE;
}

BOOL Engine::text_extent(HDC hdc, LPCWSTR text, int count, SIZE *size) {
    DcObject *d = dc(hdc);
    if (!d) return FALSE;
    // Unlike draw_text, this takes no negative count to mean zero-terminated text.
    if (!size || count < 0 || (!text && count > 0)) {
        fail(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const FontFace &face = face_of(*d);
    size->cx = count ? text_.width(face, std::u16string_view(text, static_cast<std::size_t>(count)), false) : 0;
    // The height comes from the font and is set for an empty string too, so callers can use it as
    // a line height.
    size->cy = face.metrics().height;
    return TRUE;
}

BOOL Engine::text_metrics(HDC hdc, TEXTMETRICW *tm) {
    DcObject *d = dc(hdc);
    if (!d) return FALSE;
    if (!tm) {
        fail(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const FontFace &face = face_of(*d);
    const LOGFONTW &lf = table_.find(d->font, Kind::Font)->as<FontObject>().log;
    const FontMetrics &m = face.metrics();
    *tm = TEXTMETRICW{};
    tm->tmHeight = m.height;
    tm->tmAscent = m.ascent;
    tm->tmDescent = m.descent;
    tm->tmInternalLeading = m.internal_leading;
    tm->tmExternalLeading = 0;
    tm->tmAveCharWidth = m.ave_char_width;
    tm->tmMaxCharWidth = m.max_char_width;
    // FW_DONTCARE is 0 and no real weight, so 400 is reported for it, which is FW_NORMAL.
    tm->tmWeight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : lf.lfWeight;
    tm->tmDigitizedAspectX = config_.dpi;
    tm->tmDigitizedAspectY = config_.dpi;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFFFC;
    tm->tmDefaultChar = 0x1F;
    tm->tmBreakChar = 0x20;
    tm->tmItalic = lf.lfItalic;
    tm->tmUnderlined = lf.lfUnderline;
    tm->tmStruckOut = lf.lfStrikeOut;
    // TMPF_FIXED_PITCH set means variable pitch; with it, vector and TrueType.
    tm->tmPitchAndFamily = 0x01 | 0x02 | 0x04 | FF_SWISS;
    tm->tmCharSet = lf.lfCharSet;
    return TRUE;
}

COLORREF Engine::set_text_colour(HDC hdc, COLORREF colour) {
    DcObject *d = dc(hdc);
    if (!d) return CLR_INVALID;
    // Stores the new colour and returns the old one in a single step, so that a caller can restore
    // it. The background colour and mode setters follow the same pattern.
    return std::exchange(d->text_colour, colour);
}

COLORREF Engine::text_colour(HDC hdc) {
    DcObject *d = dc(hdc);
    return d ? d->text_colour : CLR_INVALID;
}

COLORREF Engine::set_bk_colour(HDC hdc, COLORREF colour) {
    DcObject *d = dc(hdc);
    if (!d) return CLR_INVALID;
    return std::exchange(d->bk_colour, colour);
}

COLORREF Engine::bk_colour(HDC hdc) {
    DcObject *d = dc(hdc);
    return d ? d->bk_colour : CLR_INVALID;
}

int Engine::set_bk_mode(HDC hdc, int mode) {
    DcObject *d = dc(hdc);
    if (!d) return 0;
    // Both valid modes are nonzero, so a result of 0 always means failure.
    if (mode != OPAQUE && mode != TRANSPARENT) {
        fail(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return std::exchange(d->bk_mode, mode);
}

int Engine::bk_mode(HDC hdc) {
    DcObject *d = dc(hdc);
    return d ? d->bk_mode : 0;
}

// ---------------------------------------------------------------- system colours

DWORD Engine::sys_colour(int index) {
    auto c = system_colour(index);
    if (!c) {
        fail(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return *c;
}

HBRUSH Engine::sys_colour_brush(int index) {
    if (!system_colour(index)) {
        fail(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The index may carry SYS_COLOR_INDEX_FLAG, which is removed for the array. The check above
    // comes first, so that only an index system_colour knows gets this far. The brush is
    // permanent, and a program that deletes it does no harm.
    return to_handle<HBRUSH>(sys_brushes_[index & ~SYS_COLOR_INDEX_FLAG]);
}

// ---------------------------------------------------------------- images

Handle Engine::add_image(DWORD pid, Kind kind, int width, int height, std::vector<std::uint32_t> &pixels) {
    // The sizes are widened before they are multiplied, so that a large image cannot overflow int
    // and pass the comparison with the number of pixels.
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        fail(ERROR_INVALID_PARAMETER);
        return 0;
    }
    SurfaceRef s = SurfaceRef::adopt(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) {
        fail(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    cairo_surface_flush(s.get());
    unsigned char *data = cairo_image_surface_get_data(s.get());
    int stride = cairo_image_surface_get_stride(s.get());
    // Copied row by row because cairo chooses the stride. The values go in unchanged, so they have
    // to be in the form cairo's ARGB32 uses, with the colour channels already multiplied by alpha.
    for (int y = 0; y < height; ++y)
        std::memcpy(data + static_cast<std::ptrdiff_t>(y) * stride, pixels.data() + static_cast<std::size_t>(y) * width,
                    static_cast<std::size_t>(width) * 4);
    cairo_surface_mark_dirty(s.get());
    if (kind == Kind::Icon) return add(pid, kind, IconObject{std::move(s)});
    return add(pid, kind, BitmapObject{std::move(s), 32, 0});
}

HBITMAP Engine::create_bitmap_argb(DWORD pid, int width, int height, std::vector<std::uint32_t> pixels) {
    return to_handle<HBITMAP>(add_image(pid, Kind::Bitmap, width, height, pixels));
}

HICON Engine::create_icon_argb(DWORD pid, int width, int height, std::vector<std::uint32_t> pixels) {
    return to_handle<HICON>(add_image(pid, Kind::Icon, width, height, pixels));
}

BOOL Engine::destroy_icon(HICON icon) {
    if (!table_.find(handle_of(icon), Kind::Icon)) {
        fail(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // There is no count of selections to check, since select_object refuses icons and no DC can
    // hold one.
    table_.erase(handle_of(icon));
    return TRUE;
}

SIZE Engine::bitmap_size(HBITMAP bitmap) {
    Object *o = table_.find(handle_of(bitmap), Kind::Bitmap);
    // An unknown handle gives an empty size and no error code; icon_size does the same.
    if (!o) return {0, 0};
    cairo_surface_t *s = o->as<BitmapObject>().pixels.get();
    return {cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)};
}

SIZE Engine::icon_size(HICON icon) {
    Object *o = table_.find(handle_of(icon), Kind::Icon);
    if (!o) return {0, 0};
    cairo_surface_t *s = o->as<IconObject>().pixels.get();
    return {cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)};
}

// Paints the whole surface at its own size with its top left corner at (x, y). Cairo's default
// operator blends by alpha, so transparent pixels leave what is under them.
BOOL Engine::draw_surface(HDC hdc, int x, int y, const SurfaceRef &pixels) {
    DcObject *d = dc(hdc);
    if (!d) return FALSE;
    Canvas canvas(*d);
    if (!canvas) return TRUE;
    cairo_set_source_surface(canvas.cr(), pixels.get(), canvas.ox + x, canvas.oy + y);
    cairo_paint(canvas.cr());
    return TRUE;
}

BOOL Engine::draw_bitmap(HDC hdc, int x, int y, HBITMAP bitmap) {
    Object *o = table_.find(handle_of(bitmap), Kind::Bitmap);
    if (!o) {
        fail(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    SurfaceRef pixels = o->as<BitmapObject>().pixels;  // the DC may draw into this very bitmap
    return draw_surface(hdc, x, y, pixels);
}

BOOL Engine::draw_icon(HDC hdc, int x, int y, HICON icon) {
    Object *o = table_.find(handle_of(icon), Kind::Icon);
    if (!o) {
        fail(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    SurfaceRef pixels = o->as<IconObject>().pixels;
    return draw_surface(hdc, x, y, pixels);
}

BOOL Engine::icon_info(DWORD pid, HICON icon, ICONINFO *info) {
    Object *o = table_.find(handle_of(icon), Kind::Icon);
    if (!o || !info) {
        fail(o ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    cairo_surface_t *s = o->as<IconObject>().pixels.get();
    // Drawing that is still pending has to reach the memory before the pixels are read directly.
    cairo_surface_flush(s);
    const int width = cairo_image_surface_get_width(s), height = cairo_image_surface_get_height(s);
    const unsigned char *data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    std::vector<std::uint32_t> colour(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(colour.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
                    data + static_cast<std::ptrdiff_t>(y) * stride, static_cast<std::size_t>(width) * 4);
    std::vector<std::uint32_t> mask(colour.size());
    // Only fully transparent pixels become white in the mask; others become black. An alpha of
    // 0x00 gives 0xFFFFFFFF, while 0x80 gives 0xFF000000, so half-transparent counts as part of
    // the icon.
    for (std::size_t i = 0; i < colour.size(); ++i) mask[i] = (colour[i] >> 24) == 0 ? 0xFFFFFFFFu : 0xFF000000u;
    HBITMAP colour_bitmap = create_bitmap_argb(pid, width, height, std::move(colour));
    HBITMAP mask_bitmap = create_bitmap_argb(pid, width, height, std::move(mask));
    // The caller gets both bitmaps or neither: if one could not be made, the other is deleted, so
    // that it does not stay behind in the table.
    if (!colour_bitmap || !mask_bitmap) {
        if (colour_bitmap) delete_object(colour_bitmap);
        if (mask_bitmap) delete_object(mask_bitmap);
        return FALSE;
    }
    // The pixels are still 32 bits each; this only makes get_object report the mask as monochrome.
    table_.find(handle_of(mask_bitmap), Kind::Bitmap)->as<BitmapObject>().bits_per_pixel = 1;
    *info = ICONINFO{TRUE, static_cast<DWORD>(width / 2), static_cast<DWORD>(height / 2), mask_bitmap, colour_bitmap};
    return TRUE;
}

BOOL Engine::bit_blt(HDC hdc, int x, int y, int cx, int cy, HDC source, int sx, int sy, DWORD rop) {
    DcObject *d = dc(hdc);
    DcObject *s = dc(source);
    if (!d || !s) {
        fail(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (rop != SRCCOPY) {
        fail(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Canvas canvas(*d);
    if (!canvas || !s->target || cx <= 0 || cy <= 0) return TRUE;
    // A copy within one surface reads the pixels as they were before it.
    SurfaceRef pixels = s->target;
    if (pixels.get() == d->target.get()) {
        // Reading from and painting onto the same surface would pick up pixels already overwritten
        // when the areas overlap, as in scrolling. The copy is taken before the canvas draws
        // anything.
        cairo_surface_t *copy = cairo_surface_create_similar_image(pixels.get(), CAIRO_FORMAT_ARGB32,
                                                                   cairo_image_surface_get_width(pixels.get()),
                                                                   cairo_image_surface_get_height(pixels.get()));
        cairo_t *cr = cairo_create(copy);
        cairo_set_source_surface(cr, pixels.get(), 0, 0);
        // The source operator replaces pixels instead of blending them, so the copy keeps the
        // alpha values exactly.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        pixels = SurfaceRef::adopt(copy);
    }
    // The phone's bitmaps are opaque but for those a program makes with alpha, which draw
    // blended by it, as a static control has always shown them.
    cairo_t *cr = canvas.cr();
    cairo_save(cr);
    cairo_rectangle(cr, canvas.ox + x, canvas.oy + y, cx, cy);
    cairo_clip(cr);
    // The source surface is placed so that its pixel (sx, sy) falls on (x, y). With both origins
    // at 0, x = 30 and sx = 10 put its left edge at 20, and its column 10 lands at 30. The clip
    // above cuts away the rest.
    cairo_set_source_surface(cr, pixels.get(), canvas.ox + x - (s->origin.x + sx), canvas.oy + y - (s->origin.y + sy));
    cairo_paint(cr);
    cairo_restore(cr);
    return TRUE;
}

// ---------------------------------------------------------------- surface DCs

HDC Engine::create_surface_dc(DWORD pid, cairo_surface_t *target, POINT origin, RECT clip) {
    if (!target) {
        fail(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    DcObject d;
    d.target = SurfaceRef::share(target);
    // Only a surface whose single colour is known at this point makes the canvas keep track of
    // blank areas; for others the question is never asked.
    d.maybe_blank = known_colour(target).has_value();
    d.origin = origin;
    d.clip = clip;
    d.pen = stock_[BLACK_PEN];
    d.brush = stock_[WHITE_BRUSH];
    d.font = stock_[SYSTEM_FONT];
    // Three objects and no bitmap: a surface DC draws on the surface it was given, and
    // select_object refuses to exchange it.
    for (Handle h : {d.pen, d.brush, d.font}) ++table_.find(h)->selections;
    return to_handle<HDC>(add(pid, Kind::SurfaceDc, std::move(d)));
}

void Engine::release_dc(HDC hdc) {
    Object *o = table_.find(handle_of(hdc), Kind::SurfaceDc);
    // Another kind of handle, or one already released, is ignored without an error.
    if (!o) return;
    deselect_all(o->as<DcObject>());
    table_.erase(handle_of(hdc));
}

// ---------------------------------------------------------------- process exit

void Engine::release_process(DWORD pid) {
    // The process's own DCs go first, which frees what they had selected, including objects of
    // other processes. Its other objects stay in the table until no remaining DC refers to them.
    std::vector<Handle> owned = table_.owned_by(pid);
    for (Handle h : owned) {
        Object *o = table_.find(h);
        if (o && o->is_dc()) {
            deselect_all(o->as<DcObject>());
            table_.erase(h);
        }
    }
    // What is still selected into another process's DC gives way to the defaults there.
    for (Handle dh : table_.dcs()) {
        DcObject &d = table_.find(dh)->as<DcObject>();
        auto reset = [&](Handle &slot, Handle fallback) {
            Object *o = table_.find(slot);
            // Only objects of the ending process are replaced. An empty slot, as the bitmap of a
            // surface DC is, and permanent objects are left as they are.
            if (!o || o->permanent || o->owner != pid) return;
            --o->selections;
            if (o->kind == Kind::Bitmap) {
                o->as<BitmapObject>().selected_in = 0;
                Object *b = table_.find(fallback);
                // The slot alone is not enough: the target would still be the old bitmap's
                // surface. Target and clip go back to the one-pixel default, as in a new memory
                // DC.
                d.target = b->as<BitmapObject>().pixels;
                d.clip = {0, 0, 1, 1};
            }
            slot = fallback;
            ++table_.find(fallback)->selections;
        };
        reset(d.pen, stock_[BLACK_PEN]);
        reset(d.brush, stock_[WHITE_BRUSH]);
        reset(d.font, stock_[SYSTEM_FONT]);
        reset(d.bitmap, default_bitmap_);
    }
    // Comes last, because the loop above still looks these objects up to read their owner and
    // lower their counts.
    for (Handle h : owned) table_.erase(h);
}

}  // namespace phone::gdi
