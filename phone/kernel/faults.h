// The faults a phone can be made to show, so that a test or a person can walk a program's
// failure paths: Config::faults, Kernel::set_fault and velun-alarms --fault take these
// names, and every place that injects one asks Kernel::faulted with a name from here.
//
// A fault of a call strikes every program that makes it, or with "@PROGRAM" after its name
// ("RegisterClassW@alarms") only that program's process. Faults of the phone as a whole
// (starting a program, saving its state) take no "@".
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace phone::faults {

// Faults of one call or one resource.
inline constexpr std::string_view kCreateMutex = "CreateMutexW";
inline constexpr std::string_view kRegisterClass = "RegisterClassW";
inline constexpr std::string_view kTapres = "tapres";
inline constexpr std::string_view kShInitDialog = "SHInitDialog";
inline constexpr std::string_view kShCreateMenuBar = "SHCreateMenuBar";
inline constexpr std::string_view kPickerNoTime = "picker-no-time";
inline constexpr std::string_view kRegistrySave = "registry-save";

// Faults of one thing, named after the prefix: "start:clocknot".
inline constexpr std::string_view kStart = "start:";
inline constexpr std::string_view kCreateWindow = "CreateWindowExW:";
inline constexpr std::string_view kRegCreateKey = "RegCreateKeyExW:";
inline constexpr std::string_view kRegOpenKey = "RegOpenKeyExW:";

// The fault of one thing: of(kStart, "clocknot") is "start:clocknot".
inline std::string of(std::string_view prefix, std::string_view thing) {
    return std::string(prefix) + std::string(thing);
}

// What separates a fault of a call from the program it is for.
inline constexpr char kProgramMark = '@';

// The fault of a call made by one program: in(kRegisterClass, "alarms") is "RegisterClassW@alarms".
inline std::string in(std::string_view fault, std::string_view program) {
    return std::string(fault) + kProgramMark + std::string(program);
}

struct Fault {
    std::string_view name;    // the name, or the prefix of a fault of one thing
    std::string_view thing;   // what follows the prefix ("PROGRAM"); empty for a plain name
    std::string_view effect;  // what fails, for people
    bool per_program = true;  // a call's fault, which "@PROGRAM" can narrow to one program
};

inline constexpr std::array kAll{
    Fault{kCreateMutex, "", "CreateMutexW fails"},
    Fault{kRegisterClass, "", "RegisterClassW fails"},
    Fault{kCreateWindow, "CLASS", "CreateWindowExW of that window class fails"},
    Fault{kStart, "PROGRAM", "that program of the phone does not start", false},
    Fault{kTapres, "", "no system resource library (\\windows\\tapres.dll)"},
    Fault{kShInitDialog, "", "SHInitDialog fails"},
    Fault{kShCreateMenuBar, "", "SHCreateMenuBar fails"},
    Fault{kPickerNoTime, "", "time pickers have no time (GDT_NONE)"},
    Fault{kRegCreateKey, "PATH", "RegCreateKeyExW of that key (full path) is refused"},
    Fault{kRegOpenKey, "PATH", "RegOpenKeyExW of that key (full path) is refused"},
    Fault{kRegistrySave, "", "registry.reg cannot be written, as on a full disk", false},
};

// The entry of kAll a name is: a plain name exactly, or a prefix followed by a thing.
// Null for anything else ("start:" with nothing after it too).
inline const Fault *find(std::string_view name) {
    for (const Fault &f : kAll) {
        if (f.thing.empty() ? name == f.name : name.size() > f.name.size() && name.starts_with(f.name)) return &f;
    }
    return nullptr;
}

// A name split into the fault and the program after its last "@" (empty when none).
struct Named {
    std::string_view fault;
    std::string_view program;
};
inline Named split(std::string_view name) {
    const std::size_t at = name.rfind(kProgramMark);
    if (at == std::string_view::npos) return {name, {}};
    return {name.substr(0, at), name.substr(at + 1)};
}

}  // namespace phone::faults
