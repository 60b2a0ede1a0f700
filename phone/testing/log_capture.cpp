#include "phone/testing/log_capture.h"

namespace phone::testing {

bool LoggedEvent::has(const std::string &key) const {
    for (auto &f : fields)
        if (f.key == key) return true;
    return false;
}

std::string LoggedEvent::str(const std::string &key) const {
    for (auto &f : fields)
        if (f.key == key) {
            if (auto *s = std::get_if<std::string>(&f.value)) return *s;
            if (auto *i = std::get_if<std::int64_t>(&f.value)) return std::to_string(*i);
            return std::get<bool>(f.value) ? "true" : "false";
        }
    return "<missing " + key + ">";
}

std::int64_t LoggedEvent::num(const std::string &key) const {
    for (auto &f : fields)
        if (f.key == key) {
            if (auto *i = std::get_if<std::int64_t>(&f.value)) return *i;
            if (auto *b = std::get_if<bool>(&f.value)) return *b;
        }
    return INT64_MIN;
}

LogCapture::~LogCapture() { kernel_.set_log_sink(nullptr); }

LogCapture::LogCapture(Kernel &k) : kernel_(k) {
    k.set_log_sink([this](std::uint64_t t, std::string_view e, const std::vector<LogField> &f) {
        events_.push_back(LoggedEvent{t, std::string(e), f});
    });
}

std::vector<LoggedEvent> LogCapture::of(const std::string &event) const {
    std::vector<LoggedEvent> out;
    for (auto &e : events_)
        if (e.event == event) out.push_back(e);
    return out;
}

}  // namespace phone::testing
