// The phone's programs' compiled resources (one script each), embedded at build time
// (cmake/resources.cmake); the program table carries them.
#pragma once

#include <cstddef>

extern const unsigned char phone_clocknot_res[];
extern const std::size_t phone_clocknot_res_size;
extern const unsigned char phone_home_res[];
extern const std::size_t phone_home_res_size;
extern const unsigned char phone_settings_res[];
extern const std::size_t phone_settings_res_size;
extern const unsigned char phone_tmail_res[];
extern const std::size_t phone_tmail_res_size;
extern const unsigned char phone_iexplore_res[];
extern const std::size_t phone_iexplore_res_size;
