#include "phone/kernel/utf.h"

namespace phone::utf8 {

bool decode(std::string_view s, std::size_t &i, char32_t &cp) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        cp = lead;
        ++i;
        return true;
    }
    std::size_t length;
    char32_t value, least;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, least = 0x10000;
    } else {
        return false;  // a continuation byte or 0xF8..0xFF cannot start a sequence
    }
    if (s.size() - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return false;
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    cp = value;
    i += length;
    return true;
}

void append(std::string &out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool valid(std::string_view s) {
    char32_t cp;
    for (std::size_t i = 0; i < s.size();)
        if (!decode(s, i, cp)) return false;
    return true;
}

}  // namespace phone::utf8

namespace phone::utf16 {

char32_t decode(std::u16string_view s, std::size_t &i) {
    const char32_t c = s[i++];
    if (c >= 0xD800 && c < 0xDC00 && i < s.size() && s[i] >= 0xDC00 && s[i] < 0xE000)
        return 0x10000 + ((c - 0xD800) << 10) + (s[i++] - 0xDC00);
    return c >= 0xD800 && c < 0xE000 ? 0xFFFD : c;
}

void append(std::u16string &out, char32_t cp) {
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
        out += static_cast<char16_t>(cp);
    }
}

}  // namespace phone::utf16

namespace phone {

std::string to_utf8(std::u16string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) utf8::append(out, utf16::decode(s, i));
    return out;
}

std::u16string to_utf16(std::string_view s) {
    std::u16string out;
    for (std::size_t i = 0; i < s.size();) {
        char32_t cp;
        if (utf8::decode(s, i, cp)) {
            utf16::append(out, cp);
        } else {
            out += u'\uFFFD';
            ++i;
        }
    }
    return out;
}

std::u16string from_wide(const char16_t *s) { return s ? std::u16string(s) : std::u16string(); }

}  // namespace phone
