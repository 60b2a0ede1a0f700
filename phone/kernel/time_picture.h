// Time pictures in the platform's letters (h hh H HH m mm s ss t tt, literals in single
// quotes), read from ICU patterns and from the platform's own form, and what a picture says
// about the clock: 12 or 24 hours, leading zero, separator, designator first or last. The
// one renderer of a picture is here too: GetTimeFormatW, the date and time picker (whose
// formats add the date's letters) and the phone's clocks all show a time through it.
#pragma once

#include <windows.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace phone {

// The fields of a picture: the platform's time letters (h hh H HH m mm s ss t tt) and the
// date letters the date and time picker reads besides (d dd ddd dddd M MM y yy yyyy).
enum class PictureField { Literal, Hour12, Hour24, Minute, Second, Designator, Day, DayName, Month, Year };

// One token of a picture, for GetTimeFormatW, the picker and the phone's clocks alike.
struct PictureToken {
    PictureField field = PictureField::Literal;
    int letters = 0;      // a field's letters in a row: 1 (h) or 2 (hh), a date's more (dddd); 0 for literals
    std::u16string text;  // a literal's text, without quotes
    // A field that digits are typed into: all but literals and day names.
    bool editable() const { return field != PictureField::Literal && field != PictureField::DayName; }
    bool operator==(const PictureToken &) const = default;
};
using TimePicture = std::vector<PictureToken>;

// The locale's words a picture shows.
struct PictureWords {
    std::u16string am = u"AM", pm = u"PM";
    std::array<std::u16string, 7> days;  // full names, Sunday first as wDayOfWeek counts
    std::array<std::u16string, 7> short_days;
};

// Where a token's text lies in the shown string.
struct PictureSpan {
    std::size_t start = 0, length = 0;
};

// One piece of a picture as written: a run of one field letter, or literal text.
struct PictureRun {
    char16_t letter = 0;  // the field letter; 0 for literal text
    int count = 0;        // how many times the letter stands in a row
    std::u16string text;  // literal text, without its quotes
    bool quoted = false;  // the text stood in single quotes
};

// Splits a picture into runs of the given field letters and literal text: text in single
// quotes is taken as it stands, a doubled quote is one quotation mark, inside quotes or
// out, and an unclosed quote runs to the end. Every other character is literal.
// The time pictures, the ICU patterns and the date and time picker's formats all read so.
std::vector<PictureRun> split_picture(std::u16string_view picture, std::u16string_view field_letters);

// Reads a picture in the platform's time letters, as GetTimeFormatW does. Runs of more than
// two letters count as two.
TimePicture parse_picture(std::u16string_view picture);

// Writes a picture in its letters. In literals every run of Latin letters is
// quoted ("HH 'h' mm"), a quotation mark is doubled, all else stands as it is.
std::u16string format_picture(const TimePicture &picture);
// One literal as format_picture writes it: " h " is " 'h' ".
std::u16string quoted_literal(std::u16string_view text);

// The picture without its seconds: they go with the separator that leads to them (the one
// after them when they come first) and with a unit that follows them at the end, so that
// "HH 'h' mm 'min' ss 's'" becomes "HH 'h' mm" and "h:mm:ss tt" "h:mm tt".
TimePicture without_seconds(const TimePicture &picture);

// A time through a picture; `spans` gets one entry per token. "h", "m", "s", "d" and "M" as
// many digits as needed, two letters two digits; "t" the designator's first letter, "tt"
// all of it; "ddd" the short day name, "dddd" the full one; "y" the last digit of the year,
// "yy" its last two, more letters the whole year.
std::u16string render_picture(const TimePicture &picture, const SYSTEMTIME &time, const PictureWords &words,
                              std::vector<PictureSpan> *spans = nullptr);

// The clock the phone's screens show (the title bar, the home and ringing screens): the
// picture without its seconds, as GetTimeFormatW gives it with TIME_NOSECONDS, without the
// blanks that an empty designator leaves at either end.
std::u16string short_time(const TimePicture &picture, const SYSTEMTIME &time, const PictureWords &words);

// Converts an ICU (CLDR) time pattern. h and K become the 12-hour hour, H and k the
// 24-hour hour, a, b and B the designator tt; fields the platform's pictures lack (zones,
// fractions) are dropped. No-break spaces become plain spaces, as in the device's pictures.
TimePicture picture_from_icu(std::u16string_view pattern);

// Converts an ICU short date pattern into a date picture of the date and time picker's
// letters for typing a date: d and dd the day, M and MM the month (a month's name becomes
// its number), the year always yyyy; other fields (weekdays, eras) are dropped with the
// text that led to them. "M/d/yy" is "M/d/yyyy", "dd.MM.yy" "dd.MM.yyyy".
std::u16string date_picture_from_icu(std::u16string_view pattern);

struct PictureTraits {
    bool twelve_hour = false;
    bool leading_zero = false;
    std::u16string separator = u":";  // between the hour and the next field
    bool designator_first = false;    // the designator comes before the hour
};
PictureTraits traits_of(const TimePicture &picture);

// The picture on the other clock: the hour fields change letter and keep their width; for
// 24 hours the designator goes (with the space beside it), for 12 hours one is added at
// the front or the back unless the picture has one.
TimePicture with_hour_clock(TimePicture picture, bool twenty_four, bool designator_first);

}  // namespace phone
