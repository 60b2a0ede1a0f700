// The faults a phone can be made to show, so that a test or a person can walk a program's
// failure paths: Config::faults, Faults::set and velun-alarms --fault take their names.
// Each layer names its own faults beside its code (this file the kernel's, and what every
// layer's share: how a name is made and read); the device lists them all for --fault
// (phone/device/fault_list.h).
//
// A fault of a call strikes every program that makes it, or with "@PROGRAM" after its name
// ("RegisterClassW@alarms") only that program's process. Faults of the phone as a whole
// (starting a program, saving its state) take no "@".
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace phone {

// The faults a phone was made to show (Config::faults) and those set on it since. The
// kernel's services, and the layers above, are given it and ask it with the bare name.
class Faults {
public:
    explicit Faults(std::set<std::string> names) : names_(std::move(names)) {}
    Faults(const Faults &) = delete;
    Faults &operator=(const Faults &) = delete;

    // Whether a fault strikes the calling thread: set with its bare name, or with the
    // calling program's after "@".
    bool faulted(std::string_view name) const;
    // Whether any fault is set: a caller whose fault's name costs something to make (a
    // key's whole path) asks this first.
    bool any() const { return !names_.empty(); }
    void set(std::string name, bool on);

private:
    std::set<std::string> names_;
};

}  // namespace phone

namespace phone::faults {

// The kernel's faults of one call or one resource.
inline constexpr std::string_view kCreateMutex = "CreateMutexW";
inline constexpr std::string_view kTapres = "tapres";
inline constexpr std::string_view kRegistrySave = "registry-save";

// Its faults of one thing, named after the prefix: "start:clocknot".
inline constexpr std::string_view kStart = "start:";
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

inline constexpr Fault kCreateMutexFault{kCreateMutex, "", "CreateMutexW fails"};
inline constexpr Fault kStartFault{kStart, "PROGRAM", "that program of the phone does not start", false};
inline constexpr Fault kTapresFault{kTapres, "", "no system resource library (\\windows\\tapres.dll)"};
inline constexpr Fault kRegCreateKeyFault{kRegCreateKey, "PATH", "RegCreateKeyExW of that key (full path) is refused"};
inline constexpr Fault kRegOpenKeyFault{kRegOpenKey, "PATH", "RegOpenKeyExW of that key (full path) is refused"};
inline constexpr Fault kRegistrySaveFault{kRegistrySave, "", "registry.reg cannot be written, as on a full disk",
                                          false};

// Whether a name is the fault f: a plain name exactly, or its prefix followed by a thing
// ("start:" with nothing after it is none).
inline bool names(const Fault &f, std::string_view name) {
    return f.thing.empty() ? name == f.name : name.size() > f.name.size() && name.starts_with(f.name);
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
