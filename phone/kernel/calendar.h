// Civil dates and times on the phone's clock: the proleptic Gregorian calendar of <chrono>,
// said once for the kernel's clock, the notification store, the date and time picker, the
// Clock programs, the options, the key scripts, the event log and the window dump.
// Months count from 1, days of the week from Sunday = 0 as the platform's wDayOfWeek does.
//
// The phone keeps local time and no zone: a "count" is milliseconds since 1970-01-01 00:00 of
// the local clock, below zero before it.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace phone {

// The years the phone's clock and its data keep: SYSTEMTIME starts at 1601, and the store's
// file, the event log and the scripts write a year in four digits.
inline constexpr int kFirstYear = 1601;
inline constexpr int kLastYear = 9999;

// A date and time the phone takes: a day that exists from kFirstYear to kLastYear and a
// time of day that exists. The day of the week is not looked at. SetLocalTime, the
// notification store, the date and time picker and every text read here use this rule.
bool valid_date_time(const SYSTEMTIME &t);
// Hour 0 to 23, minute and second 0 to 59, milliseconds 0 to 999; the date is not looked at.
bool valid_time_of_day(const SYSTEMTIME &t);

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

// The count of a local date and time, to its minute.
std::int64_t epoch_ms_from_civil(int year, int month, int day, int hour, int minute);
// The count of a SYSTEMTIME to its second: the milliseconds are not counted.
std::int64_t epoch_ms_of(const SYSTEMTIME &t);
// The date, time and weekday of a count.
void civil_from_epoch_ms(std::int64_t ms, SYSTEMTIME &st);

// The texts of a date and time that people and programs give the phone and read from it.
enum class DateTimeText {
    Minutes,  // "2026-12-19 07:30": --time, a script's at:
    Seconds,  // "2026-12-19 07:30:00": the event log, the window dump, the notification store
    Stamp,    // "2026-12-19T07:30:00": one word of a command line (a snooze's due time)
};
// A year of fewer than four digits is written with leading zeros; the day of the week and
// the milliseconds are not written.
std::string format_date_time(const SYSTEMTIME &t, DateTimeText form);
// Reads exactly that form: four digits of the year and two of each other field, nothing
// before or after, a valid_date_time. The day of the week is set; nullopt for anything else.
std::optional<SYSTEMTIME> parse_date_time(std::string_view text, DateTimeText form);
// "07:30:00"
std::string format_time_of_day(const SYSTEMTIME &t);

// An alarm's time, minutes past midnight, as the Clock writes it: "07:30" (the ring log's
// time, a snooze's alarm time).
std::string format_minutes_of_day(int minutes);
// "HH:MM", hour 0 to 23 and minute 0 to 59, as minutes past midnight; nullopt for anything else.
std::optional<int> parse_minutes_of_day(std::string_view text);

}  // namespace phone
