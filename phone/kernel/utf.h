// UTF-8 and UTF-16, one code point at a time: the phone's one set of encoders and decoders.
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

namespace phone::utf16 {

// The code point at s[i] (i < s.size()), moving i past it: a surrogate pair is one code
// point, a lone surrogate is U+FFFD.
char32_t decode(std::u16string_view s, std::size_t &i);

// Appends cp (a scalar value) as one unit or a surrogate pair.
void append(std::u16string &out, char32_t cp);

}  // namespace phone::utf16

namespace phone {

// Whole strings, for the phone's own use (logs, files, names).
std::string to_utf8(std::u16string_view s);
// Bytes that are not UTF-8 become U+FFFD, one for each byte passed over.
std::u16string to_utf16(std::string_view s);
std::u16string from_wide(const char16_t *s);  // a NUL-terminated UTF-16 string, or empty for null

}  // namespace phone
