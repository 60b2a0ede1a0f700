// The calendar: dates to milliseconds and back, month lengths and days of the week, the one
// rule for a date and time that every entry point of the phone keeps, the texts of dates and
// times, and the kernel's clock on dates before 1970.
#include "phone/kernel/calendar.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <notify.h>

#include <tuple>
#include <utility>

#include "phone/device/phone.h"
#include "phone/testing/test_program.h"
#include "phone/testing/test_program_resources.h"

namespace {

struct DateCase {
    const char *name;
    int year, month, day, hour, minute;
    std::int64_t epoch_ms;
    int weekday;  // 0 Sunday
};

const DateCase kDates[] = {
    {"the epoch", 1970, 1, 1, 0, 0, 0, 4},
    {"a minute before the epoch", 1969, 12, 31, 23, 59, -60'000, 3},
    {"leap day of a century divisible by 400", 2000, 2, 29, 12, 30, 951'827'400'000, 2},
    {"the phone's usual boot", 2026, 12, 18, 9, 0, 1'797'584'400'000, 5},
    {"the first day the platform counts", 1601, 1, 1, 0, 0, -11'644'473'600'000, 1},
    {"the last day of the picker", 9999, 12, 31, 23, 59, 253'402'300'740'000, 5},
};

TEST(Calendar, DatesBecomeMillisecondsAndComeBackWithTheirWeekday) {
    for (const DateCase &c : kDates) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(phone::epoch_ms_from_civil(c.year, c.month, c.day, c.hour, c.minute), c.epoch_ms);
        EXPECT_EQ(phone::day_of_week(c.year, c.month, c.day), c.weekday);
        SYSTEMTIME st{};
        phone::civil_from_epoch_ms(c.epoch_ms + 59'999, st);  // the last millisecond of the minute
        EXPECT_EQ(st.wYear, c.year);
        EXPECT_EQ(st.wMonth, c.month);
        EXPECT_EQ(st.wDay, c.day);
        EXPECT_EQ(st.wHour, c.hour);
        EXPECT_EQ(st.wMinute, c.minute);
        EXPECT_EQ(st.wSecond, 59);
        EXPECT_EQ(st.wMilliseconds, 999);
        EXPECT_EQ(st.wDayOfWeek, c.weekday);
    }
}

TEST(Calendar, MonthLengthsFollowTheGregorianLeapYears) {
    const struct {
        int year, month, days;
    } cases[] = {{2026, 1, 31}, {2026, 4, 30},  {2026, 2, 28}, {2024, 2, 29}, {2000, 2, 29},
                 {2100, 2, 28}, {1601, 12, 31}, {2026, 0, 0},  {2026, 13, 0}, {2026, 258, 0}};
    for (const auto &c : cases) EXPECT_EQ(phone::days_in_month(c.year, c.month), c.days) << c.year << "-" << c.month;
    SYSTEMTIME april31{};
    april31.wYear = 2026, april31.wMonth = 4, april31.wDay = 31;
    EXPECT_FALSE(phone::date_of(april31).ok());
    // A WORD holds more than <chrono> keeps: month 257, day 257 and year 65535 are no dates,
    // not January, the first or the year -1.
    for (const auto &[y, m, d] : {std::tuple{2026, 257, 1}, std::tuple{2026, 1, 257}, std::tuple{65535, 1, 1}}) {
        SYSTEMTIME st{};
        st.wYear = static_cast<WORD>(y), st.wMonth = static_cast<WORD>(m), st.wDay = static_cast<WORD>(d);
        EXPECT_FALSE(phone::date_of(st).ok()) << y << "-" << m << "-" << d;
    }
}

TEST(Calendar, SetDateKeepsTheTimeOfDay) {
    SYSTEMTIME st{};
    st.wHour = 7, st.wMinute = 30, st.wSecond = 5;
    phone::set_date(st, std::chrono::sys_days{std::chrono::year{2027} / 1 / 1});
    EXPECT_EQ(st.wYear, 2027);
    EXPECT_EQ(st.wMonth, 1);
    EXPECT_EQ(st.wDay, 1);
    EXPECT_EQ(st.wDayOfWeek, 5);
    EXPECT_EQ(st.wHour, 7);
    EXPECT_EQ(st.wMinute, 30);
    EXPECT_EQ(st.wSecond, 5);
}

TEST(Calendar, TheKernelClockKeepsADateBefore1970) {
    phone::Config config;
    config.year = 1601, config.month = 1, config.day = 1, config.hour = 9, config.minute = 0;
    phone::Phone phone(config);
    SYSTEMTIME st{};
    phone.kernel().local_time(st);
    EXPECT_EQ(st.wYear, 1601);
    EXPECT_EQ(st.wMonth, 1);
    EXPECT_EQ(st.wDay, 1);
    EXPECT_EQ(st.wHour, 9);
    EXPECT_EQ(st.wDayOfWeek, 1);
    phone.kernel().set_local_time(1969, 12, 31, 23, 59);
    phone.kernel().local_time(st);
    EXPECT_EQ(st.wYear, 1969);
    EXPECT_EQ(st.wMinute, 59);
}

struct ValidityCase {
    const char *name;
    int year, month, day, hour, minute, second, ms;
    bool valid;        // a date and time the phone takes
    bool time_of_day;  // the time of day exists, whatever the date
    bool date;         // the day exists, whatever the year
};

const ValidityCase kValidity[] = {
    {"an ordinary morning", 2026, 12, 18, 9, 0, 0, 0, true, true, true},
    {"the last moment of a day", 2026, 12, 18, 23, 59, 59, 999, true, true, true},
    {"leap day of a leap year", 2024, 2, 29, 0, 0, 0, 0, true, true, true},
    {"leap day of a common year", 2026, 2, 29, 8, 0, 0, 0, false, true, false},
    {"leap day of a century divisible by 400", 2000, 2, 29, 8, 0, 0, 0, true, true, true},
    {"no leap day in 2100", 2100, 2, 29, 8, 0, 0, 0, false, true, false},
    {"31 April", 2026, 4, 31, 8, 0, 0, 0, false, true, false},
    {"month 13", 2026, 13, 1, 8, 0, 0, 0, false, true, false},
    {"month 0", 2026, 0, 1, 8, 0, 0, 0, false, true, false},
    {"month 257 is no January", 2026, 257, 1, 8, 0, 0, 0, false, true, false},
    {"day 0", 2026, 12, 0, 8, 0, 0, 0, false, true, false},
    {"hour 24", 2026, 12, 18, 24, 0, 0, 0, false, false, true},
    {"minute 60", 2026, 12, 18, 8, 60, 0, 0, false, false, true},
    {"second 60", 2026, 12, 18, 8, 0, 60, 0, false, false, true},
    {"millisecond 1000", 2026, 12, 18, 8, 0, 0, 1000, false, false, true},
    {"the first day SYSTEMTIME counts", 1601, 1, 1, 0, 0, 0, 0, true, true, true},
    {"the day before it", 1600, 12, 31, 23, 59, 0, 0, false, true, true},
    {"the last moment of 9999", 9999, 12, 31, 23, 59, 59, 999, true, true, true},
    {"the year 10000, which four digits cannot write", 10000, 1, 1, 0, 0, 0, 0, false, true, true},
};

SYSTEMTIME system_time(const ValidityCase &c) {
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(c.year), t.wMonth = static_cast<WORD>(c.month), t.wDay = static_cast<WORD>(c.day);
    t.wHour = static_cast<WORD>(c.hour), t.wMinute = static_cast<WORD>(c.minute);
    t.wSecond = static_cast<WORD>(c.second), t.wMilliseconds = static_cast<WORD>(c.ms);
    return t;
}

TEST(Calendar, OneRuleSaysWhichDatesAndTimesExist) {
    for (const ValidityCase &c : kValidity) {
        SCOPED_TRACE(c.name);
        const SYSTEMTIME t = system_time(c);
        EXPECT_EQ(phone::valid_date_time(t), c.valid);
        EXPECT_EQ(phone::valid_time_of_day(t), c.time_of_day);
        EXPECT_EQ(phone::date_of(t).ok(), c.date);
    }
}

// SetLocalTime, the notification store and the picker take what the rule takes, and
// GetTimeFormatW and GetDateFormatW look at their halves of it only.
TEST(Calendar, EveryEntryPointKeepsTheOneRule) {
    phone::Phone phone;
    phone::testing::TestProgram::install(phone.kernel(), IDD_T_PICKERS);
    phone.launch("testprogram");
    HWND picker = GetDlgItem(phone::testing::TestProgram::dialog(), IDC_T_PICKER_0);
    ASSERT_NE(picker, nullptr);
    std::u16string application = u"nothing", arguments;
    for (const ValidityCase &c : kValidity) {
        SCOPED_TRACE(c.name);
        SYSTEMTIME t = system_time(c);
        EXPECT_EQ(SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&t)) != 0, c.valid);
        WCHAR text[64];
        EXPECT_EQ(GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &t, nullptr, text, 64) > 0, c.time_of_day);
        EXPECT_EQ(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &t, nullptr, text, 64) > 0, c.date);
        CE_NOTIFICATION_TRIGGER trigger{};
        trigger.dwSize = sizeof trigger;
        trigger.dwType = CNT_TIME;
        trigger.lpszApplication = application.data();
        trigger.lpszArguments = arguments.data();
        trigger.stStartTime = trigger.stEndTime = t;
        HANDLE scheduled = CeSetUserNotificationEx(nullptr, &trigger, nullptr);
        EXPECT_EQ(scheduled != nullptr, c.valid);
        if (scheduled) CeClearUserNotification(scheduled);
        EXPECT_EQ(SetLocalTime(&t) != FALSE, c.valid);
    }
}

