// The phone's kernel as its threads find it: the scheduler (phone/kernel/scheduler.h) with
// the phone's config, faults and event log, made before it, and the parts: the objects of
// the phone's services and layers, which the phone's composition (phone/device/phone.h)
// makes and keeps here under their own types, so that each layer's platform functions
// find their own through the calling thread (kernel()). The kernel neither makes nor calls
// them, and knows the types of none above it.
#pragma once

#include <algorithm>
#include <vector>

#include "phone/kernel/config.h"
#include "phone/kernel/event_log.h"
#include "phone/kernel/faults.h"
#include "phone/kernel/scheduler.h"

namespace phone {

class PersistentState;
class Registry;
class Locale;
class Notifications;
class Sound;
class Modules;

// What the scheduler is made with, made before it (a base before the scheduler).
struct KernelBasics {
    KernelBasics(const Config &config, std::function<std::uint64_t()> clock)
        : basic_config(config), basic_faults(config.faults), basic_log(std::move(clock)) {}
    Config basic_config;
    Faults basic_faults;
    EventLog basic_log;
};

class Kernel : private KernelBasics, public Scheduler {
public:
    explicit Kernel(const Config &config);
    ~Kernel();
    Kernel(const Kernel &) = delete;
    Kernel &operator=(const Kernel &) = delete;

    Scheduler &scheduler() { return *this; }
    EventLog &events() { return basic_log; }
    Faults &faults() { return basic_faults; }

    // ---- the kernel's services, as the phone's composition keeps them in the parts
    PersistentState &state() const;
    Registry &registry() const;
    Locale &locale() const;
    Notifications &notifications() const;
    Sound &sound() const;
    Modules &modules() const;

    // ---- faults and the event log, as the phone's callers have asked them
    bool faulted(std::string_view name) const { return basic_faults.faulted(name); }
    void set_fault(std::string name, bool on) { basic_faults.set(std::move(name), on); }
    void log(std::string_view event, std::vector<LogField> fields) { basic_log.log(event, std::move(fields)); }
    // The first sink set is also given what the boot logged while the log was held.
    void set_log_sink(LogSink sink) { basic_log.set_sink(std::move(sink)); }
    void hold_log(bool on) { basic_log.hold(on); }

    // ---- the parts
    // The composition keeps each service and each layer's object for this phone here,
    // under the object's own type, so that the platform functions find it through the
    // calling thread (see kernel()). The kernel holds them only as opaque entries.
    template <typename Part>
    void add_part(Part &part) {
        parts_.push_back({&part_key<Part>, &part});
    }
    template <typename Part>
    void remove_part(Part &part) {
        std::erase_if(parts_, [&](const PartEntry &e) { return e.key == &part_key<Part> && e.object == &part; });
    }
    // Null when the phone has no such layer (a kernel made on its own).
    template <typename Part>
    Part *find_part() const {
        for (const PartEntry &e : parts_)
            if (e.key == &part_key<Part>) return static_cast<Part *>(e.object);
        return nullptr;
    }
    template <typename Part>
    Part &part() const {
        if (Part *p = find_part<Part>()) return *p;
        missing_part();
    }

private:
    struct PartEntry {
        const void *key;
        void *object;
    };
    // One address per type: the key of a layer's entry.
    template <typename Part>
    static constexpr char part_key = 0;
    [[noreturn]] static void missing_part();
    std::vector<PartEntry> parts_;
};

// The calling thread's phone's kernel: a phone thread's own, or on a driver the newest
// phone made on that thread that still lives. Only the platform functions look it up.
Kernel &kernel();

}  // namespace phone
