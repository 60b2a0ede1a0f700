// velun-alarms: boots a phone and runs the alarm editor on it, in a window or headless.
#include <iostream>
#include <string>
#include <vector>

#include "phone/device/front_end.h"
#include "tools/alarms_program.h"

int main(int argc, char **argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const phone::FrontEndProgram editor{alarms_program(), "the alarm editor", "1.30", "Velun Alarms"};
    return phone::run_front_end(args, editor, phone::HostEnvironment::current(), std::cout, std::cerr);
}
