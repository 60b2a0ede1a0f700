// The phone's programs read their words from their own string tables, as device programs
// do: with LoadStringW, in the phone's language as it is when asked.
#pragma once

#include <windows.h>

#include <string>

namespace phone {

// The whole string of that id in the module's string table; empty when it has none.
std::u16string load_program_string(HINSTANCE instance, UINT id);

}  // namespace phone
