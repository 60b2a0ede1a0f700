#include "phone/kernel/dib.h"

#include <bit>
#include <cstring>
#include <string>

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

ArgbImage decode(const void *data, std::size_t size, bool icon) {
    ByteReader r(data, size, icon ? "icon image" : "bitmap");
    if (size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0)
        r.fail("PNG-compressed images are not supported; store the image as a DIB");

    const std::uint32_t header_size = r.u32("header size");
    std::int64_t width = 0, height = 0;
    int bpp = 0;
    std::uint32_t compression = kBiRgb;
    std::uint32_t colors_used = 0;
    Masks masks;
    bool core = false;
    if (header_size == 12) {  // BITMAPCOREHEADER: always bottom-up, RGBTRIPLE colour table
        core = true;
        width = r.u16("width");
        height = r.u16("height");
        r.u16("planes");
        bpp = r.u16("bit count");
        check_format(r, bpp, compression);
    } else if (header_size == 40 || header_size == 52 || header_size == 56 || header_size == 108 ||
               header_size == 124) {  // BITMAPINFOHEADER, its V2 and V3 extensions, V4, V5
        width = r.i32("width");
        height = r.i32("height");
        r.u16("planes");
        bpp = r.u16("bit count");
        compression = r.u32("compression");
        r.u32("image size");
        r.i32("horizontal resolution");
        r.i32("vertical resolution");
        colors_used = r.u32("colours used");
        r.u32("important colours");
        check_format(r, bpp, compression);
        if (header_size >= 52) {  // V2 and later carry the masks inside the header
            masks.r = r.u32("red mask");
            masks.g = r.u32("green mask");
            masks.b = r.u32("blue mask");
            if (header_size >= 56) masks.a = r.u32("alpha mask");
        }
        r.seek(header_size);
        if (compression == kBiBitfields && header_size == 40) {
            masks.r = r.u32("red mask");
            masks.g = r.u32("green mask");
            masks.b = r.u32("blue mask");
        }
    } else {
        r.fail("header size " + std::to_string(header_size) + " is not a bitmap header this phone reads");
    }

    if (compression == kBiRgb) {
        if (bpp == 16) masks = {0x7C00, 0x03E0, 0x001F, 0};
        if (bpp == 32) masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    }

    bool top_down = false;
    if (height < 0) {
        if (icon) r.fail("an icon image cannot be top-down");
        top_down = true;
        height = -height;
    }
    if (icon) height /= 2;  // the header counts the colour bits and the mask
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || width * height > kMaxPixels)
        r.fail("size " + std::to_string(width) + " x " + std::to_string(height) + " is out of range");

    // The colour table: indexed depths always have one; deeper ones may carry one too.
    std::size_t table = colors_used;
    if (bpp <= 8 && table == 0) table = std::size_t{1} << bpp;
    if (table > 256) r.fail("a colour table of " + std::to_string(table) + " entries is too long");
    std::vector<Rgb> palette(table);
    for (std::size_t i = 0; i < table; ++i) {
        Rgb &c = palette[i];
        c.b = r.u8("colour table");
        c.g = r.u8("colour table");
        c.r = r.u8("colour table");
        if (!core) r.u8("colour table");
    }

    const std::size_t stride = row_stride(width, bpp);
    const unsigned char *bits = r.bytes(stride * static_cast<std::size_t>(height), "pixel bits");

    ArgbImage img;
    img.width = static_cast<int>(width);
    img.height = static_cast<int>(height);
    img.pixels.resize(static_cast<std::size_t>(width * height));

    const bool use_alpha = icon && bpp == 32 && [&] {
        for (std::int64_t y = 0; y < height; ++y)
            for (std::int64_t x = 0; x < width; ++x)
                if (channel(le32(bits + y * stride + x * 4), masks.a) != 0) return true;
        return false;
    }();

    const unsigned char *mask_bits = nullptr;
    const std::size_t mask_stride = row_stride(width, 1);
    if (icon) {
        // An image with its own alpha may come without a mask.
        if (use_alpha && r.remaining() < mask_stride * static_cast<std::size_t>(height)) {
            mask_bits = nullptr;
        } else {
            mask_bits = r.bytes(mask_stride * static_cast<std::size_t>(height), "AND mask");
        }
    }

    for (std::int64_t row = 0; row < height; ++row) {
        const unsigned char *p = bits + row * stride;
        const std::int64_t y = top_down ? row : height - 1 - row;
        std::uint32_t *out = img.pixels.data() + y * width;
        for (std::int64_t x = 0; x < width; ++x) {
            Rgb c;
            std::uint8_t a = 255;
            auto indexed = [&](unsigned index) {
                if (index < palette.size()) c = palette[index];  // out of the table: black
            };
            switch (bpp) {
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
                    c = {channel(v, masks.r), channel(v, masks.g), channel(v, masks.b)};
                    break;
                }
                case 24:
                    c = {p[3 * x + 2], p[3 * x + 1], p[3 * x]};
                    break;
                case 32: {
                    const std::uint32_t v = le32(p + 4 * x);
                    c = {channel(v, masks.r), channel(v, masks.g), channel(v, masks.b)};
                    if (use_alpha) a = channel(v, masks.a);
                    break;
                }
            }
            if (mask_bits && !use_alpha) {
                const unsigned char *m = mask_bits + row * mask_stride;
                if ((m[x >> 3] >> (7 - (x & 7))) & 1) a = 0;
            }
            out[x] = premultiplied(a, c.r, c.g, c.b);
        }
    }
    return img;
}

}  // namespace

ArgbImage decode_dib(const void *data, std::size_t size) { return decode(data, size, false); }

ArgbImage decode_icon_image(const void *data, std::size_t size) { return decode(data, size, true); }

}  // namespace phone
