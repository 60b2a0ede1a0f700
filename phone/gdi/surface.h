// Pixel surfaces the phone draws into: a reference-counted handle on a cairo surface,
// an owned ARGB32 surface of a given size, and PNG output.
#pragma once

#include <windows.h>

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <optional>

namespace phone {

// Shares one reference of a cairo surface; copies take another reference.
class SurfaceRef {
public:
    SurfaceRef() = default;
    // Adopts a reference the caller already holds (as cairo_*_create hands out).
    static SurfaceRef adopt(cairo_surface_t *s) { return SurfaceRef(s); }
    // Takes a reference of its own.
    static SurfaceRef share(cairo_surface_t *s) { return SurfaceRef(s ? cairo_surface_reference(s) : nullptr); }

    SurfaceRef(const SurfaceRef &o) : s_(o.s_ ? cairo_surface_reference(o.s_) : nullptr) {}
    SurfaceRef(SurfaceRef &&o) noexcept : s_(o.s_) { o.s_ = nullptr; }
    SurfaceRef &operator=(SurfaceRef o) noexcept {
        std::swap(s_, o.s_);
        return *this;
    }
    ~SurfaceRef() {
        if (s_) cairo_surface_destroy(s_);
    }

    cairo_surface_t *get() const { return s_; }
    explicit operator bool() const { return s_ != nullptr; }

private:
    explicit SurfaceRef(cairo_surface_t *s) : s_(s) {}
    cairo_surface_t *s_ = nullptr;
};

// Writes a surface as PNG, through a temporary file so that a failed write leaves any
// earlier file of that name intact. False (and no file) when it cannot be written.
bool write_png(cairo_surface_t *surface, const std::filesystem::path &path);

// The colour of one pixel of an image surface, or CLR_INVALID outside it (or for a
// surface that is not an image).
COLORREF surface_pixel(cairo_surface_t *surface, int x, int y);

// A new w x h ARGB32 image surface with every pixel one opaque colour, as a reference the
// caller holds (never null: in cairo's error state for a size it refuses). Its pixels are
// set once, straight to the colour, instead of being cleared first and painted over: a
// window's backing surface is made for every window that shows.
cairo_surface_t *filled_surface(int width, int height, COLORREF fill);

// A surface made by filled_surface is known to have its colour (an ARGB32 pixel value)
// everywhere outside one rectangle, which holds whatever was drawn on it since (empty until
// something draws): a solid fill of that colour outside it then changes nothing, and is
// skipped (a window's erase over its new surface, each control's background over that,
// beside the controls drawn before it). Whatever draws on the surface says where with
// drew_on first, or that it may draw anywhere; a surface drawn on anywhere, or in another
// colour than its own, is never known again.
//
// The colour the surface has wherever nothing was drawn, while it is known.
std::optional<std::uint32_t> known_colour(cairo_surface_t *surface);
// Whether nothing was drawn on `r` (surface coordinates) of a surface whose colour is known.
bool untouched(cairo_surface_t *surface, const RECT &r);
void drew_on(cairo_surface_t *surface, const RECT &r);
void drew_on(cairo_surface_t *surface);
// A solid fill of `r` in `colour` (an ARGB32 value), after drew_on for it: until something
// draws over it, or another fill is made, its pixels are known to be that colour.
void filled(cairo_surface_t *surface, const RECT &r, std::uint32_t colour);
// The one colour every pixel of `r` is known to have (nothing drew there since the surface
// was made, or since the last fill that covered it), or none.
std::optional<std::uint32_t> uniform_colour(cairo_surface_t *surface, const RECT &r);

// A w x h ARGB32 image surface, owned.
class Surface {
public:
    // Throws std::invalid_argument for a size that is not positive, std::runtime_error
    // when cairo cannot make the surface.
    Surface(int width, int height, COLORREF fill = RGB(255, 255, 255));

    int width() const { return width_; }
    int height() const { return height_; }
    cairo_surface_t *get() const { return surface_.get(); }

    void clear(COLORREF colour);
    COLORREF pixel(int x, int y) const { return surface_pixel(surface_.get(), x, y); }
    bool write_png(const std::filesystem::path &path) const { return phone::write_png(surface_.get(), path); }

private:
    int width_;
    int height_;
    SurfaceRef surface_;
};

}  // namespace phone
