#include "phone/kernel/dib.h"

#include <gtest/gtest.h>

#include "phone/kernel/resource_formats.h"
#include "phone/testing/byte_builder.h"

namespace phone {
namespace {

using testing::Bytes;

constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kBlack = 0xFF000000,
                        kWhite = 0xFFFFFFFF;

Bytes &info_header(Bytes &b, int width, int height, int bpp, std::uint32_t compression = 0, std::uint32_t used = 0) {
    return b.u32(40)
        .u32(static_cast<std::uint32_t>(width))
        .u32(static_cast<std::uint32_t>(height))
        .u16(1)
        .u16(bpp)
        .u32(compression)
        .u32(0)
        .u32(0)
        .u32(0)
        .u32(used)
        .u32(0);
}

Bytes &rgbquad(Bytes &b, std::uint32_t argb) {
    return b.u8(argb & 0xFF).u8((argb >> 8) & 0xFF).u8((argb >> 16) & 0xFF).u8(0);
}

// A 3 x 2 8-bpp bitmap, bottom-up: the file's first row is the image's bottom row.
Bytes tiny_8bpp(int height_sign = 1) {
    Bytes b;
    info_header(b, 3, 2 * height_sign, 8, 0, 3);
    rgbquad(b, kRed);
    rgbquad(b, kGreen);
    rgbquad(b, kBlue);
    b.u8(0).u8(1).u8(2).u8(0);  // row stride 4
    b.u8(2).u8(2).u8(7).u8(0);  // 7 is outside the colour table
    return b;
}

std::vector<std::uint32_t> rows(std::initializer_list<std::uint32_t> px) { return px; }

TEST(Dib, EightBitBottomUpAndTopDown) {
    const Bytes up = tiny_8bpp();
    const ArgbImage a = decode_dib(up.data(), up.size());
    EXPECT_EQ(a.width, 3);
    EXPECT_EQ(a.height, 2);
    EXPECT_EQ(a.pixels, rows({kBlue, kBlue, kBlack, kRed, kGreen, kBlue}));

    const Bytes down = tiny_8bpp(-1);
    const ArgbImage b = decode_dib(down.data(), down.size());
    EXPECT_EQ(b.pixels, rows({kRed, kGreen, kBlue, kBlue, kBlue, kBlack}));
}

TEST(Dib, EveryDepth) {
    struct Case {
        const char *what;
        Bytes bytes;
        std::vector<std::uint32_t> pixels;  // 3 x 1
    };
    std::vector<Case> cases;
    {
        Bytes b;
        info_header(b, 3, 1, 1);
        rgbquad(b, kBlack);
        rgbquad(b, kWhite);
        b.u8(0b10100000).u8(0).u8(0).u8(0);
        cases.push_back({"1 bpp", b, {kWhite, kBlack, kWhite}});
    }
    {
        Bytes b;
        info_header(b, 3, 1, 4, 0, 3);
        rgbquad(b, kRed);
        rgbquad(b, kGreen);
        rgbquad(b, kBlue);
        b.u8(0x21).u8(0x00).u8(0).u8(0);
        cases.push_back({"4 bpp", b, {kBlue, kGreen, kRed}});
    }
    {
        Bytes b;
        info_header(b, 3, 1, 16);
        b.u16(0x7C00).u16(0x03E0).u16(0x001F).u16(0);  // 5-5-5
        cases.push_back({"16 bpp 5-5-5", b, {kRed, kGreen, kBlue}});
    }
    {
        Bytes b;
        info_header(b, 3, 1, 16, 3);
        b.u32(0xF800).u32(0x07E0).u32(0x001F);  // 5-6-5 masks after the header
        b.u16(0xF800).u16(0x07E0).u16(0xFFFF).u16(0);
        cases.push_back({"16 bpp bit fields", b, {kRed, kGreen, kWhite}});
    }
    {
        Bytes b;
        info_header(b, 3, 1, 24);
        b.u8(0).u8(0).u8(255).u8(0).u8(255).u8(0).u8(0x10).u8(0x20).u8(0x30).u8(0).u8(0).u8(0);
        cases.push_back({"24 bpp", b, {kRed, kGreen, 0xFF302010}});
    }
    {
        Bytes b;
        info_header(b, 3, 1, 32);
        b.u32(0x00FF0000).u32(0x1200FF00).u32(0x800000FF);  // the fourth byte means nothing in a bitmap
        cases.push_back({"32 bpp", b, {kRed, kGreen, kBlue}});
    }
    {
        Bytes b;
        b.u32(12).u16(3).u16(1).u16(8).u16(8);  // BITMAPCOREHEADER, RGBTRIPLE colours
        for (int i = 0; i < 256; ++i) b.u8(i).u8(0).u8(255 - i);
        b.u8(0).u8(255).u8(1).u8(0);
        cases.push_back({"core header", b, {kRed, kBlue, 0xFFFE0001}});
    }
    {
        Bytes b;
        info_header(b, 3, 1, 24, 0, 2);  // a colour table a deep bitmap need not use
        rgbquad(b, kWhite);
        rgbquad(b, kWhite);
        b.u8(0).u8(0).u8(255).u8(0).u8(255).u8(0).u8(255).u8(0).u8(0).u8(0).u8(0).u8(0);
        cases.push_back({"24 bpp after a colour table", b, {kRed, kGreen, kBlue}});
    }
    for (const Case &c : cases) {
        const ArgbImage img = decode_dib(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(img.width, 3) << c.what;
        EXPECT_EQ(img.height, 1) << c.what;
        EXPECT_EQ(img.pixels, c.pixels) << c.what;
    }
}

TEST(Dib, RefusesWhatItCannotRead) {
    struct Case {
        const char *what;
        Bytes bytes;
        const char *message;
    };
    std::vector<Case> cases;
    {
        Bytes b;
        info_header(b, 2, 2, 8, 1);
        cases.push_back({"RLE8", b, "run-length"});
    }
    {
        Bytes b;
        info_header(b, 2, 2, 7);
        cases.push_back({"7 bpp", b, "bits per pixel"});
    }
    {
        Bytes b;
        info_header(b, 2, 2, 24, 3);
        cases.push_back({"bit fields at 24 bpp", b, "BI_BITFIELDS"});
    }
    {
        Bytes b;
        info_header(b, 0, 2, 24);
        cases.push_back({"no width", b, "out of range"});
    }
    {
        Bytes b;
        info_header(b, 100000, 100000, 1);
        cases.push_back({"huge", b, "out of range"});
    }
    {
        Bytes b;
        b.u32(64);
        cases.push_back({"OS/2 header", b, "header size 64"});
    }
    {
        Bytes b;
        b.u8(0x89).u8('P').u8('N').u8('G').u8('\r').u8('\n').u8(0x1a).u8('\n').u32(0);
        cases.push_back({"PNG", b, "PNG"});
    }
    {
        Bytes b;
        info_header(b, 2, 2, 8, 0, 300);
        cases.push_back({"long colour table", b, "colour table"});
    }
    for (const Case &c : cases) {
        try {
            decode_dib(c.bytes.data(), c.bytes.size());
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const ResourceFormatError &e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

TEST(Dib, TruncatedBitmapsAreRefused) {
    const std::vector<std::uint8_t> good = tiny_8bpp().vec();
    for (std::size_t n = 0; n < good.size(); ++n) {
        std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_THROW(decode_dib(cut.data(), cut.size()), ResourceFormatError) << n;
    }
}

// A 2 x 2 icon image: header height 4, 8-bpp colour rows, then the AND mask.
Bytes icon_8bpp() {
    Bytes b;
    info_header(b, 2, 4, 8, 0, 2);
    rgbquad(b, kRed);
    rgbquad(b, kGreen);
    b.u8(0).u8(1).u8(0).u8(0);  // bottom row
    b.u8(1).u8(0).u8(0).u8(0);  // top row
    b.u32(0x00000040);          // bottom row: the right pixel is transparent
    b.u32(0x00000000);
    return b;
}

TEST(IconImage, AndMaskMakesPixelsTransparent) {
    const Bytes b = icon_8bpp();
    const ArgbImage img = decode_icon_image(b.data(), b.size());
    EXPECT_EQ(img.width, 2);
    EXPECT_EQ(img.height, 2);
    EXPECT_EQ(img.pixels, rows({kGreen, kRed, kRed, 0x00000000}));

    const std::vector<std::uint8_t> good = b.vec();
    for (std::size_t n = 0; n < good.size(); ++n) {
        std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_THROW(decode_icon_image(cut.data(), cut.size()), ResourceFormatError) << n;
    }
}

TEST(IconImage, AlphaChannelIsPremultiplied) {
    Bytes b;
    info_header(b, 2, 2, 32);
    b.u32(0x80FF0000).u32(0x00FFFFFF);  // half-transparent red, fully transparent white
    b.u32(0x00000000);                  // AND mask, ignored with an alpha channel
    const ArgbImage img = decode_icon_image(b.data(), b.size());
    EXPECT_EQ(img.height, 1);
    EXPECT_EQ(img.pixels, rows({0x80800000, 0x00000000}));

    // Without any alpha the mask decides, as for shallower images.
    Bytes opaque;
    info_header(opaque, 2, 2, 32);
    opaque.u32(0x00FF0000).u32(0x0000FF00).u32(0x00000040);
    EXPECT_EQ(decode_icon_image(opaque.data(), opaque.size()).pixels, rows({kRed, 0x00000000}));

    Bytes top_down;
    info_header(top_down, 2, -4, 8);
    EXPECT_THROW(decode_icon_image(top_down.data(), top_down.size()), ResourceFormatError);
}

}  // namespace
}  // namespace phone
