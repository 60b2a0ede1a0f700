#include "phone/kernel/time_picture.h"

#include <gtest/gtest.h>

#include "phone/kernel/utf.h"
#include "phone/testing/case_name.h"

namespace phone {
namespace {

// Pictures differ in their punctuation, so their case names spell it out.
std::string picture_name(std::u16string_view picture) {
    std::u16string spelled;
    for (char16_t c : picture) {
        switch (c) {
            case u':':
                spelled += u" colon ";
                break;
            case u'.':
                spelled += u" dot ";
                break;
            case u'\'':
                spelled += u" quote ";
                break;
            default:
                spelled += c;
        }
    }
    return testing::case_name(spelled);
}

struct IcuCase {
    std::u16string pattern;
    std::u16string picture;
};

void PrintTo(const IcuCase &c, std::ostream *os) { *os << ::testing::PrintToString(c.pattern); }

class PictureFromIcu : public ::testing::TestWithParam<IcuCase> {};

TEST_P(PictureFromIcu, SpeaksThePlatformsLetters) {
    EXPECT_EQ(format_picture(picture_from_icu(GetParam().pattern)), GetParam().picture);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, PictureFromIcu,
    ::testing::Values(
        IcuCase{u"h:mm:ss\u202Fa", u"h:mm:ss tt"},  // en_US: narrow no-break space
        IcuCase{u"h:mm:ss\u00A0a", u"h:mm:ss tt"},  // no-break space
        IcuCase{u"a h:mm:ss", u"tt h:mm:ss"},       // ko_KR
        IcuCase{u"HH:mm:ss", u"HH:mm:ss"},          // en_GB
        IcuCase{u"H.mm.ss", u"H.mm.ss"},            // fi_FI
        IcuCase{u"aK:mm:ss", u"tth:mm:ss"},         // ja_JP's 12-hour form
        IcuCase{u"kk:mm", u"HH:mm"}, IcuCase{u"hh:mm:ss aaaa", u"hh:mm:ss tt"}, IcuCase{u"h:mm B", u"h:mm tt"},
        IcuCase{u"HH:mm:ss z", u"HH:mm:ss"},                                        // zone dropped with its space
        IcuCase{u"HH:mm:ss.SSS", u"HH:mm:ss."}, IcuCase{u"H 'h' mm", u"H 'h' mm"},  // quoted letter stays quoted
        IcuCase{u"HH'h'mm", u"HH'h'mm"}, IcuCase{u"HH 'Uhr'", u"HH 'Uhr'"},         // letters are quoted, the space not
        IcuCase{u"HH 'UTC'", u"HH 'UTC'"},  // every Latin letter: the picker reads more
        IcuCase{u"H.mm 'o''clock'", u"H.mm 'o''clock'"}, IcuCase{u"HH''mm", u"HH''mm"},
        IcuCase{u"H\uC2DC m\uBD84 s\uCD08", u"H\uC2DC m\uBD84 s\uCD08"}),
    [](const ::testing::TestParamInfo<IcuCase> &i) { return picture_name(i.param.pattern); });

struct TraitsCase {
    std::u16string picture;
    bool twelve_hour;
    bool leading_zero;
    std::u16string separator;
    bool designator_first;
};

void PrintTo(const TraitsCase &c, std::ostream *os) { *os << ::testing::PrintToString(c.picture); }

class PictureTraitsOf : public ::testing::TestWithParam<TraitsCase> {};

TEST_P(PictureTraitsOf, ReadsTheClock) {
    const auto &c = GetParam();
    PictureTraits t = traits_of(parse_picture(c.picture));
    EXPECT_EQ(t.twelve_hour, c.twelve_hour);
    EXPECT_EQ(t.leading_zero, c.leading_zero);
    EXPECT_EQ(t.separator, c.separator);
    EXPECT_EQ(t.designator_first, c.designator_first);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureTraitsOf,
    ::testing::Values(TraitsCase{u"h:mm:ss tt", true, false, u":", false},
                      TraitsCase{u"tt h:mm:ss", true, false, u":", true},
                      TraitsCase{u"tthh:mm", true, true, u":", true}, TraitsCase{u"HH:mm:ss", false, true, u":", false},
                      TraitsCase{u"H.mm.ss", false, false, u".", false}, TraitsCase{u"hhh:mm", true, true, u":", false},
                      TraitsCase{u"H' h 'mm", false, false, u" h ", false},
                      TraitsCase{u"HH::mm", false, true, u"::", false}, TraitsCase{u"HHmm", false, true, u"", false},
                      TraitsCase{u"mm:ss", false, false, u":", false}, TraitsCase{u"", false, false, u":", false}),
    [](const ::testing::TestParamInfo<TraitsCase> &i) { return picture_name(i.param.picture); });

struct ClockCase {
    std::u16string picture;
    bool twenty_four;
    bool designator_first;
    std::u16string result;
};

void PrintTo(const ClockCase &c, std::ostream *os) {
    *os << ::testing::PrintToString(c.picture) << (c.twenty_four ? " to 24 hours" : " to 12 hours");
}

class PictureWithHourClock : public ::testing::TestWithParam<ClockCase> {};

TEST_P(PictureWithHourClock, ChangesOnlyTheClock) {
    const auto &c = GetParam();
    EXPECT_EQ(format_picture(with_hour_clock(parse_picture(c.picture), c.twenty_four, c.designator_first)), c.result);
}

INSTANTIATE_TEST_SUITE_P(Pictures, PictureWithHourClock,
                         ::testing::Values(ClockCase{u"h:mm:ss tt", true, false, u"H:mm:ss"},
                                           ClockCase{u"hh:mm:ss tt", true, false, u"HH:mm:ss"},
                                           ClockCase{u"tt h:mm:ss", true, true, u"H:mm:ss"},
                                           ClockCase{u"h:mm tt' Uhr'", true, false, u"H:mm 'Uhr'"},
                                           ClockCase{u"HH:mm:ss", false, false, u"hh:mm:ss tt"},
                                           ClockCase{u"H.mm.ss", false, false, u"h.mm.ss tt"},
                                           ClockCase{u"H:mm:ss", false, true, u"tt h:mm:ss"},
                                           ClockCase{u"h:mm:ss tt", false, true, u"h:mm:ss tt"},
                                           ClockCase{u"HH:mm:ss", true, false, u"HH:mm:ss"}),
                         [](const ::testing::TestParamInfo<ClockCase> &i) {
                             return picture_name(i.param.picture) +
                                    (i.param.twenty_four ? "_to_24_hours" : "_to_12_hours");
                         });

TEST(ParsePicture, QuotesAndLongRuns) {
    TimePicture p = parse_picture(u"hhhh 'it''s' tt'");
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].field, PictureField::Hour12);
    EXPECT_EQ(p[0].letters, 2);
    EXPECT_EQ(p[1].field, PictureField::Literal);
    EXPECT_EQ(p[1].text, u" it's ");
    EXPECT_EQ(p[2].field, PictureField::Designator);
    EXPECT_EQ(p[2].letters, 2);
    EXPECT_EQ(format_picture(p), u"hh 'it''s' tt");
}

