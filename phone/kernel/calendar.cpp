#include "phone/kernel/calendar.h"

#include <cstdio>

namespace phone {

using namespace std::chrono;

namespace {
// <chrono> keeps a month or a day only up to 255 and a year up to 32767 and wraps above
// that, which would make month 257 January: such a date is not a date at all.
year_month_day date(int y, int m, int d) {
    if (y < -32767 || y > 32767 || m < 0 || m > 12 || d < 0 || d > 31) return year_month_day{};
    return year_month_day{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
}
}  // namespace

year_month_day date_of(const SYSTEMTIME &st) { return date(st.wYear, st.wMonth, st.wDay); }

int days_in_month(int y, int m) {
    if (y < -32767 || y > 32767 || m < 1 || m > 12) return 0;
    const year_month_day_last last{year{y}, month_day_last{month{static_cast<unsigned>(m)}}};
    return last.ok() ? static_cast<int>(static_cast<unsigned>(last.day())) : 0;
}

int day_of_week(int y, int m, int d) { return static_cast<int>(weekday{sys_days{date(y, m, d)}}.c_encoding()); }

void set_day_of_week(SYSTEMTIME &st) { st.wDayOfWeek = static_cast<WORD>(weekday{sys_days{date_of(st)}}.c_encoding()); }

void set_date(SYSTEMTIME &st, sys_days d) {
    const year_month_day ymd{d};
    st.wYear = static_cast<WORD>(static_cast<int>(ymd.year()));
    st.wMonth = static_cast<WORD>(static_cast<unsigned>(ymd.month()));
    st.wDay = static_cast<WORD>(static_cast<unsigned>(ymd.day()));
    st.wDayOfWeek = static_cast<WORD>(weekday{d}.c_encoding());
}

std::int64_t epoch_ms_from_civil(int year, int month, int day, int hour, int minute) {
    const sys_time<milliseconds> t = sys_days{date(year, month, day)} + hours{hour} + minutes{minute};
    return t.time_since_epoch().count();
}

void civil_from_epoch_ms(std::int64_t ms, SYSTEMTIME &st) {
    const sys_time<milliseconds> t{milliseconds{ms}};
    const sys_days d = floor<days>(t);
    set_date(st, d);
    const hh_mm_ss<milliseconds> in_day{t - d};
    st.wHour = static_cast<WORD>(in_day.hours().count());
    st.wMinute = static_cast<WORD>(in_day.minutes().count());
    st.wSecond = static_cast<WORD>(in_day.seconds().count());
    st.wMilliseconds = static_cast<WORD>(in_day.subseconds().count());
}

std::optional<std::int64_t> parse_local_time(std::string_view text) {
    if (text.size() != 16 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':')
        return std::nullopt;
    auto number = [&](std::size_t at, std::size_t digits) {
        int n = 0;
        for (std::size_t i = at; i < at + digits; ++i) {
            if (text[i] < '0' || text[i] > '9') return -1;
            n = n * 10 + (text[i] - '0');
        }
        return n;
    };
    int year = number(0, 4), month = number(5, 2), day = number(8, 2), hour = number(11, 2), minute = number(14, 2);
    if (year < 1601 || day < 1 || day > days_in_month(year, month) || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59)
        return std::nullopt;
    return epoch_ms_from_civil(year, month, day, hour, minute);
}

std::string format_time(const SYSTEMTIME &t) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02u:%02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                  t.wSecond);
    return buf;
}

bool valid_time(const SYSTEMTIME &t) {
    // SYSTEMTIME goes on to 30827, but the store's file, and the phone's times in the log,
    // write years in four digits: a later time is refused where it is set, so that the store
    // never holds what it cannot read back.
    return t.wYear >= 1601 && t.wYear <= 9999 && date_of(t).ok() && t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60;
}

}  // namespace phone
