// UTF-8 checks and encoding for the front end's own texts (scripts, JSON, logs).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace phone::utf8 {

// Decodes one code point at s[i] and moves i past it. Returns false, leaving i alone, for
// a truncated, overlong or surrogate sequence or one beyond U+10FFFF.
bool decode(std::string_view s, std::size_t &i, char32_t &cp);

// Appends cp (a scalar value: not a surrogate, at most U+10FFFF) as UTF-8.
void append(std::string &out, char32_t cp);

bool valid(std::string_view s);

}  // namespace phone::utf8
