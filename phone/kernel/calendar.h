// Civil dates and times on the phone's clock: the proleptic Gregorian calendar of <chrono>,
// said once for the kernel's clock, the notification store and the date and time picker.
// Months count from 1, days of the week from Sunday = 0 as the platform's wDayOfWeek does.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace phone {

// The date a SYSTEMTIME names; not ok() for a day that does not exist (31 April).
std::chrono::year_month_day date_of(const SYSTEMTIME &st);
// 28 to 31; 0 for a month that does not exist.
int days_in_month(int year, int month);
// 0 Sunday .. 6 Saturday, of a date that exists.
int day_of_week(int year, int month, int day);
// Sets wDayOfWeek from the date, which must exist.
void set_day_of_week(SYSTEMTIME &st);
// Sets the date and its day of the week, leaving the time of day.
void set_date(SYSTEMTIME &st, std::chrono::sys_days date);

// Milliseconds since 1970-01-01 00:00 of a local date and time (the phone keeps no zone).
// Earlier dates count back from 1970 below zero.
std::int64_t epoch_ms_from_civil(int year, int month, int day, int hour, int minute);
// The date, time and weekday of such a count.
void civil_from_epoch_ms(std::int64_t ms, SYSTEMTIME &st);
// "YYYY-MM-DD HH:MM", a real date and time of day from year 1601 to 9999, as such a count;
// nullopt for anything else.
std::optional<std::int64_t> parse_local_time(std::string_view text);

// "2026-12-19 07:30:00"
std::string format_time(const SYSTEMTIME &t);
// A real date and time of day from the year 1601 to 9999, the times the notification
// store's file can hold (its years have four digits); the day of the week is not looked at.
bool valid_time(const SYSTEMTIME &t);

}  // namespace phone
