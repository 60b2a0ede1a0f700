// The phone's own compiled resources, embedded at build time (cmake/resources.cmake): the
// system resource library, the controls' and the shell's words and the phone's programs.
#pragma once

#include <cstddef>

extern const unsigned char phone_tapres_res[];
extern const std::size_t phone_tapres_res_size;
extern const unsigned char phone_controls_res[];
extern const std::size_t phone_controls_res_size;
extern const unsigned char phone_shell_res[];
extern const std::size_t phone_shell_res_size;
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
