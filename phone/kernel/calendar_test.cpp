// The calendar: dates to milliseconds and back, month lengths and days of the week, and the
// kernel's clock on dates before 1970.
#include "phone/kernel/calendar.h"

#include <gtest/gtest.h>

#include <tuple>

#include "phone/device/phone.h"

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

}  // namespace
