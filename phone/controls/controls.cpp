#include "phone/controls/controls.h"

namespace phone {

void register_controls(Kernel &kernel) {
    WindowManager &wm = kernel.windows();
    register_button_class(wm);
    register_edit_class(wm);
    register_static_class(wm);
    register_listbox_class(wm);
    register_updown_class(wm);
    register_expanded_list_class(wm);
    register_datetime_class(wm);
}

HBRUSH control_colors(HWND h, HDC dc, UINT ctlcolor_message) {
    HWND parent = GetParent(h);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT | SYS_COLOR_INDEX_FLAG));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW | SYS_COLOR_INDEX_FLAG));
    HBRUSH br = parent ? reinterpret_cast<HBRUSH>(SendMessageW(parent, ctlcolor_message, reinterpret_cast<WPARAM>(dc),
                                                              reinterpret_cast<LPARAM>(h)))
                       : nullptr;
    if (!br) br = GetSysColorBrush(COLOR_WINDOW | SYS_COLOR_INDEX_FLAG);
    RECT rc;
    GetClientRect(h, &rc);
    FillRect(dc, &rc, br);
    return br;
}

std::optional<LRESULT> font_message(HWND h, HFONT &font, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_GETFONT) return reinterpret_cast<LRESULT>(font);
    if (msg != WM_SETFONT) return std::nullopt;
    font = reinterpret_cast<HFONT>(wp);
    if (lp) InvalidateRect(h, nullptr, TRUE);
    return 0;
}

void notify_parent(HWND h, WORD code) {
    HWND parent = GetParent(h);
    if (parent) SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(h), code), reinterpret_cast<LPARAM>(h));
}

}  // namespace phone
