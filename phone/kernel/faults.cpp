// The faults set on a phone, asked for the calling thread.
#include "phone/kernel/faults.h"

#include "phone/kernel/scheduler.h"

namespace phone {

bool Faults::faulted(std::string_view name) const {
    if (names_.empty()) return false;
    std::string key(name);
    if (names_.count(key)) return true;
    // A fault meant for one program strikes only its process.
    const Process *caller = calling_process();
    return caller && names_.count(faults::in(key, caller->name)) != 0;
}

void Faults::set(std::string name, bool on) {
    if (on)
        names_.insert(std::move(name));
    else
        names_.erase(name);
}

}  // namespace phone