struct TextCase {
    phone::DateTimeText form;
    const char *text;
};

TEST(DateTimeText, ReadsBackWhatItWrites) {
    using enum phone::DateTimeText;
    const TextCase cases[] = {
        {Minutes, "2026-12-19 06:45"},  {Minutes, "2028-02-29 00:00"},    {Minutes, "1601-01-01 00:00"},
        {Minutes, "9999-12-31 23:59"},  {Seconds, "2026-12-21 07:30:00"}, {Seconds, "9999-12-31 23:59:59"},
        {Stamp, "2026-12-18T09:13:00"}, {Stamp, "2000-02-29T12:30:59"},
    };
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<SYSTEMTIME> t = phone::parse_date_time(c.text, c.form);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->wDayOfWeek, phone::day_of_week(t->wYear, t->wMonth, t->wDay));
        EXPECT_EQ(phone::format_date_time(*t, c.form), c.text);
    }
    SYSTEMTIME t{};
    phone::civil_from_epoch_ms(1'797'584'400'000 + 7'250, t);  // 2026-12-18 09:00:07.250
    EXPECT_EQ(phone::format_date_time(t, Minutes), "2026-12-18 09:00");
    EXPECT_EQ(phone::format_date_time(t, Seconds), "2026-12-18 09:00:07");
    EXPECT_EQ(phone::format_date_time(t, Stamp), "2026-12-18T09:00:07");
    EXPECT_EQ(phone::format_time_of_day(t), "09:00:07");
}

