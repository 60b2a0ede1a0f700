// The phone's event log: what the phone did, handed as it happens to whoever listens (a
// test's capture, the log file of --log). The kernel's services are given it to log to;
// each event is stamped with the phone's clock.
#pragma once

#include <phone_calls.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace phone {

using LogSink = std::function<void(std::uint64_t time_ms, std::string_view event, const std::vector<LogField> &)>;

class EventLog {
public:
    // `clock` is the phone's clock in ms since boot.
    explicit EventLog(std::function<std::uint64_t()> clock) : clock_(std::move(clock)) {}
    EventLog(const EventLog &) = delete;
    EventLog &operator=(const EventLog &) = delete;

    // The first sink set is also given what was logged while the log was held.
    void set_sink(LogSink sink);
    void log(std::string_view event, std::vector<LogField> fields);
    // While held, events are kept for the next sink: the boot's, logged before anyone listens.
    void hold(bool on) { held_ = on; }

private:
    struct HeldEvent {
        std::uint64_t t;
        std::string event;
        std::vector<LogField> fields;
    };
    std::function<std::uint64_t()> clock_;
    LogSink sink_;
    bool held_ = false;
    std::vector<HeldEvent> held_events_;
};

}  // namespace phone
