#include "phone/kernel/dib.h"

#include <bit>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "phone/kernel/byte_reader.h"

namespace phone {

namespace {

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kBiJpeg = 4;
constexpr std::uint32_t kBiPng = 5;

// Far beyond any phone image; keeps a corrupt header from asking for gigabytes.
constexpr std::int64_t kMaxSide = 4096;
constexpr std::int64_t kMaxPixels = 16 * 1024 * 1024;

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

struct Masks {
    std::uint32_t r = 0, g = 0, b = 0, a = 0;
};

// Scales the bits of `mask` in `value` to 0..255.
std::uint8_t channel(std::uint32_t value, std::uint32_t mask) {
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const std::uint64_t max = std::uint64_t{mask} >> shift;
    const std::uint64_t v = (std::uint64_t{value} & mask) >> shift;
    return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
}

std::uint32_t premultiplied(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    auto mul = [a](std::uint8_t c) { return static_cast<std::uint32_t>((c * a + 127) / 255); };
    return std::uint32_t{a} << 24 | mul(r) << 16 | mul(g) << 8 | mul(b);
}

std::uint32_t le32(const unsigned char *p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::size_t row_stride(std::int64_t width, int bpp) { return static_cast<std::size_t>((width * bpp + 31) / 32 * 4); }

void check_format(ByteReader &r, int bpp, std::uint32_t compression) {
    switch (compression) {
        case kBiRgb:
            break;
        case kBiBitfields:
            if (bpp != 16 && bpp != 32)
                r.fail("BI_BITFIELDS needs 16 or 32 bits per pixel, not " + std::to_string(bpp));
            break;
        case kBiRle8:
        case kBiRle4:
            r.fail("run-length compressed bitmaps are not supported");
        case kBiJpeg:
        case kBiPng:
            r.fail("JPEG and PNG bitmaps are not supported");
        default:
            r.fail("unknown compression " + std::to_string(compression));
    }
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        r.fail(std::to_string(bpp) + " bits per pixel is not a DIB depth");
}

// What the header says of the image.
struct DibHeader {
    std::int64_t width = 0, height = 0;
    int bpp = 0;
    std::uint32_t compression = kBiRgb;
    std::uint32_t colors_used = 0;
    Masks masks;
    bool core = false;  // BITMAPCOREHEADER: RGBTRIPLE colour table
    bool top_down = false;
};

// BITMAPCOREHEADER: always bottom-up.
void read_core_header(ByteReader &r, DibHeader &h) {
    h.core = true;
    h.width = r.u16("width");
    h.height = r.u16("height");
    r.u16("planes");
    h.bpp = r.u16("bit count");
    check_format(r, h.bpp, h.compression);
}

// BITMAPINFOHEADER, its V2 and V3 extensions, V4 and V5.
void read_info_header(ByteReader &r, std::uint32_t header_size, DibHeader &h) {
    h.width = r.i32("width");
    h.height = r.i32("height");
    r.u16("planes");
    h.bpp = r.u16("bit count");
    h.compression = r.u32("compression");
    r.u32("image size");
    r.i32("horizontal resolution");
    r.i32("vertical resolution");
    h.colors_used = r.u32("colours used");
    r.u32("important colours");
    check_format(r, h.bpp, h.compression);
    if (header_size >= 52) {  // V2 and later carry the masks inside the header
        h.masks.r = r.u32("red mask");
        h.masks.g = r.u32("green mask");
        h.masks.b = r.u32("blue mask");
        if (header_size >= 56) h.masks.a = r.u32("alpha mask");
    }
    r.seek(header_size);
    if (h.compression == kBiBitfields && header_size == 40) {
        h.masks.r = r.u32("red mask");
        h.masks.g = r.u32("green mask");
        h.masks.b = r.u32("blue mask");
    }
}

// The header, with the masks of an uncompressed 16 or 32 bpp image and the image's own
// height (an icon's header counts the colour bits and the mask).
DibHeader read_header(ByteReader &r, bool icon) {
    DibHeader h;
    const std::uint32_t header_size = r.u32("header size");
    if (header_size == 12)
        read_core_header(r, h);
    else if (header_size == 40 || header_size == 52 || header_size == 56 || header_size == 108 || header_size == 124)
        read_info_header(r, header_size, h);
    else
        r.fail("header size " + std::to_string(header_size) + " is not a bitmap header this phone reads");

    if (h.compression == kBiRgb) {
        if (h.bpp == 16) h.masks = {0x7C00, 0x03E0, 0x001F, 0};
        if (h.bpp == 32) h.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    }
    if (h.height < 0) {
        if (icon) r.fail("an icon image cannot be top-down");
        h.top_down = true;
        h.height = -h.height;
    }
    if (icon) h.height /= 2;
    if (h.width <= 0 || h.height <= 0 || h.width > kMaxSide || h.height > kMaxSide || h.width * h.height > kMaxPixels)
        r.fail("size " + std::to_string(h.width) + " x " + std::to_string(h.height) + " is out of range");
    return h;
}

// The colour table: indexed depths always have one; deeper ones may carry one too.
std::vector<Rgb> read_palette(ByteReader &r, const DibHeader &h) {
    std::size_t table = h.colors_used;
    if (h.bpp <= 8 && table == 0) table = std::size_t{1} << h.bpp;
    if (table > 256) r.fail("a colour table of " + std::to_string(table) + " entries is too long");
    std::vector<Rgb> palette(table);
    for (Rgb &c : palette) {
        c.b = r.u8("colour table");
        c.g = r.u8("colour table");
        c.r = r.u8("colour table");
        if (!h.core) r.u8("colour table");
    }
    return palette;
}

// Whether a 32-bpp image gives any pixel a non-zero alpha.
bool any_alpha(const unsigned char *bits, std::size_t stride, const DibHeader &h) {
    for (std::int64_t y = 0; y < h.height; ++y)
        for (std::int64_t x = 0; x < h.width; ++x)
            if (channel(le32(bits + y * stride + x * 4), h.masks.a) != 0) return true;
    return false;
}

// An icon's AND mask; an image with its own alpha may come without one (null then).
const unsigned char *read_and_mask(ByteReader &r, const DibHeader &h, bool use_alpha) {
    const std::size_t size = row_stride(h.width, 1) * static_cast<std::size_t>(h.height);
    if (use_alpha && r.remaining() < size) return nullptr;
    return r.bytes(size, "AND mask");
}

// The colour of pixel x of a row, and its alpha where the image's own alpha is used.
std::pair<Rgb, std::uint8_t> pixel(const unsigned char *p, std::int64_t x, const DibHeader &h,
                                   const std::vector<Rgb> &palette, bool use_alpha) {
    Rgb c;
    std::uint8_t a = 255;
    auto indexed = [&](unsigned index) {
        if (index < palette.size()) c = palette[index];  // out of the table: black
    };
    switch (h.bpp) {
        case 1:
            indexed((p[x >> 3] >> (7 - (x & 7))) & 1);
            break;
        case 4:
            indexed((p[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF);
            break;
        case 8:
            indexed(p[x]);
            break;
        case 16: {
            const std::uint32_t v = static_cast<std::uint32_t>(p[2 * x] | p[2 * x + 1] << 8);
            c = {channel(v, h.masks.r), channel(v, h.masks.g), channel(v, h.masks.b)};
            break;
        }
        case 24:
            c = {p[3 * x + 2], p[3 * x + 1], p[3 * x]};
            break;
        case 32: {
            const std::uint32_t v = le32(p + 4 * x);
            c = {channel(v, h.masks.r), channel(v, h.masks.g), channel(v, h.masks.b)};
            if (use_alpha) a = channel(v, h.masks.a);
            break;
        }
    }
    return {c, a};
}

ArgbImage decode(const void *data, std::size_t size, bool icon) {
    ByteReader r(data, size, icon ? "icon image" : "bitmap");
    if (size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0)
        r.fail("PNG-compressed images are not supported; store the image as a DIB");
    const DibHeader h = read_header(r, icon);
    const std::vector<Rgb> palette = read_palette(r, h);
    const std::size_t stride = row_stride(h.width, h.bpp);
    const unsigned char *bits = r.bytes(stride * static_cast<std::size_t>(h.height), "pixel bits");
    const bool use_alpha = icon && h.bpp == 32 && any_alpha(bits, stride, h);
    const unsigned char *mask_bits = icon ? read_and_mask(r, h, use_alpha) : nullptr;
    const std::size_t mask_stride = row_stride(h.width, 1);

    ArgbImage img;
    img.width = static_cast<int>(h.width);
    img.height = static_cast<int>(h.height);
    img.pixels.resize(static_cast<std::size_t>(h.width * h.height));
    for (std::int64_t row = 0; row < h.height; ++row) {
        const unsigned char *p = bits + row * stride;
        const std::int64_t y = h.top_down ? row : h.height - 1 - row;
        std::uint32_t *out = img.pixels.data() + y * h.width;
        for (std::int64_t x = 0; x < h.width; ++x) {
            auto [c, a] = pixel(p, x, h, palette, use_alpha);
            // Set bits of the mask are transparent.
            if (mask_bits && !use_alpha && ((mask_bits[row * mask_stride + (x >> 3)] >> (7 - (x & 7))) & 1)) a = 0;
            out[x] = premultiplied(a, c.r, c.g, c.b);
        }
    }
    return img;
}

}  // namespace

ArgbImage decode_dib(const void *data, std::size_t size) { return decode(data, size, false); }

ArgbImage decode_icon_image(const void *data, std::size_t size) { return decode(data, size, true); }

}  // namespace phone
