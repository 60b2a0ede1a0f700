#include "phone/gdi/surface.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

namespace phone {

bool write_png(cairo_surface_t *surface, const std::filesystem::path &path) {
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return false;
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    cairo_surface_flush(surface);
    if (cairo_surface_write_to_png(surface, tmp.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::error_code ec;
        std::filesystem::remove(tmp, ec);
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

COLORREF surface_pixel(cairo_surface_t *surface, int x, int y) {
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return CLR_INVALID;
    int w = cairo_image_surface_get_width(surface);
    int h = cairo_image_surface_get_height(surface);
    if (x < 0 || y < 0 || x >= w || y >= h) return CLR_INVALID;
    cairo_surface_flush(surface);
    const unsigned char *data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    cairo_format_t format = cairo_image_surface_get_format(surface);
    if (!data || (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)) return CLR_INVALID;
    std::uint32_t px = reinterpret_cast<const std::uint32_t *>(data + static_cast<std::ptrdiff_t>(y) * stride)[x];
    unsigned a = format == CAIRO_FORMAT_ARGB32 ? (px >> 24) & 0xff : 0xff;
    unsigned r = (px >> 16) & 0xff, g = (px >> 8) & 0xff, b = px & 0xff;
    if (a == 0) return RGB(0, 0, 0);
    if (a != 0xff) {  // stored premultiplied
        r = (r * 255 + a / 2) / a;
        g = (g * 255 + a / 2) / a;
        b = (b * 255 + a / 2) / a;
    }
    return RGB(r, g, b);
}

namespace {

// The pixels of a surface made by filled_surface, freed with it.
const cairo_user_data_key_t kPixelsKey{};
// What is known of a surface's pixels while they are: its colour, and where it was drawn on.
const cairo_user_data_key_t kKnownKey{};
struct Known {
    std::uint32_t colour = 0;
    RECT drawn{};  // empty while nothing was drawn
    RECT fill{};   // the last solid fill, while nothing drew over it
    std::uint32_t fill_colour = 0;
};

void free_pixels(void *pixels) { std::default_delete<std::uint32_t[]>()(static_cast<std::uint32_t *>(pixels)); }
void free_known(void *known) { std::default_delete<Known>()(static_cast<Known *>(known)); }

bool empty(const RECT &r) { return r.right <= r.left || r.bottom <= r.top; }
bool inside(const RECT &r, const RECT &in) {
    return !empty(r) && r.left >= in.left && r.top >= in.top && r.right <= in.right && r.bottom <= in.bottom;
}
bool overlap(const RECT &a, const RECT &b) {
    return !empty(a) && !empty(b) && a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

Known *known_of(cairo_surface_t *surface) {
    return surface ? static_cast<Known *>(cairo_surface_get_user_data(surface, &kKnownKey)) : nullptr;
}

}  // namespace

cairo_surface_t *filled_surface(int width, int height, COLORREF fill) {
    constexpr int kLargest = 32767;  // the largest side of an image cairo makes
    const bool valid = width > 0 && height > 0 && width <= kLargest && height <= kLargest;
    const int stride = valid ? cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width) : -1;
    if (stride > 0 && height <= std::numeric_limits<int>::max() / stride) {
        const std::size_t count = static_cast<std::size_t>(stride / 4) * static_cast<std::size_t>(height);
        auto pixels = std::make_unique_for_overwrite<std::uint32_t[]>(count);
        // An opaque colour is its own premultiplied value; the padding at a row's end is set too.
        const std::uint32_t px = 0xFF000000u | (std::uint32_t{GetRValue(fill)} << 16) |
                                 (std::uint32_t{GetGValue(fill)} << 8) | GetBValue(fill);
        std::fill_n(pixels.get(), count, px);
        cairo_surface_t *s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char *>(pixels.get()),
                                                                 CAIRO_FORMAT_ARGB32, width, height, stride);
        if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS &&
            cairo_surface_set_user_data(s, &kPixelsKey, pixels.get(), free_pixels) == CAIRO_STATUS_SUCCESS) {
            pixels.release();
            auto known = std::make_unique<Known>(Known{px, {}});
            if (cairo_surface_set_user_data(s, &kKnownKey, known.get(), free_known) == CAIRO_STATUS_SUCCESS)
                known.release();  // else unknown
            return s;
        }
        cairo_surface_destroy(s);
    }
    // Otherwise cairo's own, cleared and then filled, or in cairo's error state for a size it refuses.
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        cairo_t *cr = cairo_create(s);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgb(cr, GetRValue(fill) / 255.0, GetGValue(fill) / 255.0, GetBValue(fill) / 255.0);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    return s;
}

std::optional<std::uint32_t> known_colour(cairo_surface_t *surface) {
    const Known *known = known_of(surface);
    if (!known) return std::nullopt;
    return known->colour;
}

bool untouched(cairo_surface_t *surface, const RECT &r) {
    const Known *known = known_of(surface);
    return known && !overlap(known->drawn, r);
}

void drew_on(cairo_surface_t *surface, const RECT &r) {
    Known *known = known_of(surface);
    if (!known || empty(r)) return;
    if (overlap(known->fill, r)) known->fill = {};
    RECT &d = known->drawn;
    d = empty(d) ? r
                 : RECT{std::min(d.left, r.left), std::min(d.top, r.top), std::max(d.right, r.right),
                        std::max(d.bottom, r.bottom)};
}

void drew_on(cairo_surface_t *surface) {
    if (known_of(surface)) cairo_surface_set_user_data(surface, &kKnownKey, nullptr, nullptr);
}

void filled(cairo_surface_t *surface, const RECT &r, std::uint32_t colour) {
    if (Known *known = known_of(surface)) {
        known->fill = r;
        known->fill_colour = colour;
    }
}

std::optional<std::uint32_t> uniform_colour(cairo_surface_t *surface, const RECT &r) {
    const Known *known = known_of(surface);
    if (!known || empty(r)) return std::nullopt;
    if (!overlap(known->drawn, r)) return known->colour;
    if (inside(r, known->fill)) return known->fill_colour;
    return std::nullopt;
}

Surface::Surface(int width, int height, COLORREF fill) : width_(width), height_(height) {
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("surface size must be positive, not " + std::to_string(width) + " x " +
                                    std::to_string(height));
    surface_ = SurfaceRef::adopt(filled_surface(width, height, fill));
    if (cairo_surface_status(surface_.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(std::string("cannot make a surface: ") +
                                 cairo_status_to_string(cairo_surface_status(surface_.get())));
    // Its owner draws on it with cairo directly: nothing may count on its colour.
    drew_on(surface_.get());
}

void Surface::clear(COLORREF colour) {
    cairo_t *cr = cairo_create(surface_.get());
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgb(cr, GetRValue(colour) / 255.0, GetGValue(colour) / 255.0, GetBValue(colour) / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
}

}  // namespace phone
