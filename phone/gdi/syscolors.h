// The phone's colour scheme: a white window with black text and a blue highlight.
#pragma once

#include <windows.h>

#include <optional>

namespace phone::gdi {

// Number of system colour indexes (COLOR_SCROLLBAR .. COLOR_STATICTEXT).
constexpr int kSystemColours = COLOR_STATICTEXT + 1;

// The colour of a system colour index as the device takes it, with
// SYS_COLOR_INDEX_FLAG set; nothing for a plain index or one out of range.
std::optional<COLORREF> system_colour(int flagged_index);

// The colour of a plain index 0 .. kSystemColours - 1.
COLORREF scheme_colour(int index);

}  // namespace phone::gdi
