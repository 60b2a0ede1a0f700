// The window manager's faults (see phone/kernel/faults.h).
#pragma once

#include "phone/kernel/faults.h"

namespace phone::faults {

inline constexpr std::string_view kRegisterClass = "RegisterClassW";
// A fault of one window class: "CreateWindowExW:STATIC".
inline constexpr std::string_view kCreateWindow = "CreateWindowExW:";

inline constexpr Fault kRegisterClassFault{kRegisterClass, "", "RegisterClassW fails"};
inline constexpr Fault kCreateWindowFault{kCreateWindow, "CLASS", "CreateWindowExW of that window class fails"};

}  // namespace phone::faults
