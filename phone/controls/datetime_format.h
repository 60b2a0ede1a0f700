// The date and time picker's format language and its field editing, apart from the
// window: a format string read into fields and literals, a time shown through it, and
// digits typed into one field.
#pragma once

#include <windows.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace phone::dtp {

enum class Field {
    Literal,
    Hour12,      // h hh
    Hour24,      // H HH
    Minute,      // m mm
    Second,      // s ss
    Designator,  // t tt
    Day,         // d dd
    DayName,     // ddd dddd (shown, not edited)
    Month,       // M MM (and longer runs, shown as numbers)
    Year,        // y yy yyy yyyy
};

struct Token {
    Field field = Field::Literal;
    int letters = 0;      // length of the run of format letters
    std::u16string text;  // a literal's text
    bool editable() const { return field != Field::Literal && field != Field::DayName; }
    bool operator==(const Token &) const = default;
};

// Reads a format: runs of the format letters are fields, text in single quotes is taken
// as it stands ('' is one quote, inside quotes or out), everything else is literal.
std::vector<Token> parse_format(std::u16string_view format);

// The locale's words a picture needs.
struct Words {
    std::u16string am = u"AM", pm = u"PM";
    std::array<std::u16string, 7> days;  // full names, Sunday first as wDayOfWeek counts
    std::array<std::u16string, 7> short_days;
};

// Where a token's text lies in the shown string.
struct Span {
    std::size_t start = 0, length = 0;
};

// The time as the tokens show it; `spans` gets one entry per token.
std::u16string render(const std::vector<Token> &tokens, const SYSTEMTIME &st, const Words &words,
                      std::vector<Span> *spans = nullptr);

// Digits typed into one field. A field is complete when it has as many digits as it can
// hold or no further digit could give a value it takes.
class FieldTyping {
public:
    struct Result {
        bool changed = false;   // the time changed
        bool complete = false;  // the field is done: the focus moves on
    };
    Result digit(const Token &field, SYSTEMTIME &st, int d);
    void reset() { value_ = count_ = 0; }

private:
    int value_ = 0;
    int count_ = 0;
};

// The other half of the day for a designator field.
void switch_half_day(SYSTEMTIME &st);

}  // namespace phone::dtp
