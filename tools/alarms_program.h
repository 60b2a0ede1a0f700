// The alarm editor as an entry of the phone's program table: its module, loaded afresh for
// each process, and its compiled resources.
#pragma once

#include <cstddef>

#include "phone/kernel/kernel.h"

extern const unsigned char velun_alarms_res[];
extern const std::size_t velun_alarms_res_size;

inline phone::ProgramInfo alarms_program() {
    return phone::ProgramInfo{"alarms", nullptr, velun_alarms_res, velun_alarms_res_size, "alarms"};
}

// The editor built into the executable (a test's copy of the program, linked in), for a test
// that looks into the running editor's file-scope data. Every run of it shares that copy.
inline phone::ProgramInfo alarms_program_built_in() {
    return phone::ProgramInfo{"alarms", &WinMain, velun_alarms_res, velun_alarms_res_size};
}
