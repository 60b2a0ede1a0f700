// The JSON the front end writes (the event log, the window dump), through nlohmann-json.
// Two rules hold for every text: members stay in the order they were added, and bytes
// that are not UTF-8 become U+FFFD, so that the output is always valid JSON whatever a
// program put in a window title or a registry value.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace phone {

using Json = nlohmann::ordered_json;

// One line of JSON, without white space between its tokens.
inline std::string json_text(const Json &value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace phone
