#include "phone/programs/clock_text.h"

#include <chrono>

namespace phone {

namespace {

constexpr int kMargin = 4;

std::u16string formatted(int (*format)(LCID, DWORD, const SYSTEMTIME *, LPCWSTR, LPWSTR, int), DWORD flags,
                         const SYSTEMTIME &t) {
    WCHAR buffer[128] = {};
    if (!format(LOCALE_USER_DEFAULT, flags, &t, nullptr, buffer, 128)) return {};
    return buffer;
}

}  // namespace

std::u16string short_time(const SYSTEMTIME &t) { return formatted(GetTimeFormatW, TIME_NOSECONDS, t); }

std::u16string long_date(const SYSTEMTIME &t) { return formatted(GetDateFormatW, DATE_LONGDATE, t); }

std::u16string day_name(const SYSTEMTIME &t) {
    // LOCALE_SDAYNAME1 is Monday.
    WCHAR buffer[64] = {};
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDAYNAME1 + (t.wDayOfWeek + 6) % 7, buffer, 64);
    return buffer;
}

std::u16string load_text(HINSTANCE instance, UINT id) {
    WCHAR buffer[128] = {};
    if (LoadStringW(instance, id, buffer, 128) <= 0) return {};
    return buffer;
}

SYSTEMTIME add_minutes(const SYSTEMTIME &t, int minutes) {
    using namespace std::chrono;
    sys_days date{year_month_day{year{t.wYear}, month{t.wMonth}, day{t.wDay}}};
    auto when = sys_seconds{date} + hours{t.wHour} + std::chrono::minutes{t.wMinute + minutes} + seconds{t.wSecond};
    sys_days day_of = floor<days>(when);
    year_month_day ymd{day_of};
    hh_mm_ss clock{when - day_of};
    SYSTEMTIME out{};
    out.wYear = static_cast<WORD>(static_cast<int>(ymd.year()));
    out.wMonth = static_cast<WORD>(static_cast<unsigned>(ymd.month()));
    out.wDay = static_cast<WORD>(static_cast<unsigned>(ymd.day()));
    out.wDayOfWeek = static_cast<WORD>(weekday{day_of}.c_encoding());
    out.wHour = static_cast<WORD>(clock.hours().count());
    out.wMinute = static_cast<WORD>(clock.minutes().count());
    out.wSecond = static_cast<WORD>(clock.seconds().count());
    return out;
}

HFONT make_font(int pixels, bool bold) {
    LOGFONTW lf{};
    lf.lfHeight = -pixels;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    return CreateFontIndirectW(&lf);
}

HWND add_label(HWND parent, HINSTANCE instance, int id, DWORD align, int y, int height, HFONT font) {
    RECT client{};
    GetClientRect(parent, &client);
    HWND label = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE | SS_NOPREFIX | align, kMargin, y,
                                 client.right - 2 * kMargin, height, parent,
                                 reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), instance, nullptr);
    if (label && font) SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return label;
}

}  // namespace phone
