// The shared fonts: nine points at the screen's resolution, ClearType from version 4 on,
// and the three fonts differing only as they should.
#include <gtest/gtest.h>

#include <cstring>

#include "app/shared_resources.h"
#include "phone/device/phone.h"

namespace {

LOGFONTW font_of(HFONT f) {
    LOGFONTW lf{};
    EXPECT_EQ(GetObjectW(f, sizeof lf, &lf), static_cast<int>(sizeof lf));
    return lf;
}

LOGFONTW stock_font() {
    LOGFONTW lf{};
    GetObjectW(GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
    return lf;
}

void fill_version() {
    OsVersion.dwOSVersionInfoSize = sizeof(OSVERSIONINFO);
    GetVersionExW(&OsVersion);
}

TEST(SharedFonts, HeightFollowsTheScreenResolution) {
    struct Case {
        int dpi;
        LONG height;
    };
    for (Case c : {Case{96, -12}, Case{131, -16}, Case{192, -24}}) {
        phone::Config cfg;
        cfg.dpi = c.dpi;
        phone::Phone phone(cfg);
        fill_version();
        CreateSharedFonts();
        EXPECT_EQ(font_of(NormalFont).lfHeight, c.height) << c.dpi << " dpi";
        DeleteSharedFonts();
        EXPECT_EQ(phone.gdi_objects(0), 0u) << "the three fonts and the device context are gone";
    }
}

TEST(SharedFonts, QualityIsClearTypeFromVersionFourOn) {
    for (unsigned version : {3u, 4u, 5u, 6u}) {
        phone::Config cfg;
        cfg.os_major = version;
        phone::Phone phone(cfg);
        fill_version();
        CreateSharedFonts();
        BYTE expected = version >= 4 ? CLEARTYPE_QUALITY : stock_font().lfQuality;
        for (HFONT f : {NormalFont, LinkFont, BoldFont}) EXPECT_EQ(font_of(f).lfQuality, expected) << version;
        DeleteSharedFonts();
    }
}

TEST(SharedFonts, LinkIsUnderlinedAndBoldIsHeavierAndNothingElseDiffers) {
    phone::Phone phone;
    fill_version();
    CreateSharedFonts();
    LOGFONTW normal = font_of(NormalFont), link = font_of(LinkFont), bold = font_of(BoldFont);
    LOGFONTW stock = stock_font();
    EXPECT_EQ(normal.lfWeight, stock.lfWeight);
    EXPECT_EQ(normal.lfUnderline, 0);
    EXPECT_EQ(std::u16string(normal.lfFaceName), std::u16string(stock.lfFaceName));

    LOGFONTW expected_link = normal;
    expected_link.lfUnderline = 1;
    EXPECT_EQ(std::memcmp(&link, &expected_link, sizeof link), 0);

    LOGFONTW expected_bold = normal;
    expected_bold.lfWeight = FW_BOLD;
    EXPECT_EQ(std::memcmp(&bold, &expected_bold, sizeof bold), 0);
    DeleteSharedFonts();
}

}  // namespace
