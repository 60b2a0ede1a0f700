// What the Clock's screens fit into their boxes: a description in whole lines, ended with an
// ellipsis when it goes on, a word too wide for its box shortened rather than clipped, and
// the date in the longest of its forms that fits one line.
#include "phone/programs/clock_text.h"

#include <gtest/gtest.h>

#include <functional>

#include "phone/device/phone.h"
#include "phone/testing/host_window.h"

namespace phone {
namespace {

constexpr char16_t kEllipsis = u'\u2026';

std::function<void(HWND)> g_work;

int WorkMain(HINSTANCE inst, HINSTANCE, LPWSTR, int) {
    HWND top =
        testing::create_host_window(inst, {.class_name = u"Fitting", .style = WS_VISIBLE, .width = 240, .height = 240});
    g_work(top);
    DestroyWindow(top);
    UnregisterClassW(u"Fitting", inst);
    return 0;
}

// Runs `work` on a program of a phone in `locale`, with a window to put labels on.
void on_phone(const std::string &locale, std::function<void(HWND)> work) {
    Config config;
    config.locale = locale;
    Phone phone(config);
    g_work = std::move(work);
    phone.add_program({"fitting", &WorkMain, nullptr, 0});
    EXPECT_EQ(phone.exit_code(phone.launch("fitting")), 0);
    g_work = nullptr;
}

// A label as the Clock's screens make them: centred, no prefixes, in its own font.
struct Label {
    HWND parent;
    HFONT font;
    HWND handle = nullptr;
    Label(HWND parent_, int width, int height, HFONT font_) : parent(parent_), font(font_) {
        handle = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE | SS_NOPREFIX | SS_CENTER, 0, 0, width,
                                 height, parent, nullptr, nullptr, nullptr);
        SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    ~Label() { DestroyWindow(handle); }
    // The size `text` takes when the label draws it in a box as wide as the label's.
    SIZE drawn(std::u16string_view text, UINT format = DT_WORDBREAK) const {
        RECT box{};
        GetClientRect(handle, &box);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, font);
        RECT rc{0, 0, box.right, 0};
        int height = DrawTextW(dc, text.data(), static_cast<int>(text.size()), &rc,
                               format | DT_NOPREFIX | DT_EXPANDTABS | DT_CALCRECT);
        SelectObject(dc, old);
        DeleteDC(dc);
        return SIZE{rc.right, height};
    }
    int width() const {
        RECT box{};
        GetClientRect(handle, &box);
        return box.right;
    }
};

struct Font {
    HFONT handle;
    explicit Font(int pixels, bool bold = false) : handle(make_font(pixels, bold)) {}
    ~Font() { DeleteObject(handle); }
};

bool has_lone_surrogate(std::u16string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        bool high = s[i] >= 0xD800 && s[i] <= 0xDBFF, low = s[i] >= 0xDC00 && s[i] <= 0xDFFF;
        if (low) return true;
        if (high && (i + 1 == s.size() || !(s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF))) return true;
        if (high) ++i;
    }
    return false;
}

// Friday 2026-12-18.
SYSTEMTIME friday() {
    SYSTEMTIME t{};
    t.wYear = 2026, t.wMonth = 12, t.wDay = 18, t.wDayOfWeek = 5, t.wHour = 9;
    return t;
}

struct TextCase {
    const char *name;
    std::u16string text;
    int lines;  // the box's height in lines of the font
    int width;
    // What the fitted text is: the text itself, its start with an ellipsis, or (with a word
    // too wide for the box) neither.
    enum { Whole, Start, Shortened } kind;
    int lines_drawn;           // the lines the fitted text takes
    std::u16string ends = {};  // how a shortened text ends
};

