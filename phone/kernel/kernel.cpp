// The phone's kernel: the scheduler with what it is made with, and the parts the phone's
// composition keeps in it.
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
    std::fprintf(stderr, "phone: a platform function of a part this phone does not have was called\n");
    std::abort();
}

Kernel::Kernel(const Config &config)
    : KernelBasics(config, [this] { return now_ms(); }), Scheduler(basic_config, basic_log, basic_faults) {}

Kernel::~Kernel() = default;

PersistentState &Kernel::state() const { return part<PersistentState>(); }
Registry &Kernel::registry() const { return part<Registry>(); }
Locale &Kernel::locale() const { return part<Locale>(); }
Notifications &Kernel::notifications() const { return part<Notifications>(); }
Sound &Kernel::sound() const { return part<Sound>(); }
Modules &Kernel::modules() const { return part<Modules>(); }

}  // namespace phone
