// Every fault a phone can be made to show, from each layer's own list, in the order
// --help shows them: velun-alarms --fault takes only these names.
#pragma once

#include <array>
#include <string_view>

#include "phone/controls/faults.h"
#include "phone/kernel/faults.h"
#include "phone/shell/faults.h"
#include "phone/user/faults.h"

namespace phone::faults {

inline constexpr std::array kAll{
    kCreateMutexFault,  kRegisterClassFault, kCreateWindowFault,    kStartFault,
    kTapresFault,       kShInitDialogFault,  kShCreateMenuBarFault, kPickerNoTimeFault,
    kRegCreateKeyFault, kRegOpenKeyFault,    kRegistrySaveFault,
};

// The entry of kAll a name is; null for anything else.
inline const Fault *find(std::string_view name) {
    for (const Fault &f : kAll)
        if (names(f, name)) return &f;
    return nullptr;
}

}  // namespace phone::faults
