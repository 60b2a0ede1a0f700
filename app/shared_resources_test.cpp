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

// The system resource library's strings, and the one buffer both loaders share.
#include "phone/kernel/modules.h"
#include "res/resource.h"
#include "tools/alarms_program.h"

namespace {

struct SystemStrings : ::testing::Test {
    std::unique_ptr<phone::Phone> phone;
    void boot(unsigned os, const char *locale = "en_US", bool tapres = true) {
        phone::Config cfg;
        cfg.os_major = os;
        cfg.locale = locale;
        cfg.tapres = tapres;
        FreeSystemResourceLibrary();
        phone.reset();
        phone = std::make_unique<phone::Phone>(cfg);
        AppInstance = phone->kernel().modules().load_program_module(alarms_program());
        fill_version();
        LoadSystemResourceLibrary();
    }
    void TearDown() override {
        FreeSystemResourceLibrary();
        phone.reset();
    }
};

TEST_F(SystemStrings, TheWordForAnAlarmByVersionAndLanguage) {
    struct Case {
        unsigned os;
        const char *locale;
        bool tapres;
        std::u16string alarm;
    };
    for (const Case &c :
         {Case{3, "de_DE", true, u"Alarm"}, Case{3, "en_US", false, u"Alarm"}, Case{4, "en_US", true, u"Alarm"},
          Case{5, "de_DE", true, u"Wecker"}, Case{6, "fr_FR", true, u"Alarme"}, Case{5, "en_US", false, u""}}) {
        boot(c.os, c.locale, c.tapres);
        EXPECT_EQ(std::u16string(LoadSystemString(IDS_SYS_ALARM)), c.alarm)
            << "version " << c.os << " " << c.locale << (c.tapres ? "" : " without the library");
    }
    boot(3);
    EXPECT_EQ(std::u16string(LoadSystemString(IDS_SYS_CLOCK)), u"Clock");
}

TEST_F(SystemStrings, AFailedLoadIsTriedAgainOnTheNextString) {
    boot(5);
    FreeSystemResourceLibrary();
    phone->kernel().set_fault("tapres", true);
    LoadSystemResourceLibrary();
    EXPECT_EQ(SystemResourceLibrary, nullptr);
    EXPECT_EQ(std::u16string(LoadSystemString(IDS_SYS_ALARM)), u"");
    phone->kernel().set_fault("tapres", false);
    EXPECT_EQ(std::u16string(LoadSystemString(IDS_SYS_ALARM)), u"Alarm");
    EXPECT_NE(SystemResourceLibrary, nullptr);
}

TEST_F(SystemStrings, LoadingTwiceAndFreeingTwiceChangeNothing) {
    boot(5);
    HMODULE loaded = SystemResourceLibrary;
    LoadSystemResourceLibrary();
    EXPECT_EQ(SystemResourceLibrary, loaded);
    EXPECT_EQ(phone->kernel().modules().library_refs(0), 1u);
    FreeSystemResourceLibrary();
    FreeSystemResourceLibrary();
    EXPECT_EQ(SystemResourceLibrary, nullptr);
    EXPECT_EQ(phone->kernel().modules().library_refs(0), 0u);
}

TEST_F(SystemStrings, BothLoadersFillTheOneBuffer) {
    boot(5);
    LPWSTR first = LoadAppString(IDS_DONE);
    EXPECT_EQ(std::u16string(first), u"Done");
    LPWSTR second = LoadSystemString(IDS_SYS_ALARM);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, StringBuffer);
    EXPECT_EQ(std::u16string(first), u"Alarm") << "the second load replaced the first text";
}

}  // namespace
