#include "phone/programs/programs.h"

#include "phone/kernel/kernel.h"
#include "phone/kernel/phone_resources.h"

namespace phone {

void register_phone_programs(Kernel &kernel) {
    kernel.add_program({"clocknot", &ClocknotMain, phone_clocknot_res, phone_clocknot_res_size});
    kernel.add_program({"home", &HomeMain, phone_home_res, phone_home_res_size});
    kernel.add_program({"settings", &SettingsMain, phone_settings_res, phone_settings_res_size});
    kernel.add_program({"tmail", &TmailMain, phone_tmail_res, phone_tmail_res_size});
    kernel.add_program({"iexplore", &IexploreMain, phone_iexplore_res, phone_iexplore_res_size});
}

}  // namespace phone
