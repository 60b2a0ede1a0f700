// The kernel layer of a phone: the scheduler and the services beside it, made and taken
// down in one order.
#include "phone/kernel/kernel.h"

#include <cstdio>

#include "phone/kernel/locale.h"
#include "phone/kernel/modules.h"
#include "phone/kernel/notifications.h"
#include "phone/kernel/persistent_state.h"
#include "phone/kernel/registry.h"
#include "phone/kernel/sound.h"

namespace phone {

// Every scheduler is a kernel's (its constructor is the kernel's own).
Kernel &kernel() { return static_cast<Kernel &>(calling_scheduler()); }

void Kernel::missing_part() {
    std::fprintf(stderr, "phone: a platform function of a layer this phone does not have was called\n");
    std::abort();
}

// Order matters: later services use earlier ones, and process-exit hooks run in the order
// they were added.
Kernel::Kernel(const Config &config)
    : KernelBasics(config, [this] { return now_ms(); }), Scheduler(basic_config, basic_log, basic_faults) {
    try {
        state_ = std::make_unique<PersistentState>(basic_config, basic_log, basic_faults);
        registry_ = std::make_unique<Registry>(scheduler(), *state_, basic_log, basic_faults);
        locale_ = std::make_unique<Locale>(basic_config, *registry_, basic_log);
        notifications_ = std::make_unique<Notifications>(scheduler(), *state_, basic_log);
        sound_ = std::make_unique<Sound>();
        modules_ = std::make_unique<Modules>(scheduler(), basic_log, basic_faults);
        fire_from(notifications_.get());
        on_process_start([this](const ProgramInfo &info) { return modules_->load_program_module(info); });
        on_idle([this] { state_->commit(); });
    } catch (...) {
        tear_down();
        throw;
    }
}

Kernel::~Kernel() { tear_down(); }

// One order for a failed boot and for the end alike: the processes end while everything
// their exit hooks release still exists, then the services go in reverse.
void Kernel::tear_down() {
    shut_down();
    on_idle(nullptr);
    on_process_start(nullptr);
    fire_from(nullptr);
    modules_.reset();
    sound_.reset();
    notifications_.reset();
    locale_.reset();
    registry_.reset();
    state_.reset();
}

}  // namespace phone
