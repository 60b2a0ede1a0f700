// The shell's faults (see phone/kernel/faults.h).
#pragma once

#include "phone/kernel/faults.h"

namespace phone::faults {

inline constexpr std::string_view kShInitDialog = "SHInitDialog";
inline constexpr std::string_view kShCreateMenuBar = "SHCreateMenuBar";

// Built from the name constants above, which must therefore stay declared first; a renamed fault
// needs its description text changed as well.
inline constexpr Fault kShInitDialogFault{kShInitDialog, "", "SHInitDialog fails"};
inline constexpr Fault kShCreateMenuBarFault{kShCreateMenuBar, "", "SHCreateMenuBar fails"};

}  // namespace phone::faults
