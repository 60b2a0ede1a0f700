#include "phone/controls/datetime_format.h"

#include <optional>

#include "phone/kernel/calendar.h"

namespace phone::dtp {

namespace {

std::optional<Field> field_of_letter(char16_t c) {
    switch (c) {
        case u'h':
            return Field::Hour12;
        case u'H':
            return Field::Hour24;
        case u'm':
            return Field::Minute;
        case u's':
            return Field::Second;
        case u't':
            return Field::Designator;
        case u'd':
            return Field::Day;
        case u'M':
            return Field::Month;
        case u'y':
            return Field::Year;
        default:
            return std::nullopt;
    }
}

void add_literal(std::vector<Token> &out, std::u16string_view text) {
    if (text.empty()) return;
    if (!out.empty() && out.back().field == Field::Literal)
        out.back().text += text;
    else
        out.push_back(Token{Field::Literal, 0, std::u16string(text)});
}

struct Range {
    int min, max, digits;
};

std::optional<Range> range_of(const Token &t, const SYSTEMTIME &st) {
    switch (t.field) {
        case Field::Hour12:
            return Range{1, 12, 2};
        case Field::Hour24:
            return Range{0, 23, 2};
        case Field::Minute:
        case Field::Second:
            return Range{0, 59, 2};
        case Field::Day:
            return Range{1, days_in_month(st.wYear, st.wMonth), 2};
        case Field::Month:
            return Range{1, 12, 2};
        case Field::Year:
            if (t.letters == 1) return Range{0, 9, 1};
            if (t.letters == 2) return Range{0, 99, 2};
            return Range{kFirstYear, kLastYear, 4};
        default:
            return std::nullopt;
    }
}

void clamp_day(SYSTEMTIME &st) {
    int last = days_in_month(st.wYear, st.wMonth);
    if (st.wDay > last) st.wDay = static_cast<WORD>(last);
}

}  // namespace

std::vector<Token> parse_format(std::u16string_view f) {
    std::vector<Token> out;
    for (const PictureRun &r : split_picture(f, u"hHmstdMy")) {
        if (r.letter == 0) {
            add_literal(out, r.text);
            continue;
        }
        Field kind = *field_of_letter(r.letter);
        if (kind == Field::Day && r.count >= 3) kind = Field::DayName;
        out.push_back(Token{kind, r.count, {}});
    }
    return out;
}

FieldTyping::Result FieldTyping::digit(const Token &field, SYSTEMTIME &st, int d) {
    std::optional<Range> r = range_of(field, st);
    if (!r || d < 0 || d > 9) return {};
    int candidate = value_ * 10 + d;
    int count = count_ + 1;
    // A digit that cannot continue what was typed starts the field afresh.
    if (count_ > 0 && candidate > r->max) {
        candidate = d;
        count = 1;
    }
    value_ = candidate;
    count_ = count;
    Result res;
    if (candidate >= r->min && candidate <= r->max) {
        SYSTEMTIME before = st;
        switch (field.field) {
            case Field::Hour12:
                st.wHour = static_cast<WORD>(candidate % 12 + (st.wHour >= 12 ? 12 : 0));
                break;
            case Field::Hour24:
                st.wHour = static_cast<WORD>(candidate);
                break;
            case Field::Minute:
                st.wMinute = static_cast<WORD>(candidate);
                break;
            case Field::Second:
                st.wSecond = static_cast<WORD>(candidate);
                break;
            case Field::Day:
                st.wDay = static_cast<WORD>(candidate);
                break;
            case Field::Month:
                st.wMonth = static_cast<WORD>(candidate);
                clamp_day(st);
                break;
            case Field::Year:
                if (field.letters == 1)
                    st.wYear = static_cast<WORD>(st.wYear - st.wYear % 10 + candidate);
                else if (field.letters == 2)
                    st.wYear = static_cast<WORD>(st.wYear - st.wYear % 100 + candidate);
                else
                    st.wYear = static_cast<WORD>(candidate);
                clamp_day(st);
                break;
            default:
                break;
        }
        set_day_of_week(st);
        res.changed = before.wYear != st.wYear || before.wMonth != st.wMonth || before.wDay != st.wDay ||
                      before.wHour != st.wHour || before.wMinute != st.wMinute || before.wSecond != st.wSecond;
    }
    res.complete = count >= r->digits || candidate * 10 > r->max;
    if (res.complete) reset();
    return res;
}

void switch_half_day(SYSTEMTIME &st) { st.wHour = static_cast<WORD>((st.wHour + 12) % 24); }

}  // namespace phone::dtp
