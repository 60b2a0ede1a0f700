#include "phone/programs/programs.h"

#include "phone/kernel/kernel.h"
#include "phone/programs/programs_res.h"

namespace phone {

// Each program is a module of its own, loaded afresh for every process; its resources are
// read-only and the phone reads them from here.
void register_phone_programs(Kernel &kernel) {
    kernel.add_program({"clocknot", nullptr, phone_clocknot_res, phone_clocknot_res_size, "clocknot"});
    kernel.add_program({"home", nullptr, phone_home_res, phone_home_res_size, "home"});
    kernel.add_program({"settings", nullptr, phone_settings_res, phone_settings_res_size, "settings"});
    kernel.add_program({"tmail", nullptr, phone_tmail_res, phone_tmail_res_size, "tmail"});
    kernel.add_program({"iexplore", nullptr, phone_iexplore_res, phone_iexplore_res_size, "iexplore"});
}

}  // namespace phone
