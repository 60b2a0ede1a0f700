/*
 * Tests the phone's Locale from the outside: a real Phone is booted, its locale changed through
 * set_locale, set_override and set_hour_clock, and the result read back with GetLocaleInfoW as a
 * program would. This covers what LocaleData alone does not have: buffer rules, overrides, other
 * locales by LCID, the copy of the name in the config and the WM_WININICHANGE message to running
 * programs. The API reaches the phone through a global kernel, so a phone has to exist before any
 * query.
 */
#include "phone/kernel/locale.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>

#include "phone/device/phone.h"
#include "phone/kernel/kernel.h"
#include "phone/testing/case_name.h"
#include "phone/testing/log_capture.h"
#include "phone/testing/host_window.h"

namespace phone {
namespace {

// Each test gets a freshly booted en_US phone, so overrides and clock choices do not carry over to
// the next one.
class LocaleTest : public ::testing::Test {
protected:
    void boot(const char *locale) {
        Config cfg;
        cfg.locale = locale;
        phone_ = std::make_unique<Phone>(cfg);
    }
    void SetUp() override { boot("en_US"); }
    void TearDown() override { phone_.reset(); }
    Locale &locale() { return phone_->kernel().locale(); }

    // Returns u"<failed>" when the API gives 0. An empty answer still counts its NUL and gives 1,
    // so it comes back as an empty string and is not mistaken for a failure.
    static std::u16string query(LCTYPE type, LCID lcid = LOCALE_USER_DEFAULT) {
        std::array<WCHAR, 100> buffer{};
        int n = GetLocaleInfoW(lcid, type, buffer.data(), static_cast<int>(buffer.size()));
        return n > 0 ? std::u16string(buffer.data()) : u"<failed>";
    }

    std::unique_ptr<Phone> phone_;
};

// One query into a buffer of 8 units, prefilled with 'x', for the answer "ab".
struct BufferCase {
    const char *what;
    int capacity;
    bool null_buffer;
    int result;
    DWORD error;                  // last error after the call; 0xBAD means untouched
    std::u16string buffer_after;  // the whole 8 units
};

void PrintTo(const BufferCase &c, std::ostream *os) { *os << c.what; }

class LocaleBuffer : public LocaleTest, public ::testing::WithParamInterface<BufferCase> {};

TEST_P(LocaleBuffer, FollowsThePlatformsRules) {
    const auto &c = GetParam();
    // The override fixes the answer at two characters, whatever the locale has, so the sizes in
    // the table hold: "ab" and its NUL need 3 units.
    locale().set_override(LOCALE_STIME, u"ab");
    std::u16string buffer(8, u'x');
    // A value no case expects as an error, to show that success leaves the last error alone.
    SetLastError(0xBAD);
    int n = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIME, c.null_buffer ? nullptr : buffer.data(), c.capacity);
    EXPECT_EQ(n, c.result);
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(buffer, c.buffer_after);
}

// Capacity 0 asks for the size and never writes, with or without a buffer. One that is too small
// is filled as far as it goes, without a NUL, and the call returns 0: capacity 2 leaves "ab",
// capacity 1 leaves "a". The exact-fit strings are built with a length of 8, because the literal
// alone would end at its NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocaleBuffer,
    ::testing::Values(BufferCase{"size asked", 0, false, 3, 0xBAD, u"xxxxxxxx"},
                      BufferCase{"size asked without buffer", 0, true, 3, 0xBAD, u"xxxxxxxx"},
                      BufferCase{"exact fit", 3, false, 3, 0xBAD, std::u16string(u"ab\0xxxxx", 8)},
                      BufferCase{"room to spare", 8, false, 3, 0xBAD, std::u16string(u"ab\0xxxxx", 8)},
                      BufferCase{"no room for the NUL", 2, false, 0, ERROR_INSUFFICIENT_BUFFER, u"abxxxxxx"},
                      BufferCase{"one unit", 1, false, 0, ERROR_INSUFFICIENT_BUFFER, u"axxxxxxx"},
                      BufferCase{"no buffer", 5, true, 0, ERROR_INSUFFICIENT_BUFFER, u"xxxxxxxx"},
                      BufferCase{"negative size", -1, false, 0, ERROR_INVALID_PARAMETER, u"xxxxxxxx"}),
    phone::testing::CaseNamer<&BufferCase::what>{});

