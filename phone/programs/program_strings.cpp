#include "phone/programs/program_strings.h"

namespace phone {

std::u16string load_program_string(HINSTANCE instance, UINT id) {
    // With no buffer LoadStringW hands back where the text is and its length.
    const WCHAR *text = nullptr;
    const int n = LoadStringW(instance, id, reinterpret_cast<LPWSTR>(&text), 0);
    return n > 0 && text ? std::u16string(text, static_cast<std::size_t>(n)) : std::u16string();
}

}  // namespace phone
