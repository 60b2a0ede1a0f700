// The host keyboard as the phone's keys, for the interactive window.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace phone {

// The phone key a host key plays while it is held (cursor keys, action, soft keys, Back,
// Record): key down and key up follow the host's. Empty for keys that type characters,
// which come as text (see typed_input).
std::optional<unsigned> held_key_for(SDL_Keycode key);

// What typed text does: digits, '*', '#', '+' and '-' press the phone's keys (keypad,
// star, hash, volume); every other printable character goes to the focused control.
struct TypedInput {
    std::optional<unsigned> key;  // a phone key to press and release
    char16_t character = 0;       // else a UTF-16 unit for WM_CHAR
};
std::vector<TypedInput> typed_input(std::string_view utf8);

// The key legend beside the screen: host keys and what they are on the phone, in English
// (legend.h has it in the other languages).
struct LegendRow {
    std::string_view host;
    std::string_view phone;
};
std::span<const LegendRow> key_legend();

}  // namespace phone
