#include "phone/programs/programs.h"

#include "phone/programs/programs_res.h"

namespace phone {

std::span<const PhoneProgram> phone_programs() {
    static const PhoneProgram table[] = {
        {"clocknot", phone_clocknot_res, phone_clocknot_res_size}, {"home", phone_home_res, phone_home_res_size},
        {"settings", phone_settings_res, phone_settings_res_size}, {"tmail", phone_tmail_res, phone_tmail_res_size},
        {"iexplore", phone_iexplore_res, phone_iexplore_res_size},
    };
    return table;
}

}  // namespace phone
