#include "phone/programs/programs.h"

#include "phone/kernel/kernel.h"

extern const unsigned char phone_clocknot_res[];
extern const std::size_t phone_clocknot_res_size;
extern const unsigned char phone_home_res[];
extern const std::size_t phone_home_res_size;
extern const unsigned char phone_settings_res[];
extern const std::size_t phone_settings_res_size;

namespace phone {

void register_phone_programs(Kernel &kernel) {
    kernel.add_program({"clocknot", &ClocknotMain, phone_clocknot_res, phone_clocknot_res_size});
    kernel.add_program({"home", &HomeMain, phone_home_res, phone_home_res_size});
    kernel.add_program({"settings", &SettingsMain, phone_settings_res, phone_settings_res_size});
    kernel.add_program({"tmail", &TmailMain});
    kernel.add_program({"iexplore", &IexploreMain});
}

}  // namespace phone
