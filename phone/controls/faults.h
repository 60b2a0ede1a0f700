// The controls' faults (see phone/kernel/faults.h).
#pragma once

#include "phone/kernel/faults.h"

namespace phone::faults {

inline constexpr std::string_view kPickerNoTime = "picker-no-time";

inline constexpr Fault kPickerNoTimeFault{kPickerNoTime, "", "time pickers have no time (GDT_NONE)"};

}  // namespace phone::faults
