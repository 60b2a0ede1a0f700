// The shell's words (shell.rc), compiled and embedded at build time (cmake/resources.cmake).
#pragma once

#include <cstddef>

extern const unsigned char phone_shell_res[];
extern const std::size_t phone_shell_res_size;
