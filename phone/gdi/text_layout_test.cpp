#include "phone/gdi/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace phone::gdi {
namespace {

// Every character 10 pixels wide.
int fixed_width(std::u16string_view s) { return static_cast<int>(s.size()) * 10; }

struct BreakCase {
    const char *name;
    std::u16string text;
    UINT format;
    int width;
    std::vector<std::u16string> lines;
};
void PrintTo(const BreakCase &c, std::ostream *os) { *os << c.name; }

class BreakTextTest : public ::testing::TestWithParam<BreakCase> {};

TEST_P(BreakTextTest, CutsLinesAsDrawTextDoes) {
    const BreakCase &c = GetParam();
    std::vector<std::u16string> got;
    for (const TextLine &l : break_text(c.text, c.format, c.width, fixed_width)) got.push_back(l.text);
    EXPECT_EQ(got, c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BreakTextTest,
    ::testing::Values(
        BreakCase{"empty", u"", 0, 100, {}}, BreakCase{"one_line", u"abc", 0, 100, {u"abc"}},
        BreakCase{"crlf_lf_and_cr_each_break", u"a\r\nb\nc\rd", 0, 100, {u"a", u"b", u"c", u"d"}},
        BreakCase{"empty_line_between", u"a\r\n\r\nb", 0, 100, {u"a", u"", u"b"}},
        BreakCase{"break_at_end_adds_no_line", u"a\r\n", 0, 100, {u"a"}},
        BreakCase{"single_line_ignores_breaks", u"a\r\nb", DT_SINGLELINE, 100, {u"ab"}},
        BreakCase{"no_wordbreak_overflows", u"aaa bbb ccc", 0, 50, {u"aaa bbb ccc"}},
        BreakCase{"wordbreak_fills_lines", u"aaa bbb ccc", DT_WORDBREAK, 70, {u"aaa bbb", u"ccc"}},
        BreakCase{"wordbreak_exact_fit", u"aaa bbb", DT_WORDBREAK, 70, {u"aaa bbb"}},
        BreakCase{"wordbreak_drops_blanks_at_break", u"aaa    bbb", DT_WORDBREAK, 50, {u"aaa", u"bbb"}},
        BreakCase{"long_word_is_not_split", u"abcdefgh ij", DT_WORDBREAK, 30, {u"abcdefgh", u"ij"}},
        BreakCase{"wordbreak_keeps_paragraphs", u"aa bb\r\ncc", DT_WORDBREAK, 30, {u"aa", u"bb", u"cc"}},
        BreakCase{"single_line_wins_over_wordbreak", u"aaa bbb", DT_SINGLELINE | DT_WORDBREAK, 30, {u"aaa bbb"}},
        BreakCase{"prefix_removed_before_measuring", u"&aa &bb", DT_WORDBREAK, 50, {u"aa bb"}},
        BreakCase{"noprefix_keeps_ampersands", u"&aa &bb", DT_WORDBREAK | DT_NOPREFIX, 50, {u"&aa", u"&bb"}},
        BreakCase{"ideographs_break_between_them", u"闹钟管理程序", DT_WORDBREAK, 40, {u"闹钟管理", u"程序"}},
        BreakCase{"no_break_before_a_full_stop", u"管理程序。", DT_WORDBREAK, 40, {u"管理程", u"序。"}},
        BreakCase{"no_break_before_the_length_mark", u"アラーム", DT_WORDBREAK, 20, {u"ア", u"ラー", u"ム"}},
        BreakCase{"latin_then_kana", u"Mobile スマート", DT_WORDBREAK, 80, {u"Mobile ス", u"マート"}},
        BreakCase{"hyphen_is_no_break", u"aa-bb cc", DT_WORDBREAK, 50, {u"aa-bb", u"cc"}},
        BreakCase{"hangul_breaks_at_blanks", u"알람 관리", DT_WORDBREAK, 30, {u"알람", u"관리"}},
        BreakCase{"rest_fits_after_a_break", u"aaa bbb cc dd", DT_WORDBREAK, 70, {u"aaa bbb", u"cc dd"}},
        BreakCase{"leading_blanks_stay", u"  aa bb", DT_WORDBREAK, 100, {u"  aa bb"}},
        BreakCase{"trailing_blanks_go", u"aa bb  ", DT_WORDBREAK, 100, {u"aa bb"}},
        BreakCase{"blanks_only", u"   ", DT_WORDBREAK, 100, {u"   "}},
        BreakCase{"latin_letters_and_signs", u"Mär 13, ½ Ø", DT_WORDBREAK, 80, {u"Mär 13,", u"½ Ø"}}),
    [](const auto &info) { return std::string(info.param.name); });

struct PrefixCase {
    const char *name;
    std::u16string text;
    std::u16string shown;
    std::vector<std::size_t> underlined;
};
void PrintTo(const PrefixCase &c, std::ostream *os) { *os << c.name; }

class PrefixTest : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(PrefixTest, MarksTheCharacterAfterAnAmpersand) {
    const PrefixCase &c = GetParam();
    TextLine l = strip_prefixes(c.text);
    EXPECT_EQ(l.text, c.shown);
    EXPECT_EQ(l.underlined, c.underlined);
}

INSTANTIATE_TEST_SUITE_P(Prefixes, PrefixTest,
                         ::testing::Values(PrefixCase{"none", u"Open", u"Open", {}},
                                           PrefixCase{"first", u"&Open", u"Open", {0}},
                                           PrefixCase{"middle", u"Op&en", u"Open", {2}},
                                           PrefixCase{"double_is_literal", u"A&&B", u"A&B", {}},
                                           PrefixCase{"double_then_prefix", u"&&&x", u"&x", {1}},
                                           PrefixCase{"lone_at_end", u"ab&", u"ab", {}}),
                         [](const auto &info) { return std::string(info.param.name); });

// A Latin line never gets narrower for a word more, so one that fits is measured whole;
// elsewhere a start of a line can be wider than the line (its characters in another face
// than they take beside an ideograph), and each start is measured as the line grows.
TEST(BreakText, ALatinLineThatFitsIsMeasuredWholeOthersWordByWord) {
    std::vector<std::u16string> measured;
    auto recording = [&](std::u16string_view s) {
        measured.emplace_back(s);
        return fixed_width(s);
    };
    break_text(u"Wed, January 13, 2027", DT_WORDBREAK, 300, recording);
    EXPECT_EQ(measured, std::vector<std::u16string>{u"Wed, January 13, 2027"});
    measured.clear();
    break_text(u"12 闹钟", DT_WORDBREAK, 300, recording);
    EXPECT_EQ(measured, (std::vector<std::u16string>{u"12 闹", u"12 闹钟"}));
}

TEST(BreakText, MnemonicFollowsItsCharacterOntoTheNextLine) {
    std::vector<TextLine> lines = break_text(u"aaa b&cc", DT_WORDBREAK, 40, fixed_width);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].text, u"bcc");
    EXPECT_EQ(lines[1].underlined, std::vector<std::size_t>{1});
    EXPECT_TRUE(lines[0].underlined.empty());
}

}  // namespace
}  // namespace phone::gdi
