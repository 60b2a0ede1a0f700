// Test support: reading back the JSON the front end writes. Strict where a reader would be
// misled: a text that does not parse, or an object that names a member twice, fails the
// test that reads it.
#pragma once

#include <string_view>

#include "phone/device/json_output.h"

namespace phone::testing {

// The parsed text, members in their order; null (after a test failure) when it is not JSON
// or repeats a member name.
Json parse_json(std::string_view text);

}  // namespace phone::testing
