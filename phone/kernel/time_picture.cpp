#include "phone/kernel/time_picture.h"

#include <algorithm>

#include "phone/kernel/calendar.h"

namespace phone {

namespace {

using Field = PictureField;

bool is_space(char16_t c) { return c == u' ' || c == u'\t'; }

void add_literal(TimePicture &out, std::u16string_view text) {
    if (text.empty()) return;
    if (!out.empty() && out.back().field == Field::Literal)
        out.back().text += text;
    else
        out.push_back({Field::Literal, 0, std::u16string(text)});
}

void add_field(TimePicture &out, Field field, int run) { out.push_back({field, run >= 2 ? 2 : 1, {}}); }

// Drops whitespace at the picture's two ends and literals left empty.
void trim_ends(TimePicture &p) {
    if (!p.empty() && p.front().field == Field::Literal) {
        auto &t = p.front().text;
        t.erase(t.begin(), std::find_if(t.begin(), t.end(), [](char16_t c) { return !is_space(c); }));
    }
    if (!p.empty() && p.back().field == Field::Literal) {
        auto &t = p.back().text;
        t.erase(std::find_if(t.rbegin(), t.rend(), [](char16_t c) { return !is_space(c); }).base(), t.end());
    }
    std::erase_if(p, [](const PictureToken &t) { return t.field == Field::Literal && t.text.empty(); });
}

// Joins literals that a removed field left side by side.
TimePicture merged(const TimePicture &p) {
    TimePicture out;
    for (const auto &t : p) {
        if (t.field == Field::Literal)
            add_literal(out, t.text);
        else
            out.push_back(t);
    }
    return out;
}

bool is_hour(const PictureToken &t) { return t.field == Field::Hour12 || t.field == Field::Hour24; }

bool is_letter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

}  // namespace

std::u16string quoted_literal(std::u16string_view text) {
    // Every run of Latin letters goes in quotes, as the platform writes "HH 'h' mm": the
    // time picture has five letters and the date picker's pictures more, and no reader
    // takes a quoted letter for a field. A quotation mark is doubled, inside the quotes of
    // the letters it touches ("'o''clock'"), so that two quoted runs never meet.
    auto quotable = [](char16_t c) { return is_letter(c) || c == u'\''; };
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        if (!quotable(text[i])) {
            out += text[i++];
            continue;
        }
        std::size_t j = i;
        bool letters = false;
        while (j < text.size() && quotable(text[j])) letters |= is_letter(text[j++]);
        if (letters) out += u'\'';
        for (; i < j; ++i) {
            out += text[i];
            if (text[i] == u'\'') out += u'\'';
        }
        if (letters) out += u'\'';
    }
    return out;
}

namespace {

// The seconds and the text that belongs to them: the separator before them (after them
// when they come first), and a unit after them that ends the picture (" s").
TimePicture drop_seconds(const TimePicture &p) {
    TimePicture out;
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (p[i].field != Field::Second) {
            out.push_back(p[i]);
            continue;
        }
        bool field_before = false;
        if (!out.empty() && out.back().field == Field::Literal) {
            field_before = out.size() >= 2;
            if (field_before) out.pop_back();
        } else {
            field_before = !out.empty();
        }
        bool last_field = i + 1 == p.size() || (i + 2 == p.size() && p[i + 1].field == Field::Literal);
        if (i + 1 < p.size() && p[i + 1].field == Field::Literal && (!field_before || last_field)) ++i;
    }
    return out;
}

}  // namespace

std::vector<PictureRun> split_picture(std::u16string_view s, std::u16string_view field_letters) {
    std::vector<PictureRun> out;
    auto literal = [&out](std::u16string_view text, bool quoted) {
        if (!out.empty() && out.back().letter == 0 && out.back().quoted == quoted)
            out.back().text += text;
        else
            out.push_back({0, 0, std::u16string(text), quoted});
    };
    std::size_t i = 0;
    while (i < s.size()) {
        char16_t c = s[i];
        if (c == u'\'') {
            if (i + 1 < s.size() && s[i + 1] == u'\'') {
                literal(u"'", false);
                i += 2;
                continue;
            }
            // Quoted text runs to the next lone quote; a doubled quote inside is one quote.
            std::u16string text;
            for (++i; i < s.size(); ++i) {
                if (s[i] != u'\'')
                    text += s[i];
                else if (i + 1 < s.size() && s[i + 1] == u'\'')
                    text += s[++i];
                else {
                    ++i;
                    break;
                }
            }
            literal(text, true);
            continue;
        }
        if (field_letters.find(c) == std::u16string_view::npos) {
            literal(s.substr(i, 1), false);
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < s.size() && s[j] == c) ++j;
        out.push_back({c, static_cast<int>(j - i), {}, false});
        i = j;
    }
    return out;
}

