// Test support: "front", another program whose one plain window (class "Front", title
// "front") comes to the front when it starts and stays until it is closed.
#pragma once

#include "phone/kernel/kernel.h"

namespace phone::testing {

ProgramInfo front_program();

}  // namespace phone::testing
