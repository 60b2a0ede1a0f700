#include "phone/controls/controls.h"

#include <algorithm>

#include "phone/controls/controls_res.h"
#include "phone/kernel/modules.h"

namespace phone {

void register_controls(WindowManager &wm, Modules &modules, Controls::FaultCheck faulted) {
    auto controls = std::make_shared<const Controls>(wm, modules, std::move(faulted));
    register_button_class(wm);
    register_edit_class(wm);
    register_static_class(wm);
    register_listbox_class(wm);
    register_updown_class(wm, controls);
    register_expanded_list_class(wm, controls);
    register_datetime_class(wm, controls);
}

std::u16string Controls::word(UINT id) const {
    return modules_.system_string("controls", phone_controls_res, phone_controls_res_size, id);
}

std::u16string window_text(HWND h) {
    const int n = GetWindowTextLengthW(h);
    if (n <= 0) return {};
    std::u16string text(static_cast<std::size_t>(n) + 1, u'\0');
    text.resize(static_cast<std::size_t>(std::max(0, GetWindowTextW(h, text.data(), n + 1))));
    return text;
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

void draw_frame(HDC dc, const RECT &r, COLORREF colour, int width) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old_pen = SelectObject(dc, pen);
    HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    for (int k = 0; k < width; ++k) Rectangle(dc, r.left + k, r.top + k, r.right - k, r.bottom - k);
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    DeleteObject(pen);
}

void draw_arrow(HDC dc, int x, int cy, int size, bool right, COLORREF colour) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    for (int k = 0; k < size; ++k) {
        int half = right ? size - 1 - k : k;
        MoveToEx(dc, x + k, cy - half, nullptr);
        LineTo(dc, x + k, cy + half + 1);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

RECT open_towards(HWND self, const RECT &client, HWND neighbour, int width) {
    RECT r = client, mine{}, theirs{};
    if (!neighbour || !GetWindowRect(self, &mine) || !GetWindowRect(neighbour, &theirs)) return r;
    if (theirs.left >= mine.right)
        r.right += width;
    else if (theirs.right <= mine.left)
        r.left -= width;
    return r;
}

void draw_tick(HDC dc, const RECT &box, COLORREF colour, int thickness) {
    int side = box.right - box.left;
    HPEN tick = CreatePen(PS_SOLID, thickness, colour);
    HGDIOBJ old = SelectObject(dc, tick);
    POINT pts[3] = {{box.left + side / 5, box.top + side / 2},
                    {box.left + side * 2 / 5, box.bottom - side / 4},
                    {box.right - side / 5, box.top + side / 5}};
    Polyline(dc, pts, 3);
    SelectObject(dc, old);
    DeleteObject(tick);
}

void notify_parent(HWND h, WORD code) {
    HWND parent = GetParent(h);
    if (parent) SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(h), code), reinterpret_cast<LPARAM>(h));
}

}  // namespace phone
