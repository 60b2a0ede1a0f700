/*
 * Checks LocaleData against the text a device gives for the same items, straight on the class and
 * without booting a phone. Two tables drive the parameterized tests: one of whole locales as ICU
 * loads them, one of locales after set_hour_clock. The single tests cover day order, accepted and
 * refused names, unknown items and the short date picture. The last test walks every locale ICU
 * lists and the phone knows, and sends its pictures through the parser and renderer, so a change
 * in time_picture can fail here too.
 */
#include "phone/kernel/locale_data.h"

#include <gtest/gtest.h>

#include <unicode/locid.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "phone/kernel/utf.h"
#include "phone/testing/case_name.h"

namespace phone {
namespace {

// The expected answers are all strings, also for the numeric items: itime u"0" is a 12-hour clock
// and u"1" a 24-hour one, and first_day counts from u"0" for Monday to u"6" for Sunday.
struct RealLocale {
    const char *name;
    std::u16string monday, monday_abbrev, sunday;
    std::u16string itime, itlzero, stime, stimeformat, markposn, am, first_day, english;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Failures then name the locale instead of dumping the bytes of the struct.
void PrintTo(const RealLocale &c, std::ostream *os) { *os << c.name; }

class LocaleDataReal : public ::testing::TestWithParam<RealLocale> {};

// The time items are not stored one by one: item() derives them from the parsed time picture, so
// one wrong picture shows up in several of these lines.
TEST_P(LocaleDataReal, AnswersAsThePlatform) {
    const auto &c = GetParam();
    LocaleData d(c.name);
    EXPECT_EQ(d.item(LOCALE_SDAYNAME1), c.monday);
    EXPECT_EQ(d.item(LOCALE_SABBREVDAYNAME1), c.monday_abbrev);
    EXPECT_EQ(d.item(LOCALE_SDAYNAME7), c.sunday);
    EXPECT_EQ(d.item(LOCALE_ITIME), c.itime);
    EXPECT_EQ(d.item(LOCALE_ITLZERO), c.itlzero);
    EXPECT_EQ(d.item(LOCALE_STIME), c.stime);
    EXPECT_EQ(d.item(LOCALE_STIMEFORMAT), c.stimeformat);
    EXPECT_EQ(d.item(LOCALE_ITIMEMARKPOSN), c.markposn);
    EXPECT_EQ(d.item(LOCALE_S1159), c.am);
    EXPECT_EQ(d.item(LOCALE_IFIRSTDAYOFWEEK), c.first_day);
    EXPECT_EQ(d.item(LOCALE_SENGLANGUAGE), c.english);
}

// The rows differ in what they exercise: fi_FI has a one-letter hour, so itlzero is 0 although the
// clock has 24 hours, and a full stop as separator; ko_KR puts the designator first, so markposn
// is 1; de_DE has the full stop that only the format form of the abbreviation carries. Locales
// without a 12-hour clock of their own still have an AM designator.
INSTANTIATE_TEST_SUITE_P(Locales, LocaleDataReal,
                         ::testing::Values(RealLocale{"en_US", u"Monday", u"Mon", u"Sunday", u"0", u"0", u":",
                                                      u"h:mm:ss tt", u"0", u"AM", u"6", u"English"},
                                           RealLocale{"en_GB", u"Monday", u"Mon", u"Sunday", u"1", u"1", u":",
                                                      u"HH:mm:ss", u"0", u"am", u"0", u"English"},
                                           RealLocale{"fi_FI", u"maanantai", u"ma", u"sunnuntai", u"1", u"0", u".",
                                                      u"H.mm.ss", u"0", u"ap.", u"0", u"Finnish"},
                                           RealLocale{"ko_KR", u"\uC6D4\uC694\uC77C", u"\uC6D4", u"\uC77C\uC694\uC77C",
                                                      u"0", u"0", u":", u"tt h:mm:ss", u"1", u"\uC624\uC804", u"6",
                                                      u"Korean"},
                                           RealLocale{"de_DE", u"Montag", u"Mo.", u"Sonntag", u"1", u"1", u":",
                                                      u"HH:mm:ss", u"0", u"AM", u"0", u"German"},
                                           RealLocale{"fr_FR", u"lundi", u"lun.", u"dimanche", u"1", u"1", u":",
                                                      u"HH:mm:ss", u"0", u"AM", u"0", u"French"},
                                           // Letters in a separator are quoted, as the platform writes them.
                                           RealLocale{"fr_CA", u"lundi", u"lun.", u"dimanche", u"1", u"1", u" 'h' ",
                                                      u"HH 'h' mm 'min' ss 's'", u"0", u"a.m.", u"6", u"French"}),
                         [](const auto &info) { return std::string(info.param.name); });

// The items are consecutive numbers and Monday is item 1, while ICU's arrays have Sunday at index
// 1. Checking all seven catches a shift that only shows at the end of the week: for platform day
// 6, icu_weekday gives (6 + 1) % 7 + 1 = 1, Sunday.
TEST(LocaleData, DaysRunMondayToSunday) {
    LocaleData d("en_US");
    const char16_t *expected[] = {u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday", u"Sunday"};
    const char16_t *abbrev[] = {u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat", u"Sun"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(d.item(LOCALE_SDAYNAME1 + i), expected[i]) << i;
        EXPECT_EQ(d.item(LOCALE_SABBREVDAYNAME1 + i), abbrev[i]) << i;
    }
}

// The device's data: French and German abbreviations end in a full stop, French names
// are in lower case.
TEST(LocaleData, FrenchAndGermanDayNamesAsTheDeviceHasThem) {
    for (const char *name : {"fr_FR", "de_DE"}) {
        LocaleData d(name);
        for (int i = 0; i < 7; ++i) {
            auto abbrev = d.item(LOCALE_SABBREVDAYNAME1 + i).value();
            // This has to be an ASSERT: back() on an empty string is undefined, so the test must
            // stop first.
            ASSERT_FALSE(abbrev.empty());
            EXPECT_EQ(abbrev.back(), u'.') << name << " day " << i;
        }
    }
    LocaleData fr("fr_FR");
    for (int i = 0; i < 7; ++i) {
        auto full = fr.item(LOCALE_SDAYNAME1 + i).value();
        ASSERT_FALSE(full.empty());
        EXPECT_TRUE(full[0] >= u'a' && full[0] <= u'z') << "day " << i;
    }
}

TEST(LocaleData, DesignatorsAndLanguage) {
    LocaleData d("de_DE");
    EXPECT_EQ(d.item(LOCALE_S2359), u"PM");
    // LOCALE_SLANGUAGE is the locale's name in its own language with the region, while
    // LOCALE_SENGLANGUAGE is the language alone, "German" in the table above.
    EXPECT_EQ(d.item(LOCALE_SLANGUAGE), u"Deutsch (Deutschland)");
    EXPECT_EQ(d.lcid(), 0x0407u);
}

TEST(LocaleData, KnownNames) {
    // A language without a region counts as known, and a hyphen does as well as an underscore.
    for (const char *name : {"en_US", "de_DE", "de", "fi_FI", "zh_CN", "de-DE"})
        EXPECT_TRUE(LocaleData::known(name)) << name;
    // These names make ICU fail or fall back to other data, which it reports as a warning status;
    // known() takes U_ZERO_ERROR alone. The empty name and "root" are turned away before ICU is
    // asked.
    for (const char *name : {"", "root", "xx_YY", "zz", "de_XX", "de_DE.UTF-8", "C"})
        EXPECT_FALSE(LocaleData::known(name)) << name;
}

// The message is checked as well as the type, because it has to repeat the name that was refused.
TEST(LocaleData, UnknownNameIsAClearError) {
    try {
        LocaleData d("xx_YY");
        FAIL() << "no error for xx_YY";
    } catch (const std::invalid_argument &e) {
        EXPECT_NE(std::string(e.what()).find("unknown locale \"xx_YY\""), std::string::npos) << e.what();
    }
}

TEST(LocaleData, UnknownItemHasNoAnswer) {
    LocaleData d("en_US");
    EXPECT_FALSE(d.item(0x1234).has_value());
    EXPECT_FALSE(LocaleData::answers(0x1234));
    // One past the last abbreviated day name, to pin the upper end of the range check.
    EXPECT_FALSE(LocaleData::answers(LOCALE_SABBREVDAYNAME7 + 1));
    EXPECT_TRUE(LocaleData::answers(LOCALE_STIME | LOCALE_NOUSEROVERRIDE));
}

// What the time items answer once the user has chosen a clock. The row's twenty_four goes to
// set_hour_clock as it is.
struct ClockCase {
    const char *name;
    bool twenty_four;
    std::u16string picture, itime, itlzero, markposn;
};

void PrintTo(const ClockCase &c, std::ostream *os) {
    *os << c.name << (c.twenty_four ? " on 24 hours" : " on 12 hours");
}

class LocaleDataHourClock : public ::testing::TestWithParam<ClockCase> {};

TEST_P(LocaleDataHourClock, ChangesPictureAndWhatFollows) {
    const auto &c = GetParam();
    LocaleData d(c.name);
    // Both are read before the clock changes: the separator must survive the change, and the own
    // picture is compared with what item() gives without user settings.
    auto own = d.item(LOCALE_STIMEFORMAT);
    auto separator = d.item(LOCALE_STIME);
    d.set_hour_clock(c.twenty_four);
    EXPECT_EQ(d.item(LOCALE_STIMEFORMAT), c.picture);
    EXPECT_EQ(d.item(LOCALE_ITIME), c.itime);
    EXPECT_EQ(d.item(LOCALE_ITLZERO), c.itlzero);
    EXPECT_EQ(d.item(LOCALE_ITIMEMARKPOSN), c.markposn);
    EXPECT_EQ(d.item(LOCALE_STIME), separator);
    // Without the user's settings the locale's own clock answers.
    EXPECT_EQ(d.item(LOCALE_STIMEFORMAT, false), own);
}

// A changed clock keeps the locale's leading zero: en_GB goes from HH to hh, fi_FI from H to h.
// ko_KR on 24 hours loses its designator, so markposn falls to 0. ja_JP on 12 hours has to learn
// from ICU's 12-hour pattern that the designator goes first, as its own picture has none. The
// second en_US row asks for the clock it already has.
INSTANTIATE_TEST_SUITE_P(Locales, LocaleDataHourClock,
                         ::testing::Values(ClockCase{"en_US", true, u"H:mm:ss", u"1", u"0", u"0"},
                                           ClockCase{"en_US", false, u"h:mm:ss tt", u"0", u"0", u"0"},
                                           ClockCase{"en_GB", false, u"hh:mm:ss tt", u"0", u"1", u"0"},
                                           ClockCase{"fi_FI", false, u"h.mm.ss tt", u"0", u"0", u"0"},
                                           ClockCase{"ko_KR", true, u"H:mm:ss", u"1", u"0", u"0"},
                                           ClockCase{"ja_JP", false, u"tt h:mm:ss", u"0", u"0", u"1"}),
                         [](const ::testing::TestParamInfo<ClockCase> &i) {
                             // The suffix keeps the names apart: en_US is in the table twice, and
                             // GoogleTest wants unique names within a suite.
                             return phone::testing::case_name(i.param.name) +
                                    (i.param.twenty_four ? "_24_hours" : "_12_hours");
                         });

TEST(LocaleData, ShortDatePictureForTyping) {
    EXPECT_EQ(LocaleData("en_US").short_date_picture(), u"M/d/yyyy");
    EXPECT_EQ(LocaleData("de_DE").short_date_picture(), u"dd.MM.yyyy");
    EXPECT_EQ(LocaleData("fr_CA").short_date_picture(), u"yyyy-MM-dd");
}

// Choosing the locale's own clock copies own_picture_ back instead of converting the 24-hour
// picture, so nothing the first change dropped, here the leading designator, has to be rebuilt.
TEST(LocaleData, ClockChoiceGoesBackToTheLocalesOwn) {
    LocaleData d("ko_KR");
    d.set_hour_clock(true);
    d.set_hour_clock(false);
    EXPECT_EQ(d.item(LOCALE_STIMEFORMAT), u"tt h:mm:ss");
}

// Every locale the phone accepts, on both clocks: its time picture, its separator in the
// picture the alarm screen builds from it ("HH" separator "mm", as the editor does), and the
// title bar's clock show 13:47 (or 1:47) with the separator's text and no letter of the
// picture language left over as a field: fr-CA's " h " once read "13 1 47". Its short date
// picture, which the Date and Time settings type into, has its three fields.
TEST(LocaleData, EveryLocalesTimeShowsItsDigitsAndNoStrayField) {
    std::vector<std::string> names;
    int32_t count = 0;
    const icu::Locale *available = icu::Locale::getAvailableLocales(count);
    for (int32_t i = 0; i < count; ++i)
        if (LocaleData::known(available[i].getName())) names.push_back(available[i].getName());
    // Guards against an empty or nearly empty list, with which the loop below would pass without
    // testing anything.
    ASSERT_GT(names.size(), 300u) << "ICU lists the locales the phone knows";
    ASSERT_NE(std::find(names.begin(), names.end(), "fr_CA"), names.end());

    // The three values give different digits, so 47 found in the text can only be the minutes and
    // 29 only the seconds.
    SYSTEMTIME t{};
    t.wHour = 13;
    t.wMinute = 47;
    t.wSecond = 29;
    // Unquoted text of a picture may hold no Latin letter but the fields' own.
    auto stray_letter = [](std::u16string_view picture, std::u16string_view fields = u"hHmst") {
        static constexpr std::u16string_view kLetters = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
        // Splitting on the whole alphabet makes each unquoted letter a run of its own kind; quoted
        // text comes back with no letter set and is passed over.
        for (const PictureRun &run : split_picture(picture, kLetters))
            if (run.letter && fields.find(run.letter) == std::u16string_view::npos) return true;
        return false;
    };
    int failures = 0;
    for (const std::string &name : names) {
        LocaleData d(name);
        // The Date and Time settings type the date through the short date's picture: a day,
        // a month and a year, each once, and no other letter unquoted.
        std::u16string date = d.short_date_picture();
        std::size_t days = 0, months = 0, years = 0;
        for (const PictureRun &run : split_picture(date, u"dMy")) {
            days += run.letter == u'd';
            months += run.letter == u'M';
            // A year counts only when it is four letters long, so a picture with "yy" leaves years
            // at 0 and fails.
            years += run.letter == u'y' && run.count == 4;
        }
        // The increment sits behind the && and so happens only for a bad picture. Up to 20
        // failures are written out, and the counter, shared with the time checks below, goes on
        // for the total at the end.
        if ((days != 1 || months != 1 || years != 1 || stray_letter(date, u"dMy")) && ++failures <= 20)
            ADD_FAILURE() << name << ": date picture \"" << to_utf8(date) << "\"";
        bool own_twelve = d.item(LOCALE_ITIME) == u"0";
        // The locale's own clock comes first, which takes the unchanged picture; the other clock
        // then goes through the conversion. The argument of set_hour_clock is the opposite of
        // twelve, as it asks for 24 hours.
        for (bool twelve : {own_twelve, !own_twelve}) {
            d.set_hour_clock(!twelve);
            SCOPED_TRACE(name + (twelve ? " on 12 hours" : " on 24 hours"));
            std::u16string picture = *d.item(LOCALE_STIMEFORMAT), separator = *d.item(LOCALE_STIME);
            PictureWords words;
            words.am = *d.item(LOCALE_S1159), words.pm = *d.item(LOCALE_S2359);
            // Read after the clock was set, since the leading zero belongs to the picture now in
            // force. It matters for hour 1 only: 13 fills two digits either way.
            bool zero = d.item(LOCALE_ITLZERO) == u"1";
            std::u16string hour = twelve ? (zero ? u"01" : u"1") : u"13";

            TimePicture tokens = parse_picture(picture);
            auto fields = [&](PictureField field) {
                return std::count_if(tokens.begin(), tokens.end(),
                                     [&](const PictureToken &k) { return k.field == field; });
            };
            // Sound means no stray letter, exactly one hour field of the right clock, one minute
            // and one second field, and a parse that format_picture turns back into the same
            // string.
            bool sound = !stray_letter(picture) && format_picture(tokens) == picture &&
                         fields(twelve ? PictureField::Hour12 : PictureField::Hour24) == 1 &&
                         fields(PictureField::Minute) == 1 && fields(PictureField::Second) == 1;
            std::u16string shown = render_picture(tokens, t, words);
            sound = sound && shown.find(hour) != std::u16string::npos && shown.find(u"47") != std::u16string::npos &&
                    shown.find(u"29") != std::u16string::npos;

            // The separator is text only, and reads as it stands between the hour and the minutes.
            TimePicture separator_tokens = parse_picture(separator);
            std::u16string separator_text;
            // Each token has to be literal text. The texts are joined without their quotes:
            // fr_CA's separator " 'h' " gives " h ".
            for (const PictureToken &k : separator_tokens) {
                if (k.field != PictureField::Literal) sound = false;
                separator_text += k.text;
            }
            sound = sound && !stray_letter(separator);
            std::u16string alarm_picture = (twelve ? (zero ? u"hh" : u"h") : (zero ? u"HH" : u"H")) + separator + u"mm";
            // For fr_CA on 24 hours the picture is "HH 'h' mm", which has to read "13 h 47". The
            // comparison is for the whole string, so nothing extra can hide in it.
            sound = sound && render_picture(parse_picture(alarm_picture), t, words) == hour + separator_text + u"47";

            // Dropping the seconds must leave hour and minutes in place, and 29 must be gone.
            std::u16string title = render_picture(without_seconds(tokens), t, words);
            sound = sound && title.find(hour) != std::u16string::npos && title.find(u"47") != std::u16string::npos &&
                    title.find(u"29") == std::u16string::npos;
            if (!sound && ++failures <= 20)
                ADD_FAILURE() << "picture \"" << to_utf8(picture) << "\" shows \"" << to_utf8(shown)
                              << "\", separator \"" << to_utf8(separator) << "\", title bar \"" << to_utf8(title)
                              << "\"";
        }
    }
    // Gives the full count, also when more than 20 failures kept the rest from being written out.
    EXPECT_EQ(failures, 0) << "of " << names.size() << " locales";
}

}  // namespace
}  // namespace phone
