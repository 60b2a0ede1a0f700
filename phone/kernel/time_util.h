// Civil dates and times on the phone's clock.
#pragma once

#include <windows.h>

#include <cstdint>

namespace phone {

// Milliseconds since 1970-01-01 00:00 of a local date and time (the phone keeps no zone).
std::uint64_t epoch_ms_from_civil(int year, int month, int day, int hour, int minute);
// The date, time and weekday (0 Sunday) of such a count.
void civil_from_epoch_ms(std::uint64_t ms, SYSTEMTIME &st);

}  // namespace phone
