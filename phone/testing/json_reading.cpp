#include "phone/testing/json_reading.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace phone::testing {

Json parse_json(std::string_view text) {
    // nlohmann keeps one of two members of the same name; the callback sees both.
    std::vector<std::set<std::string>> names;
    std::string repeated;
    auto watch = [&](int, Json::parse_event_t event, Json &parsed) {
        switch (event) {
            case Json::parse_event_t::object_start:
                names.emplace_back();
                break;
            case Json::parse_event_t::object_end:
                names.pop_back();
                break;
            case Json::parse_event_t::key:
                if (!names.back().insert(parsed.get<std::string>()).second && repeated.empty())
                    repeated = parsed.get<std::string>();
                break;
            default:
                break;
        }
        return true;
    };
    try {
        Json value = Json::parse(text.begin(), text.end(), watch);
        if (repeated.empty()) return value;
        ADD_FAILURE() << "the member \"" << repeated << "\" is named twice in " << text.substr(0, 200);
    } catch (const Json::parse_error &e) {
        ADD_FAILURE() << e.what() << " in " << text.substr(0, 200);
    }
    return nullptr;
}

}  // namespace phone::testing