TimePicture parse_picture(std::u16string_view s) {
    TimePicture out;
    for (const PictureRun &r : split_picture(s, u"hHmst")) {
        switch (r.letter) {
            case 0:
                add_literal(out, r.text);
                break;
            case u'h':
                add_field(out, Field::Hour12, r.count);
                break;
            case u'H':
                add_field(out, Field::Hour24, r.count);
                break;
            case u'm':
                add_field(out, Field::Minute, r.count);
                break;
            case u's':
                add_field(out, Field::Second, r.count);
                break;
            case u't':
                add_field(out, Field::Designator, r.count);
                break;
        }
    }
    return out;
}

std::u16string format_picture(const TimePicture &p) {
    std::u16string out;
    for (const auto &t : p) {
        char16_t letter = 0;
        switch (t.field) {
            case Field::Hour12:
                letter = u'h';
                break;
            case Field::Hour24:
                letter = u'H';
                break;
            case Field::Minute:
                letter = u'm';
                break;
            case Field::Second:
                letter = u's';
                break;
            case Field::Designator:
                letter = u't';
                break;
            case Field::Day:
            case Field::DayName:
                letter = u'd';
                break;
            case Field::Month:
                letter = u'M';
                break;
            case Field::Year:
                letter = u'y';
                break;
            case Field::Literal:
                out += quoted_literal(t.text);
                break;
        }
        if (letter) out.append(static_cast<std::size_t>(std::max(t.letters, 1)), letter);
    }
    return out;
}

TimePicture without_seconds(const TimePicture &picture) {
    TimePicture result = merged(drop_seconds(picture));
    trim_ends(result);
    return result;
}

std::u16string render_picture(const TimePicture &picture, const SYSTEMTIME &t, const PictureWords &words,
                              std::vector<PictureSpan> *spans) {
    auto number = [](int n, int letters) {
        std::u16string digits;
        if (letters >= 2 && n < 10) digits += u'0';
        for (char c : std::to_string(n)) digits += static_cast<char16_t>(c);
        return digits;
    };
    std::u16string out;
    if (spans) spans->clear();
    for (const PictureToken &token : picture) {
        const std::size_t start = out.size();
        switch (token.field) {
            case Field::Literal:
                out += token.text;
                break;
            case Field::Hour12:
                out += number(t.wHour % 12 == 0 ? 12 : t.wHour % 12, token.letters);
                break;
            case Field::Hour24:
                out += number(t.wHour, token.letters);
                break;
            case Field::Minute:
                out += number(t.wMinute, token.letters);
                break;
            case Field::Second:
                out += number(t.wSecond, token.letters);
                break;
            case Field::Designator: {
                const std::u16string &designator = t.wHour < 12 ? words.am : words.pm;
                out += token.letters == 1 ? designator.substr(0, 1) : designator;
                break;
            }
            case Field::Day:
                out += number(t.wDay, token.letters);
                break;
            case Field::DayName: {
                const int day = day_of_week(t.wYear, t.wMonth, t.wDay);
                out += token.letters == 3 ? words.short_days[day] : words.days[day];
                break;
            }
            case Field::Month:
                out += number(t.wMonth, token.letters);
                break;
            case Field::Year:
                if (token.letters == 1)
                    out += number(t.wYear % 10, 1);
                else if (token.letters == 2)
                    out += number(t.wYear % 100, 2);
                else
                    out += number(t.wYear, 1);
                break;
        }
        if (spans) spans->push_back(PictureSpan{start, out.size() - start});
    }
    return out;
}

std::u16string short_time(const TimePicture &picture, const SYSTEMTIME &time, const PictureWords &words) {
    const std::u16string text = render_picture(without_seconds(picture), time, words);
    const std::size_t first = text.find_first_not_of(u' ');
    if (first == std::u16string::npos) return {};
    return text.substr(first, text.find_last_not_of(u' ') + 1 - first);
}