TEST(ParsePicture, ADoubledQuoteOutsideQuotesIsOneQuotationMark) {
    TimePicture p = parse_picture(u"HH''mm");
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[1].field, PictureField::Literal);
    EXPECT_EQ(p[1].text, u"'");
    EXPECT_EQ(format_picture(p), u"HH''mm");
}

TEST(SplitPicture, FieldsAreRunsOfTheGivenLettersOnly) {
    const std::vector<PictureRun> runs = split_picture(u"dd'd''' H\u00A0'x", u"dH");
    ASSERT_EQ(runs.size(), 6u);
    EXPECT_EQ(runs[0].letter, u'd');
    EXPECT_EQ(runs[0].count, 2);
    EXPECT_EQ(runs[1].text, u"d'");
    EXPECT_TRUE(runs[1].quoted);
    EXPECT_EQ(runs[2].text, u" ");
    EXPECT_FALSE(runs[2].quoted);
    EXPECT_EQ(runs[3].letter, u'H');
    EXPECT_EQ(runs[3].count, 1);
    EXPECT_EQ(runs[4].text, u"\u00A0");
    EXPECT_FALSE(runs[4].quoted);
    EXPECT_EQ(runs[5].text, u"x") << "an unclosed quote runs to the end";
    EXPECT_TRUE(runs[5].quoted);
    EXPECT_EQ(split_picture(u"hh", u"H").at(0).text, u"hh") << "letters not asked for are literal";
}