TEST(DateTimeText, RefusesAnythingButItsOwnForm) {
    using enum phone::DateTimeText;
    const TextCase cases[] = {
        {Minutes, "2026-12-19 6:45"},     {Minutes, "2026-12-19 06:45:00"}, {Minutes, "2026-12-19T06:45"},
        {Minutes, "2026/12/19 06:45"},    {Minutes, "+026-12-19 06:45"},    {Minutes, " 2026-12-19 06:45"},
        {Minutes, "2026-12-19 06:45 "},   {Minutes, "2026-12-19 06:4x"},    {Minutes, "2026-02-29 06:45"},
        {Minutes, "2026-12-19 24:00"},    {Minutes, "1600-12-31 23:59"},    {Minutes, ""},
        {Seconds, "2026-12-21 07:30"},    {Seconds, "2026-12-21 07:30:60"}, {Seconds, "2026-12-21 7:30:00"},
        {Seconds, "2026-12-21T07:30:00"}, {Seconds, "2026-12-21 07:30:-0"}, {Stamp, "2026-12-21 07:30:00"},
        {Stamp, "2026-13-21T07:30:00"},   {Stamp, "2026-12-21T07:30:00Z"},
    };
    for (const TextCase &c : cases) EXPECT_FALSE(phone::parse_date_time(c.text, c.form)) << '"' << c.text << '"';
}

TEST(DateTimeText, AnAlarmsTimeIsHoursAndMinutesOfTheDay) {
    for (const auto &[minutes, text] :
         {std::pair{0, "00:00"}, std::pair{7 * 60 + 5, "07:05"}, std::pair{23 * 60 + 59, "23:59"}}) {
        EXPECT_EQ(phone::format_minutes_of_day(minutes), text);
        EXPECT_EQ(phone::parse_minutes_of_day(text), minutes) << text;
    }
    for (const char *bad : {"24:00", "07:60", "7:05", "07:5", "07-05", "07:05 ", "0a:05", "-1:05", ""})
        EXPECT_FALSE(phone::parse_minutes_of_day(bad)) << '"' << bad << '"';
}

}  // namespace