TEST(FitText, ShowsWholeLinesAndEndsWithAnEllipsisWhereTheTextGoesOn) {
    const std::u16string bins = u"Work, then take the recycling bins out to the kerb before the lorry comes at seven";
    const TextCase cases[] = {
        {"short_text_as_it_is", u"Wake up", 2, 232, TextCase::Whole, 1},
        {"two_lines_as_they_are", u"Take the bins out", 2, 160, TextCase::Whole, 2},
        {"long_text_in_two_lines", bins, 2, 232, TextCase::Start, 2},
        {"long_text_in_one_line", bins, 1, 232, TextCase::Start, 1},
        {"long_text_landscape", bins, 2, 312, TextCase::Start, 2},
        // Ideographs break anywhere: the text fills both lines, it is not cut to a word of one.
        {"japanese_fills_both_lines", u"毎朝七時に起きて犬の散歩をしてから朝ご飯を作って会社に行く準備をする", 2, 232,
         TextCase::Start, 2},
        {"emoji_cut_between_characters", u"😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀", 1, 120, TextCase::Start, 1},
        {"a_word_wider_than_the_box", u"Donaudampfschifffahrtsgesellschaftskapitän", 2, 232, TextCase::Shortened, 1,
         u"\u2026"},
        // What follows the word is kept.
        {"a_long_word_between_short_ones", u"Wake Donaudampfschifffahrtsgesellschaftskapitän up", 3, 232,
         TextCase::Shortened, 3, u"\u2026 up"},
    };
    on_phone("en_US", [&](HWND window) {
        EXPECT_EQ(fit_text(nullptr, bins), bins) << "no label to fit it to: the text loses nothing";
        EXPECT_EQ(fit_date(nullptr, friday()), u"Friday, December 18, 2026");
        Font font(24, true);
        const int line = line_height(font.handle);
        ASSERT_GT(line, 0);
        for (const TextCase &c : cases) {
            SCOPED_TRACE(c.name);
            Label label(window, c.width, c.lines * line, font.handle);
            const std::u16string fitted = fit_text(label.handle, c.text);
            const SIZE size = label.drawn(fitted);
            EXPECT_LE(size.cx, c.width) << "no line is clipped at its sides";
            EXPECT_EQ(size.cy, c.lines_drawn * line) << "whole lines only";
            EXPECT_FALSE(has_lone_surrogate(fitted));
            switch (c.kind) {
                case TextCase::Whole:
                    EXPECT_EQ(fitted, c.text);
                    break;
                case TextCase::Start: {
                    ASSERT_FALSE(fitted.empty());
                    EXPECT_EQ(fitted.back(), kEllipsis);
                    const std::u16string start = fitted.substr(0, fitted.size() - 1);
                    EXPECT_EQ(c.text.substr(0, start.size()), start);
                    // The longest start that fits: one character more does not.
                    std::size_t more = start.size() + 1;
                    while (more < c.text.size() && (c.text[more - 1] == u' ' || (c.text[more] & 0xFC00) == 0xDC00))
                        ++more;
                    const SIZE longer = label.drawn(c.text.substr(0, more) + kEllipsis);
                    EXPECT_TRUE(longer.cx > c.width || longer.cy > c.lines * line);
                    break;
                }
                case TextCase::Shortened:
                    EXPECT_EQ(fitted.substr(0, 4), c.text.substr(0, 4));
                    ASSERT_GE(fitted.size(), c.ends.size());
                    EXPECT_EQ(fitted.substr(fitted.size() - c.ends.size()), c.ends);
                    break;
            }
        }
    });
}

struct DateCase {
    const char *locale;
    // Longest first: the long date, with its weekday abbreviated, without it, the short date.
    std::vector<std::u16string> forms;
};

TEST(FitDate, IsTheLongestFormThatFitsOneLine) {
    const DateCase cases[] = {
        {"en_US", {u"Friday, December 18, 2026", u"Fri, December 18, 2026", u"December 18, 2026", u"12/18/26"}},
        {"de_DE", {u"Freitag, 18. Dezember 2026", u"Fr., 18. Dezember 2026", u"18. Dezember 2026", u"18.12.26"}},
        {"fi_FI", {u"perjantai 18. joulukuuta 2026", u"pe 18. joulukuuta 2026", u"18. joulukuuta 2026", u"18.12.2026"}},
        {"ja_JP", {u"2026年12月18日金曜日", u"2026年12月18日金", u"2026年12月18日", u"2026/12/18"}},
    };
    for (const DateCase &c : cases) {
        SCOPED_TRACE(c.locale);
        on_phone(c.locale, [&](HWND window) {
            Font font(18);
            const int line = line_height(font.handle);
            for (std::size_t i = 0; i < c.forms.size(); ++i) {
                SCOPED_TRACE(i);
                // As wide as the form: it fits; a pixel less: the next one.
                const int width = Label(window, 1000, line, font.handle).drawn(c.forms[i], DT_SINGLELINE).cx;
                EXPECT_EQ(fit_date(Label(window, width, line, font.handle).handle, friday()), c.forms[i]);
                if (i + 1 < c.forms.size()) {
                    EXPECT_EQ(fit_date(Label(window, width - 1, line, font.handle).handle, friday()), c.forms[i + 1]);
                }
            }
            // Not even the short date: it is cut, as a description is.
            Label narrow(window, 40, line, font.handle);
            const std::u16string cut = fit_date(narrow.handle, friday());
            EXPECT_EQ(cut.back(), kEllipsis);
            EXPECT_LE(narrow.drawn(cut).cx, 40);
        });
    }
}

}  // namespace
}  // namespace phone
