#include "phone/device/key_map.h"

#include <tpcshell.h>

#include "phone/device/legend.h"
#include "phone/kernel/kernel.h"
#include "phone/kernel/utf.h"

namespace phone {

std::optional<unsigned> held_key_for(SDL_Keycode key) {
    switch (key) {
        case SDLK_UP:
            return VK_TUP;
        case SDLK_DOWN:
            return VK_TDOWN;
        case SDLK_LEFT:
            return VK_TLEFT;
        case SDLK_RIGHT:
            return VK_TRIGHT;
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER:
            return VK_TACTION;
        case SDLK_F1:
            return VK_TSOFT1;
        case SDLK_F2:
            return VK_TSOFT2;
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
            return VK_TBACK;
        case SDLK_F3:
            return VK_TRECORD;
        default:
            return std::nullopt;
    }
}

std::vector<TypedInput> typed_input(std::string_view utf8) {
    std::vector<TypedInput> out;
    for (char16_t c : to_utf16(utf8)) {
        TypedInput in;
        if (c >= u'0' && c <= u'9')
            in.key = static_cast<unsigned>(c);
        else if (c == u'*')
            in.key = VK_TSTAR;
        else if (c == u'#')
            in.key = VK_TPOUND;
        else if (c == u'+')
            in.key = VK_TVOLUMEUP;
        else if (c == u'-')
            in.key = VK_TVOLUMEDOWN;
        else if (c < 0x20 || c == 0x7F)
            continue;  // control characters are keys, not text
        else
            in.character = c;
        out.push_back(in);
    }
    return out;
}

std::span<const LegendRow> key_legend() { return legend_words("en").rows; }

}  // namespace phone
