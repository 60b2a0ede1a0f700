// What the Clock's screens show and how: times and dates in the phone's locale, strings
// of a program's own table, and the large faces of the ringing and home screens.
#pragma once

#include <windows.h>

#include <string>

namespace phone {

// The locale's short time (no seconds) and long date.
std::u16string short_time(const SYSTEMTIME &t);
std::u16string long_date(const SYSTEMTIME &t);
// The locale's name of the day of t.wDayOfWeek (0 Sunday).
std::u16string day_name(const SYSTEMTIME &t);
// A string of the module's table; empty when it has none.
std::u16string load_text(HINSTANCE instance, UINT id);
// `minutes` later; the day of the week follows.
SYSTEMTIME add_minutes(const SYSTEMTIME &t, int minutes);

// A font of the system face `pixels` high, owned by the caller.
HFONT make_font(int pixels, bool bold);

// A static text child of `parent` at the given place, in `font`.
HWND add_label(HWND parent, HINSTANCE instance, int id, DWORD align, int y, int height, HFONT font);

}  // namespace phone