TEST_F(LocaleTest, UnknownItemIsAnInvalidParameter) {
    std::u16string buffer(8, u'x');
    SetLastError(0);
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, 0x1234, buffer.data(), 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(buffer, u"xxxxxxxx");
    SetLastError(0);
    // Asking for the size fails in the same way: the item is looked up before the buffer arguments
    // are considered.
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, 0x1234, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(LocaleTest, TheDefaultLocalesAndThePhonesOwnAnswer) {
    for (LCID lcid : {LCID{0}, LCID{LOCALE_USER_DEFAULT}, LCID{LOCALE_SYSTEM_DEFAULT}, LCID{0x0409}})
        EXPECT_EQ(query(LOCALE_SDAYNAME1, lcid), u"Monday") << lcid;
    SetLastError(0);
    EXPECT_EQ(query(LOCALE_SDAYNAME1, 0x7F7F), u"<failed>");  // no locale has that number
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(LocaleTest, AnotherLocaleAnswersItsOwnSettingsNotTheUsers) {
    EXPECT_EQ(query(LOCALE_SDAYNAME1, 0x0407), u"Montag");
    EXPECT_EQ(query(LOCALE_STIME, 0x0c0c), u" 'h' ");
    EXPECT_EQ(query(LOCALE_STIMEFORMAT, 0x0c0c), u"HH 'h' mm 'min' ss 's'");
    locale().set_override(LOCALE_SDAYNAME1, u"Moonday");
    locale().set_hour_clock(true);
    EXPECT_EQ(query(LOCALE_SDAYNAME1), u"Moonday");
    EXPECT_EQ(query(LOCALE_SDAYNAME1, 0x0407), u"Montag") << "an override is the user's locale's only";
    EXPECT_EQ(query(LOCALE_ITIME, 0x0809), u"1") << "en-GB keeps its own clock";
    // en-CA is the telling case: its own clock has 12 hours, so the user's 24-hour choice would
    // show here as "1". en-GB has 24 hours anyway.
    EXPECT_EQ(query(LOCALE_ITIME, 0x1009), u"0") << "en-CA keeps its own clock";
}

TEST_F(LocaleTest, SizeAskedIsWhatAFullQueryReturns) {
    for (LCTYPE type : {LCTYPE{LOCALE_SDAYNAME3}, LCTYPE{LOCALE_STIMEFORMAT}, LCTYPE{LOCALE_SLANGUAGE}}) {
        int size = GetLocaleInfoW(LOCALE_USER_DEFAULT, type, nullptr, 0);
        std::u16string buffer(static_cast<std::size_t>(size), u'x');
        EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer.data(), size), size) << type;
        EXPECT_EQ(buffer.back(), u'\0') << type;
        // One unit less must fail, which proves that the size reported is the smallest that works.
        EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer.data(), size - 1), 0) << type;
    }
}

TEST_F(LocaleTest, OverridesReplaceAnswersUntilCleared) {
    locale().set_override(LOCALE_ITIME, u"2");
    // An override may be empty: it then answers with the NUL alone, size 1, and does not fall back
    // to "Sun".
    locale().set_override(LOCALE_SABBREVDAYNAME7, u"");
    EXPECT_EQ(query(LOCALE_ITIME), u"2");
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SABBREVDAYNAME7, nullptr, 0), 1);
    EXPECT_EQ(query(LOCALE_STIMEFORMAT), u"h:mm:ss tt");  // other items keep the locale's
    // Without user overrides the locale's own answer comes back.
    EXPECT_EQ(query(LOCALE_ITIME | LOCALE_NOUSEROVERRIDE), u"0");
    locale().clear_overrides();
    EXPECT_EQ(query(LOCALE_ITIME), u"0");
    EXPECT_EQ(query(LOCALE_SABBREVDAYNAME7), u"Sun");
}

TEST_F(LocaleTest, OverrideOfAnUnknownItemIsRefused) {
    EXPECT_THROW(locale().set_override(0x1234, u"x"), std::invalid_argument);
    EXPECT_EQ(query(0x1234), u"<failed>");
}

TEST_F(LocaleTest, SetLocaleChangesEveryAnswer) {
    locale().set_locale("fi_FI");
    EXPECT_EQ(locale().name(), "fi_FI");
    // The name is kept in the phone's config as well, and both have to change together.
    EXPECT_EQ(phone_->config().locale, "fi_FI");
    EXPECT_EQ(query(LOCALE_SDAYNAME1), u"maanantai");
    EXPECT_EQ(query(LOCALE_STIME), u".");
    EXPECT_EQ(query(LOCALE_STIMEFORMAT), u"H.mm.ss");
    EXPECT_EQ(query(LOCALE_ITLZERO), u"0");
    EXPECT_EQ(query(LOCALE_SDAYNAME1, 0x040B), u"maanantai");
    EXPECT_EQ(query(LOCALE_SDAYNAME1, 0x0409), u"Monday") << "English is another locale now, with its own answers";
}

