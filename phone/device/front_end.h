// velun-alarms itself: the command line, then the phone in a window or a script played
// headless, and the exit code.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "phone/device/options.h"
#include "phone/kernel/kernel.h"

namespace phone {

struct FrontEndProgram {
    ProgramInfo program;            // the program the phone starts ("alarms")
    std::string_view title;         // its name for people ("the alarm editor")
    std::string_view version;       // what --version prints
    std::string_view window_class;  // the class of its main window, which close:"CLASS" ends it by
};

// Runs velun-alarms with the arguments after the program name. Returns the exit code:
// the program's own, or kExitUsage, kExitStillRunning, a BootError's code.
int run_front_end(std::span<const std::string> args, const FrontEndProgram &program, const HostEnvironment &host,
                  std::ostream &out, std::ostream &err);

}  // namespace phone
