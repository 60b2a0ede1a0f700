// The phone's own calls for its own programs (phone/programs), which no device has: an
// entry in the phone's event log and the two locale settings the Settings program changes.
// Like the platform's calls they act on the phone of the calling thread, so that a program
// reaches the phone only through this header and the platform's; device code never
// includes it.
#ifndef PHONE_CALLS_H
#define PHONE_CALLS_H

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace phone {

// One field of an event-log entry.
using LogValue = std::variant<std::int64_t, std::string, bool>;
struct LogField {
    std::string key;
    LogValue value;
    template <typename T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) LogField(std::string k, T v)
        : key(std::move(k)), value(static_cast<std::int64_t>(v)) {}
    LogField(std::string k, bool v) : key(std::move(k)), value(v) {}
    LogField(std::string k, std::string v) : key(std::move(k)), value(std::move(v)) {}
    LogField(std::string k, const char *v) : key(std::move(k)), value(std::string(v)) {}
};

// Logs EVENT with its fields, in their order (README, "The event log").
void log_event(std::string_view event, std::vector<LogField> fields);

// The locale's short date picture ("M/d/yyyy").
std::u16string short_date_picture();
// Sets the 12- or 24-hour clock, as the Date and Time page does; every program is told.
void set_hour_clock(bool twenty_four);

}  // namespace phone

#endif