TimePicture picture_from_icu(std::u16string_view s) {
    static constexpr std::u16string_view kIcuLetters = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    TimePicture out;
    for (const PictureRun &r : split_picture(s, kIcuLetters)) {
        switch (r.letter) {
            case 0: {
                std::u16string text = r.text;
                if (!r.quoted)
                    std::replace_if(
                        text.begin(), text.end(), [](char16_t c) { return c == u'\u202F' || c == u'\u00A0'; }, u' ');
                add_literal(out, text);
                break;
            }
            case u'h':
            case u'K':  // 0 to 11: the platform has only 1 to 12
                add_field(out, Field::Hour12, r.count);
                break;
            case u'H':
            case u'k':  // 1 to 24: the platform has only 0 to 23
                add_field(out, Field::Hour24, r.count);
                break;
            case u'm':
                add_field(out, Field::Minute, r.count);
                break;
            case u's':
                add_field(out, Field::Second, r.count);
                break;
            case u'a':
            case u'b':
            case u'B':
                add_field(out, Field::Designator, 2);
                break;
            default:
                break;  // no such field in the platform's pictures
        }
    }
    TimePicture result = merged(out);
    trim_ends(result);
    return result;
}

std::u16string date_picture_from_icu(std::u16string_view s) {
    static constexpr std::u16string_view kIcuLetters = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    struct Piece {
        std::u16string text;  // a field's letters, or literal text
        bool field = false;
    };
    std::vector<Piece> pieces;
    for (const PictureRun &r : split_picture(s, kIcuLetters)) {
        switch (r.letter) {
            case 0:
                if (!pieces.empty() && !pieces.back().field)
                    pieces.back().text += r.text;
                else
                    pieces.push_back({r.text, false});
                break;
            case u'd':
                pieces.push_back({std::u16string(std::min(r.count, 2), u'd'), true});
                break;
            case u'M':
            case u'L':
                pieces.push_back({std::u16string(std::min(r.count, 2), u'M'), true});
                break;
            case u'y':
            case u'Y':
            case u'u':
                pieces.push_back({u"yyyy", true});
                break;
            default:
                // A dropped field takes the literal before it along, unless it came first.
                if (!pieces.empty() && !pieces.back().field) pieces.pop_back();
                break;
        }
    }
    while (!pieces.empty() && !pieces.front().field) pieces.erase(pieces.begin());
    while (!pieces.empty() && !pieces.back().field &&
           pieces.back().text.find_first_not_of(u" ,") == std::u16string::npos)
        pieces.pop_back();
    std::u16string out;
    for (const Piece &p : pieces) {
        if (p.field) {
            out += p.text;
            continue;
        }
        std::u16string text = p.text;
        std::replace_if(
            text.begin(), text.end(), [](char16_t c) { return c == u'\u202F' || c == u'\u00A0'; }, u' ');
        out += quoted_literal(text);
    }
    return out;
}

PictureTraits traits_of(const TimePicture &p) {
    PictureTraits traits;
    auto hour = std::find_if(p.begin(), p.end(), is_hour);
    if (hour == p.end()) return traits;
    traits.twelve_hour = hour->field == Field::Hour12;
    traits.leading_zero = hour->letters >= 2;
    auto next = hour + 1;
    traits.separator = (next != p.end() && next->field == Field::Literal) ? next->text : std::u16string();
    traits.designator_first =
        std::any_of(p.begin(), hour, [](const PictureToken &t) { return t.field == Field::Designator; });
    return traits;
}

TimePicture with_hour_clock(TimePicture p, bool twenty_four, bool designator_first) {
    for (auto &t : p) {
        if (is_hour(t)) t.field = twenty_four ? Field::Hour24 : Field::Hour12;
    }
    bool has_designator =
        std::any_of(p.begin(), p.end(), [](const PictureToken &t) { return t.field == Field::Designator; });
    if (twenty_four) {
        // The designator takes the space on one side with it: before it, or else after it.
        TimePicture out;
        for (std::size_t i = 0; i < p.size(); ++i) {
            if (p[i].field != Field::Designator) {
                out.push_back(p[i]);
                continue;
            }
            if (!out.empty() && out.back().field == Field::Literal && !out.back().text.empty() &&
                is_space(out.back().text.back())) {
                auto &text = out.back().text;
                while (!text.empty() && is_space(text.back())) text.pop_back();
            } else if (i + 1 < p.size() && p[i + 1].field == Field::Literal) {
                auto &text = p[i + 1].text;
                text.erase(text.begin(),
                           std::find_if(text.begin(), text.end(), [](char16_t c) { return !is_space(c); }));
            }
        }
        p = merged(out);
    } else if (!has_designator) {
        PictureToken designator{Field::Designator, 2, {}};
        PictureToken space{Field::Literal, 0, u" "};
        if (designator_first)
            p.insert(p.begin(), {designator, space});
        else
            p.insert(p.end(), {space, designator});
        p = merged(p);
    }
    trim_ends(p);
    return p;
}

}  // namespace phone
