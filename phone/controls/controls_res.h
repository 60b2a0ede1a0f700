// The controls' words (controls.rc), compiled and embedded at build time
// (cmake/resources.cmake).
#pragma once

#include <cstddef>

extern const unsigned char phone_controls_res[];
extern const std::size_t phone_controls_res_size;
