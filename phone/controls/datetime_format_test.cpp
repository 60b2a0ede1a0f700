// The picker's format language and its typing rules, without a window.
#include "phone/controls/datetime_format.h"

#include <gtest/gtest.h>

#include "phone/kernel/calendar.h"
#include "phone/testing/case_name.h"

namespace {

using phone::dtp::Field;
using phone::dtp::FieldTyping;
using phone::dtp::Token;

// Fills in the weekday from the date, so the expected times in the typing cases carry the right
// one to compare with. The default date, 18 December 2026, is a Friday.
SYSTEMTIME at(int h, int m, int s = 0, int year = 2026, int month = 12, int day = 18) {
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(year);
    st.wMonth = static_cast<WORD>(month);
    st.wDay = static_cast<WORD>(day);
    st.wHour = static_cast<WORD>(h);
    st.wMinute = static_cast<WORD>(m);
    st.wSecond = static_cast<WORD>(s);
    phone::set_day_of_week(st);
    return st;
}

// The day names start with Sunday because wDayOfWeek counts Sunday as 0.
phone::dtp::Words english() {
    phone::dtp::Words w;
    w.am = u"AM";
    w.pm = u"PM";
    w.days = {u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"};
    w.short_days = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
    return w;
}

// One format, one time and the text they must give; the first member names the case in the test's
// output.
struct RenderCase {
    const char *what;
    std::u16string format;
    SYSTEMTIME time;
    std::u16string shown;
};

// GoogleTest finds this by its name and prints the case's label instead of the raw bytes of the
// struct.
void PrintTo(const RenderCase &c, std::ostream *os) { *os << c.what; }

class FormatRender : public testing::TestWithParam<RenderCase> {};

// Runs the parser and the renderer together, so a wrong token and a wrong rendering both show up
// as wrong text.
TEST_P(FormatRender, ShowsTheTimeAsTheFormatSays) {
    const RenderCase &c = GetParam();
    auto w = english();
    EXPECT_EQ(phone::render_picture(phone::dtp::parse_format(c.format), c.time, w), c.shown);
}

// The dates row shows 2026 at three widths, as 26, 2026 and 6, and 7 March with and without
// leading zeros. In the unterminated row the open quote makes the rest of the format literal, so
// mm comes out as two letters and not as minutes.
INSTANTIATE_TEST_SUITE_P(
    Letters, FormatRender,
    testing::Values(
        // The six templates the program builds.
        RenderCase{"h:mm tt morning", u"h:mm tt", at(8, 0), u"8:00 AM"},
        RenderCase{"hh:mm tt evening", u"hh:mm tt", at(19, 5), u"07:05 PM"},
        RenderCase{"tt h:mm", u"tt h:mm", at(0, 0), u"AM 12:00"},
        RenderCase{"tt hh:mm noon", u"tt hh:mm", at(12, 30), u"PM 12:30"},
        RenderCase{"H.mm", u"H.mm", at(7, 9), u"7.09"}, RenderCase{"HH:mm", u"HH:mm", at(23, 59), u"23:59"},
        // The rest of the letters.
        RenderCase{"one letter each", u"h H m s t", at(13, 4, 7), u"1 13 4 7 P"},
        RenderCase{"seconds", u"HH:mm:ss", at(9, 3, 2), u"09:03:02"},
        RenderCase{"dates", u"d/M/yy dd.MM.yyyy y", at(0, 0, 0, 2026, 3, 7), u"7/3/26 07.03.2026 6"},
        RenderCase{"day names", u"ddd dddd", at(0, 0, 0, 2026, 12, 18), u"Fri Friday"},
        // Quoted literals, and the quote itself.
        RenderCase{"quoted letters", u"H'h'mm", at(6, 45), u"6h45"},
        RenderCase{"quoted run", u"'at' HH:mm", at(6, 45), u"at 06:45"},
        RenderCase{"doubled quote outside", u"HH''mm", at(6, 45), u"06'45"},
        RenderCase{"doubled quote inside", u"'it''s' H", at(6, 45), u"it's 6"},
        RenderCase{"unterminated quote", u"H 'mm", at(6, 45), u"6 mm"},
        RenderCase{"other characters stay", u"H-mm!", at(6, 45), u"6-45!"}, RenderCase{"empty", u"", at(6, 45), u""}),
    phone::testing::CaseNamer<&RenderCase::what>{});

// The quoted h follows two hour letters directly, yet it must become a literal of its own and not
// lengthen the hour field to three letters. Literal tokens carry a count of 0 and their text;
// field tokens carry their run length and no text.
TEST(FormatParse, SplitsFieldsFromLiteralsAndMergesLiterals) {
    auto tokens = phone::dtp::parse_format(u"tt hh'h'mm");
    ASSERT_EQ(tokens.size(), 5u);
    EXPECT_EQ(tokens[0], (Token{Field::Designator, 2, {}}));
    EXPECT_EQ(tokens[1], (Token{Field::Literal, 0, u" "}));
    EXPECT_EQ(tokens[2], (Token{Field::Hour12, 2, {}}));
    EXPECT_EQ(tokens[3], (Token{Field::Literal, 0, u"h"}));
    EXPECT_EQ(tokens[4], (Token{Field::Minute, 2, {}}));
    EXPECT_FALSE(phone::dtp::parse_format(u"dddd")[0].editable()) << "a day name is shown, not typed";
}

// Digits typed in order into one field, with the time expected after the last of them.
struct TypingCase {
    const char *what;
    std::u16string format;  // its first field is typed into
    SYSTEMTIME before;
    std::vector<int> digits;
    SYSTEMTIME after;
    bool complete;  // after the last digit
};

void PrintTo(const TypingCase &c, std::ostream *os) { *os << c.what; }

class Typing : public testing::TestWithParam<TypingCase> {};

// Sends the digits through a single FieldTyping, since the value typed so far is kept there. Each
// digit but the last must leave the field open: in the picker a complete field passes the
// selection on, and the next digit would go elsewhere.
TEST_P(Typing, DigitsGoIntoTheField) {
    const TypingCase &c = GetParam();
    // Takes the first token, so a case's format has to begin with the field under test and not
    // with a literal.
    Token field = phone::dtp::parse_format(c.format)[0];
    SYSTEMTIME st = c.before;
    FieldTyping typing;
    FieldTyping::Result r;
    for (std::size_t i = 0; i < c.digits.size(); ++i) {
        r = typing.digit(field, st, c.digits[i]);
        if (i + 1 < c.digits.size()) {
            EXPECT_FALSE(r.complete) << "complete too early, at digit " << i;
        }
    }
    EXPECT_EQ(r.complete, c.complete);
    EXPECT_EQ(st.wYear, c.after.wYear);
    EXPECT_EQ(st.wMonth, c.after.wMonth);
    EXPECT_EQ(st.wDay, c.after.wDay);
    EXPECT_EQ(st.wHour, c.after.wHour);
    EXPECT_EQ(st.wMinute, c.after.wMinute);
    // The weekday is compared too, which proves that day, month and year edits recompute it.
    EXPECT_EQ(st.wDayOfWeek, c.after.wDayOfWeek);
}

// In the April case 3 sets day 3, then 31 exceeds the 30 days, so 1 starts again as day 1 and
// stays open because 10 would still fit. In the month case 0 is below the minimum and changes
// nothing; 04 then sets April and cuts day 31 to 30. Typing 05 at 21:00 gives 5 + 12 = 17, as the
// afternoon is kept.
INSTANTIATE_TEST_SUITE_P(
    Fields, Typing,
    testing::Values(
        TypingCase{"two digits of a 24-hour hour", u"HH", at(8, 30), {1, 9}, at(19, 30), true},
        TypingCase{"3 can only start 3 o'clock", u"HH", at(8, 30), {3}, at(3, 30), true},
        TypingCase{"2 may go on", u"HH", at(8, 30), {2}, at(2, 30), false},
        TypingCase{"a digit that cannot follow starts afresh", u"HH", at(8, 30), {2, 5}, at(5, 30), true},
        TypingCase{"12-hour keeps the afternoon", u"hh", at(19, 5), {1, 1}, at(23, 5), true},
        TypingCase{"12 in the morning is midnight", u"h", at(9, 5), {1, 2}, at(0, 5), true},
        TypingCase{"0 alone is no 12-hour hour yet", u"h", at(9, 5), {0}, at(9, 5), false},
        TypingCase{"05 is five", u"h", at(21, 0), {0, 5}, at(17, 0), true},
        TypingCase{"minutes", u"mm", at(9, 5), {4, 5}, at(9, 45), true},
        TypingCase{"6 starts minute 6", u"mm", at(9, 5), {6}, at(9, 6), true},
        TypingCase{
            "31 April starts day 1 afresh", u"dd", at(0, 0, 0, 2026, 4, 9), {3, 1}, at(0, 0, 0, 2026, 4, 1), false},
        TypingCase{"month clamps the day", u"MM", at(0, 0, 0, 2026, 3, 31), {0, 4}, at(0, 0, 0, 2026, 4, 30), true},
        TypingCase{
            "two-digit year keeps the century", u"yy", at(0, 0, 0, 2026, 1, 1), {3, 0}, at(0, 0, 0, 2030, 1, 1), true},
        TypingCase{"four-digit year", u"yyyy", at(0, 0, 0, 2026, 1, 1), {1, 9, 9, 9}, at(0, 0, 0, 1999, 1, 1), true},
        TypingCase{"a designator takes no digits", u"tt", at(9, 5), {1}, at(9, 5), false}),
    phone::testing::CaseNamer<&TypingCase::what>{});

// The two results are independent: 5 completes the field, since 50 is past 23, without changing
// the time. Completion also clears the typed value, so the following 0 is read as hour 0 and not
// as the second digit of 50.
TEST(Typing, ReportsAChangeOnlyWhenTheTimeChanged) {
    Token hour = phone::dtp::parse_format(u"HH")[0];
    SYSTEMTIME st = at(5, 0);
    FieldTyping typing;
    FieldTyping::Result r = typing.digit(hour, st, 5);
    EXPECT_TRUE(r.complete);
    EXPECT_FALSE(r.changed) << "5 o'clock typed over 5 o'clock";
    r = typing.digit(hour, st, 0);
    EXPECT_TRUE(r.changed) << "0 is hour 0";
    EXPECT_EQ(st.wHour, 0);
}

// Checks the wrap at 24: 7 + 12 is 19, 19 + 12 is 31 and comes back to 7, and midnight becomes
// noon.
TEST(HalfDay, SwitchesBothWays) {
    SYSTEMTIME st = at(7, 5);
    phone::dtp::switch_half_day(st);
    EXPECT_EQ(st.wHour, 19);
    phone::dtp::switch_half_day(st);
    EXPECT_EQ(st.wHour, 7);
    st = at(0, 0);
    phone::dtp::switch_half_day(st);
    EXPECT_EQ(st.wHour, 12);
}

}  // namespace
