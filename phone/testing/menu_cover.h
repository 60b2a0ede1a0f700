// Test support: how the levels of an open soft-key menu lie over one another. A sub-menu
// covers each item of a menu below it whole or not at all, so that no cut-off piece of an
// item shows beside it.
#pragma once

#include <string>
#include <vector>

#include "phone/shell/shell.h"

namespace phone::testing {

// The items of the open menu's lower levels that a higher level covers only in part, each
// as "level L item I (text)"; empty when every item is covered whole or not at all.
std::vector<std::string> partly_covered_items(const Shell &shell);

}  // namespace phone::testing
