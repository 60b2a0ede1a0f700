#include "phone/testing/case_name.h"

#include <cstdio>

namespace phone::testing {

namespace {

bool ascii_alnum(char32_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

template <class Char>
std::string name_of(std::basic_string_view<Char> text) {
    std::string out;
    bool gap = false;  // an underscore is owed before the next word
    auto word = [&](const std::string &w) {
        if (gap && !out.empty()) out += '_';
        gap = false;
        out += w;
    };
    for (Char ch : text) {
        const auto c = static_cast<char32_t>(static_cast<std::make_unsigned_t<Char>>(ch));
        if (ascii_alnum(c)) {
            word(std::string(1, static_cast<char>(c)));
        } else if (c < 0x80) {
            gap = true;
        } else {
            char code[16];
            std::snprintf(code, sizeof code, "U%04X", static_cast<unsigned>(c));
            gap = true;
            word(code);
            gap = true;
        }
    }
    return out.empty() ? "empty" : out;
}

}  // namespace

std::string case_name(std::string_view text) { return name_of(text); }
std::string case_name(std::u16string_view text) { return name_of(text); }

}  // namespace phone::testing
