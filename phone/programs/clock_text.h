// What the Clock's screens show and how: times and dates in the phone's locale, strings
// of a program's own table, and the large faces of the ringing and home screens.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace phone {

// The locale's short time (GetTimeFormatW without seconds, and without the blanks at its
// ends that an empty designator leaves, as the title bar shows it), long date and short date.
std::u16string short_time(const SYSTEMTIME &t);
std::u16string long_date(const SYSTEMTIME &t);
std::u16string short_date(const SYSTEMTIME &t);
// The locale's name of the day of t.wDayOfWeek (0 Sunday).
std::u16string day_name(const SYSTEMTIME &t);
// A string of the module's table; empty when it has none.
std::u16string load_text(HINSTANCE instance, UINT id);
// `minutes` later; the day of the week follows.
SYSTEMTIME add_minutes(const SYSTEMTIME &t, int minutes);
// Calendar days from the date of `from` to the date of `to` (negative when `to` is earlier).
int days_between(const SYSTEMTIME &from, const SYSTEMTIME &to);

// A font of the system face `pixels` high, owned by the caller.
HFONT make_font(int pixels, bool bold);
// The height of one line of text in `font`.
int line_height(HFONT font);

// A static text child of `parent` at the given place, in `font`.
HWND add_label(HWND parent, HINSTANCE instance, int id, DWORD align, int y, int height, HFONT font);

// The most of `text` that `label` (a text STATIC) shows whole in its box and font: as many
// whole lines as the box holds, the last one ended with an ellipsis when the text goes on.
// A word wider than the box is shortened with an ellipsis rather than clipped at both sides.
std::u16string fit_text(HWND label, std::u16string_view text);
// The date of `t` in the longest of the locale's forms that fits on one line of `label`: the
// long date, the long date with its weekday abbreviated, then without it, the short date
// (itself fitted when even that is too wide).
std::u16string fit_date(HWND label, const SYSTEMTIME &t);

}  // namespace phone
