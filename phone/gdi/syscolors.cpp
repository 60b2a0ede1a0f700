#include "phone/gdi/syscolors.h"

namespace phone::gdi {

namespace {

constexpr COLORREF kHighlight = RGB(0, 92, 204);

constexpr COLORREF kScheme[kSystemColours] = {
    RGB(246, 246, 246),  // COLOR_SCROLLBAR
    RGB(255, 255, 255),  // COLOR_BACKGROUND
    kHighlight,          // COLOR_ACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
    RGB(255, 255, 255),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
    RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
    RGB(192, 192, 192),  // COLOR_APPWORKSPACE
    kHighlight,          // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(222, 222, 222),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(224, 224, 224),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(0, 0, 0),        // COLOR_3DDKSHADOW
    RGB(236, 236, 236),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(255, 255, 255),  // COLOR_STATIC
    RGB(0, 0, 0),        // COLOR_STATICTEXT
};

}  // namespace

COLORREF scheme_colour(int index) { return kScheme[index]; }

std::optional<COLORREF> system_colour(int flagged_index) {
    // The device's GetSysColor knows an index only with the flag set.
    if (!(flagged_index & SYS_COLOR_INDEX_FLAG)) return std::nullopt;
    int index = flagged_index & ~SYS_COLOR_INDEX_FLAG;
    if (index < 0 || index >= kSystemColours) return std::nullopt;
    return kScheme[index];
}

}  // namespace phone::gdi
