// Test support: the event log kept in memory.
#pragma once

#include <string>
#include <vector>

#include "phone/kernel/kernel.h"

namespace phone::testing {

struct LoggedEvent {
    std::uint64_t t;
    std::string event;
    std::vector<LogField> fields;
    // The field's value as a string or number (for comparisons in tests).
    std::string str(const std::string &key) const;
    std::int64_t num(const std::string &key) const;
    bool has(const std::string &key) const;
};

class LogCapture {
public:
    explicit LogCapture(Kernel &k);
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;
    std::vector<LoggedEvent> of(const std::string &event) const;
    const std::vector<LoggedEvent> &all() const { return events_; }
    void clear() { events_.clear(); }

private:
    Kernel &kernel_;
    std::vector<LoggedEvent> events_;
};

}  // namespace phone::testing
