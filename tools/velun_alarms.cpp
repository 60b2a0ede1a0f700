// velun-alarms: boots a phone and runs the alarm editor on it.
#include <cstdio>

#include "phone/device/phone.h"
#include "tools/alarms_program.h"

int main(int argc, char **argv) {
    phone::Phone phone;
    phone.add_program(alarms_program());
    phone::Process *p = phone.launch("alarms");
    if (!p) return 1;
    if (p->running) {
        std::fprintf(stderr, "velun-alarms: the program still runs; powering the phone off\n");
        phone.kernel().power_off();
        return 3;
    }
    return *p->exit_code;
}
