// How a phone is made: its screen, platform version, locale, clock, data and faults.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace phone {

struct Config {
    int screen_width = 240;
    int screen_height = 320;
    int dpi = 131;
    unsigned os_major = 5;
    unsigned os_minor = 2;
    std::string locale = "en_US";
    // The phone's clock at boot, in local time.
    int year = 2026, month = 12, day = 18, hour = 9, minute = 0;
    // Virtual time: the clock jumps to the next wake-up when every thread waits.
    // Off in the interactive window, where the clock follows real time.
    bool virtual_time = true;
    // Persistent state (registry.reg and the notification store); empty with `memory`.
    std::filesystem::path data_dir;
    bool memory = true;
    std::vector<std::filesystem::path> imports;
    // The system resource library \windows\tapres.dll is present.
    bool tapres = true;
    // Faults injected by name (see Kernel::faulted).
    std::set<std::string> faults;
    // Steps (thread switches and message retrievals) one run to idle may take.
    std::uint64_t step_budget = 2'000'000;
};

// A phone that cannot boot: the front end prints the message and exits with exit_code.
struct BootError : std::runtime_error {
    enum : int {
        BadData = 2,     // a data file that cannot be read, parsed or written
        FolderInUse = 3  // another phone holds the data folder
    };
    int exit_code;
    BootError(const std::string &message, int code) : std::runtime_error(message), exit_code(code) {}
};

}  // namespace phone