TEST_F(LocaleTest, UnknownLocaleIsRefusedAndTheLocaleStays) {
    locale().set_override(LOCALE_S1159, u"vorm.");
    try {
        locale().set_locale("xx_YY");
        FAIL() << "xx_YY accepted";
    } catch (const std::invalid_argument &e) {
        EXPECT_NE(std::string(e.what()).find("xx_YY"), std::string::npos) << e.what();
    }
    EXPECT_EQ(locale().name(), "en_US");
    EXPECT_EQ(phone_->config().locale, "en_US");
    EXPECT_EQ(query(LOCALE_SDAYNAME1), u"Monday");
    // The override outlives the refused change, so the name must be checked before any state is
    // given up.
    EXPECT_EQ(query(LOCALE_S1159), u"vorm.");
}

TEST_F(LocaleTest, HourClockFromTheSettingsPage) {
    locale().set_hour_clock(true);
    EXPECT_EQ(query(LOCALE_ITIME), u"1");
    EXPECT_EQ(query(LOCALE_STIMEFORMAT), u"H:mm:ss");
    locale().set_hour_clock(false);
    EXPECT_EQ(query(LOCALE_ITIME), u"0");
    EXPECT_EQ(query(LOCALE_STIMEFORMAT), u"h:mm:ss tt");
    // A new locale brings its own clock.
    locale().set_hour_clock(true);
    // The 24-hour choice made just before is dropped here: ko_KR answers with its own 12-hour
    // picture.
    locale().set_locale("ko_KR");
    EXPECT_EQ(query(LOCALE_STIMEFORMAT), u"tt h:mm:ss");
    EXPECT_EQ(query(LOCALE_ITIMEMARKPOSN), u"1");
}

// A program that notes, for each settings change, the first day name it then reads.
std::vector<std::u16string> g_seen;

LRESULT CALLBACK ListenerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_WININICHANGE) {
        WCHAR name[64];
        // If the query fails, an empty string is noted rather than whatever the stack held.
        name[0] = 0;
        GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDAYNAME1, name, 64);
        g_seen.push_back(name);
        return 0;
    }
    return DefWindowProcW(h, m, w, l);
}

int ListenerMain(HINSTANCE inst, HINSTANCE, LPWSTR, int) {
    testing::create_host_window(inst,
                                {.class_name = u"Listener", .proc = ListenerProc, .style = 0, .width = 1, .height = 1});
    return testing::run_message_loop();
}

TEST(LocaleChange, RunningProgramsHearOfItAndReadTheNewLocale) {
    g_seen.clear();
    Phone phone;
    phone::testing::LogCapture log(phone.kernel());
    phone.add_program({"listener", &ListenerMain});
    phone.launch("listener");
    // The change is made after launch and the list is read only after run(). The listener then
    // already reads the German name, so the new locale is in force by the time the message is
    // handled.
    phone.kernel().locale().set_locale("de_DE");
    phone.run();
    EXPECT_EQ(g_seen, (std::vector<std::u16string>{u"Montag"}));
    // German has a 24-hour clock of its own, so this is a real change, and it brings a second
    // message.
    phone.kernel().locale().set_hour_clock(false);
    phone.run();
    EXPECT_EQ(g_seen.size(), 2u);
    // A refused name changes nothing and tells nobody.
    EXPECT_THROW(phone.kernel().locale().set_locale("de_XX"), std::invalid_argument);
    phone.run();
    EXPECT_EQ(g_seen.size(), 2u);
    // One entry for two changes and a refusal: set_locale logs the new name, while the clock
    // change and the refused name add nothing under "locale".
    ASSERT_EQ(log.of("locale").size(), 1u);
    EXPECT_EQ(log.of("locale")[0].str("name"), "de_DE");
    phone.kernel().power_off();
}

TEST(LocaleBoot, UnknownLocaleStopsThePhone) {
    Config cfg;
    cfg.locale = "xx_YY";
    // At boot there is no earlier locale to stay with, so the exception leaves the constructor and
    // no Phone comes into being.
    EXPECT_THROW(Phone p(cfg), std::invalid_argument);
}

}  // namespace
}  // namespace phone
