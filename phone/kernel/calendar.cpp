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

bool valid_time_of_day(const SYSTEMTIME &t) {
    return t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60 && t.wMilliseconds < 1000;
}

bool valid_date_time(const SYSTEMTIME &t) {
    return t.wYear >= kFirstYear && t.wYear <= kLastYear && date_of(t).ok() && valid_time_of_day(t);
}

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

std::int64_t epoch_ms_of(const SYSTEMTIME &t) {
    return epoch_ms_from_civil(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute) + t.wSecond * 1000ll;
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

namespace {

struct Layout {
    std::size_t size;
    char between;  // between the date and the time
    bool seconds;
};

Layout layout_of(DateTimeText form) {
    switch (form) {
        case DateTimeText::Minutes:
            return {16, ' ', false};
        case DateTimeText::Seconds:
            return {19, ' ', true};
        case DateTimeText::Stamp:
            return {19, 'T', true};
    }
    return {0, ' ', false};
}

}  // namespace

std::string format_date_time(const SYSTEMTIME &t, DateTimeText form) {
    const Layout layout = layout_of(form);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04u-%02u-%02u%c%02u:%02u", t.wYear, t.wMonth, t.wDay, layout.between,
                  t.wHour, t.wMinute);
    std::string out = buffer;
    if (layout.seconds) {
        std::snprintf(buffer, sizeof buffer, ":%02u", t.wSecond);
        out += buffer;
    }
    return out;
}

std::optional<SYSTEMTIME> parse_date_time(std::string_view text, DateTimeText form) {
    const Layout layout = layout_of(form);
    if (text.size() != layout.size || text[4] != '-' || text[7] != '-' || text[10] != layout.between ||
        text[13] != ':' || (layout.seconds && text[16] != ':'))
        return std::nullopt;
    bool digits = true;
    auto number = [&](std::size_t at, std::size_t count) {
        WORD n = 0;
        for (std::size_t i = at; i < at + count; ++i) {
            if (text[i] < '0' || text[i] > '9') digits = false;
            n = static_cast<WORD>(n * 10 + (text[i] - '0'));
        }
        return n;
    };
    SYSTEMTIME t{};
    t.wYear = number(0, 4);
    t.wMonth = number(5, 2);
    t.wDay = number(8, 2);
    t.wHour = number(11, 2);
    t.wMinute = number(14, 2);
    if (layout.seconds) t.wSecond = number(17, 2);
    if (!digits || !valid_date_time(t)) return std::nullopt;
    set_day_of_week(t);
    return t;
}

std::string format_time_of_day(const SYSTEMTIME &t) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%02u:%02u:%02u", t.wHour, t.wMinute, t.wSecond);
    return buffer;
}

std::string format_minutes_of_day(int minutes) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", minutes / 60, minutes % 60);
    return buffer;
}

std::optional<int> parse_minutes_of_day(std::string_view text) {
    auto digit = [&](std::size_t at) { return text[at] >= '0' && text[at] <= '9' ? text[at] - '0' : -100; };
    if (text.size() != 5 || text[2] != ':') return std::nullopt;
    const int hour = digit(0) * 10 + digit(1), minute = digit(3) * 10 + digit(4);
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return std::nullopt;
    return hour * 60 + minute;
}

}  // namespace phone
