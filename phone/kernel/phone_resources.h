// The kernel's own compiled resources, embedded at build time (cmake/resources.cmake): the
// system resource library, \windows\tapres.dll. The layers above declare their own beside
// their scripts (phone/controls/controls_res.h, phone/shell/shell_res.h,
// phone/programs/programs_res.h).
#pragma once

#include <cstddef>

extern const unsigned char phone_tapres_res[];
extern const std::size_t phone_tapres_res_size;
