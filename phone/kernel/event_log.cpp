// The event log: events handed to the sink, or held for the first one.
#include "phone/kernel/event_log.h"

namespace phone {

void EventLog::set_sink(LogSink sink) {
    sink_ = std::move(sink);
    if (!sink_) return;
    for (const HeldEvent &e : held_events_) sink_(e.t, e.event, e.fields);
    held_events_.clear();
}

void EventLog::log(std::string_view event, std::vector<LogField> fields) {
    if (sink_)
        sink_(clock_(), event, fields);
    else if (held_)
        held_events_.push_back({clock_(), std::string(event), std::move(fields)});
}

}  // namespace phone
