#include "phone/gdi/surface.h"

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

Surface::Surface(int width, int height, COLORREF fill) : width_(width), height_(height) {
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("surface size must be positive, not " + std::to_string(width) + " x " +
                                    std::to_string(height));
    surface_ = SurfaceRef::adopt(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface_.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(std::string("cannot make a surface: ") +
                                 cairo_status_to_string(cairo_surface_status(surface_.get())));
    clear(fill);
}

void Surface::clear(COLORREF colour) {
    cairo_t *cr = cairo_create(surface_.get());
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgb(cr, GetRValue(colour) / 255.0, GetGValue(colour) / 255.0, GetBValue(colour) / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
}

}  // namespace phone
