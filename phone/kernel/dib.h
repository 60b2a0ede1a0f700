// Device-independent bitmaps as resources hold them (RT_BITMAP: a packed DIB, header,
// colour table and bits; RT_ICON: the same with doubled height and an AND mask),
// decoded to premultiplied ARGB32 for the GDI.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace phone {

// Pixels top row first, each 0xAARRGGBB with the colour premultiplied by alpha (cairo's
// CAIRO_FORMAT_ARGB32 on a little-endian host).
struct ArgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// A packed DIB: BITMAPCOREHEADER, BITMAPINFOHEADER or its V4/V5 successors; 1, 4 and 8 bpp
// with a colour table, 16 and 32 bpp (BI_RGB or BI_BITFIELDS), 24 bpp; bottom-up or
// top-down. Bitmaps are opaque. Throws ResourceFormatError.
ArgbImage decode_dib(const void *data, std::size_t size);

// An icon or cursor image: a DIB whose header gives twice the height, the colour bits
// followed by a 1-bpp AND mask (set bits are transparent). A 32-bpp image with any
// non-zero alpha uses its alpha channel instead. Throws ResourceFormatError.
ArgbImage decode_icon_image(const void *data, std::size_t size);

}  // namespace phone
