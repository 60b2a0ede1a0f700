#include "phone/programs/programs.h"

#include "phone/kernel/kernel.h"

namespace phone {

void register_phone_programs(Kernel &kernel) {
    kernel.add_program({"clocknot", &ClocknotMain});
    kernel.add_program({"settings", &SettingsMain});
    kernel.add_program({"tmail", &TmailMain});
    kernel.add_program({"iexplore", &IexploreMain});
}

}  // namespace phone
