// How DrawTextW cuts a text into lines: line breaks, word breaks at blanks, and the
// '&' mnemonic prefix. Widths come from a measuring function, so this knows no fonts.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace phone::gdi {

struct TextLine {
    std::u16string text;                  // what is drawn, prefixes removed
    std::vector<std::size_t> underlined;  // indexes into text of mnemonic characters
};

// Width in pixels of one line of text as it would be drawn.
using MeasureFn = std::function<int(std::u16string_view)>;

// Splits text into the lines DrawTextW draws for the given format flags, in a box
// max_width pixels wide (used only with DT_WORDBREAK).
std::vector<TextLine> break_text(std::u16string_view text, UINT format, int max_width, const MeasureFn &measure);

// Removes '&' prefixes: "&&" stands for one '&', '&' before another character marks it.
TextLine strip_prefixes(std::u16string_view text);

}  // namespace phone::gdi