TEST(ParsePicture, SingleDesignatorLetterStaysSingle) {
    EXPECT_EQ(format_picture(parse_picture(u"h:mm t")), u"h:mm t");
}

}  // namespace
}  // namespace phone

namespace phone {
namespace {

struct SecondsCase {
    const char *name;
    std::u16string picture, without;
};
void PrintTo(const SecondsCase &c, std::ostream *os) { *os << c.name; }

class WithoutSeconds : public ::testing::TestWithParam<SecondsCase> {};

// What is left must still read as the same picture: no separator left hanging, no unit
// of the seconds left behind.
TEST_P(WithoutSeconds, TheSecondsGoWithTheirSeparatorAndUnit) {
    EXPECT_EQ(format_picture(without_seconds(parse_picture(GetParam().picture))), GetParam().without);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, WithoutSeconds,
    ::testing::Values(SecondsCase{"us", u"h:mm:ss tt", u"h:mm tt"}, SecondsCase{"korean", u"tt h:mm:ss", u"tt h:mm"},
                      SecondsCase{"german", u"HH:mm:ss", u"HH:mm"},
                      SecondsCase{"french_canadian_units", u"HH 'h' mm 'min' ss 's'", u"HH 'h' mm"},
                      SecondsCase{"seconds_first", u"ss:HH:mm", u"HH:mm"},
                      SecondsCase{"unit_after_the_time", u"HH:mm:ss 'Uhr'", u"HH:mm"},
                      SecondsCase{"no_seconds", u"H.mm", u"H.mm"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DatePictureFromIcu, TypesTheDayTheMonthAndTheWholeYear) {
    struct Case {
        std::u16string pattern, picture;
    };
    const Case cases[] = {
        {u"M/d/yy", u"M/d/yyyy"},        // en_US
        {u"dd.MM.yy", u"dd.MM.yyyy"},    // de_DE
        {u"y-MM-dd", u"yyyy-MM-dd"},     // fr_CA
        {u"yy. M. d.", u"yyyy. M. d."},  // ko_KR
        {u"d MMM y", u"d MM yyyy"},      // a month's name becomes its number
        {u"EEE, d/M/y", u"d/M/yyyy"},    // the weekday goes with its comma
        {u"d/M/y G", u"d/M/yyyy"},       // so does an era
        {u"d 'de' MMMM 'de' y", u"d 'de' MM 'de' yyyy"},
    };
    for (const Case &c : cases) EXPECT_EQ(date_picture_from_icu(c.pattern), c.picture) << to_utf8(c.pattern);
}

PictureWords designators(std::u16string am, std::u16string pm) {
    PictureWords words;
    words.am = std::move(am);
    words.pm = std::move(pm);
    return words;
}

TEST(RenderPicture, FillsTheFieldsAndKeepsTheLiterals) {
    SYSTEMTIME t{};
    t.wHour = 21;
    t.wMinute = 5;
    t.wSecond = 9;
    EXPECT_EQ(render_picture(parse_picture(u"h:mm:ss tt"), t, designators(u"AM", u"PM")), u"9:05:09 PM");
    EXPECT_EQ(render_picture(parse_picture(u"HH 'h' mm 'min' ss 's'"), t, designators(u"a.m.", u"p.m.")),
              u"21 h 05 min 09 s");
    EXPECT_EQ(render_picture(parse_picture(u"hh:m t"), t, designators(u"AM", u"PM")), u"09:5 P");
}

}  // namespace
}  // namespace phone
