// The alarm editor as an entry of the phone's program table: its WinMain and its
// compiled resources.
#pragma once

#include <cstddef>

#include "phone/kernel/kernel.h"

extern const unsigned char velun_alarms_res[];
extern const std::size_t velun_alarms_res_size;

inline phone::ProgramInfo alarms_program() {
    return phone::ProgramInfo{"alarms", &WinMain, velun_alarms_res, velun_alarms_res_size};
}
