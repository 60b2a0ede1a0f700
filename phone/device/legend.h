// The words of the key legend beside the phone's screen in the desktop window, in the
// languages the phone has words for. They follow the host's language, not the phone's:
// the legend is the desktop's, about the host's keyboard.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "phone/device/key_map.h"

namespace phone {

struct LegendWords {
    std::string_view language;  // "de"; "en" for English
    std::string_view keys;      // the legend's heading
    std::array<LegendRow, 10> rows;
    std::string_view volume;   // "{}" stands for the volume
    std::string_view locale;   // "{}" stands for the phone's locale
    std::string_view unsaved;  // the phone's changes are not being saved
};

// The legend in the language of a locale name ("de_DE", "ja", "zh_Hans_CN"): the phone's
// ten languages, Simplified Chinese for Chinese but its Traditional script and regions,
// English for everything else.
const LegendWords &legend_words(std::string_view locale);

// Every language the legend has, English first.
std::span<const LegendWords> legend_languages();

// The text with "{}" replaced by value.
std::string fill_in(std::string_view text, std::string_view value);

}  // namespace phone
