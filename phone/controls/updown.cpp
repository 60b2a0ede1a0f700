// msctls_updown32: the up-down control. The phone's programs use it only with the
// phone's UDS_EXPANDABLE style, as the partner of the list box created just before it:
// together they make the one-line spinner whose action key opens a full-screen list.
//
// With UDS_ALIGNRIGHT or UDS_ALIGNLEFT the up-down takes its place beside its buddy, as
// wide as a scroll bar, and the buddy gives up that much of its width: the templates give
// the up-down no area of its own. The list box paints the one-line form's text and holds
// the tab stop and the items; the up-down paints the arrows beside it and carries the
// focus frame on around them. It keeps the buddy, its window text (the line shown when
// nothing is selected) and the expansion.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <optional>

#include "phone/controls/controls.h"

namespace phone {
namespace {

struct UpDownState {
    ControlsRef controls;
    HWND buddy = nullptr;
    // The platform's default range runs from 100 down to 0.
    int lower = 100, upper = 0;
    int pos = 0;
};

DWORD style_of(HWND h) { return static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE)); }

void repaint(HWND h) {
    if (h && IsWindow(h)) InvalidateRect(h, nullptr, TRUE);
}

// A rectangle of `h` in its parent's client coordinates.
RECT rect_in_parent(HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT *>(&r), 2);
    return r;
}

// UDS_ALIGNRIGHT / UDS_ALIGNLEFT: the up-down moves next to that edge of its buddy, with
// the buddy's height, and the buddy narrows by the up-down's width.
void align_with_buddy(HWND h, HWND buddy) {
    DWORD style = style_of(h);
    if (!buddy || !IsWindow(buddy) || !(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) return;
    RECT b = rect_in_parent(buddy);
    int width = std::min<int>(GetSystemMetrics(SM_CXVSCROLL), b.right - b.left);
    int height = b.bottom - b.top;
    if (style & UDS_ALIGNRIGHT) {
        MoveWindow(buddy, b.left, b.top, b.right - b.left - width, height, TRUE);
        MoveWindow(h, b.right - width, b.top, width, height, TRUE);
    } else {
        MoveWindow(buddy, b.left + width, b.top, b.right - b.left - width, height, TRUE);
        MoveWindow(h, b.left, b.top, width, height, TRUE);
    }
}

// The buddy's text as a position: a whole decimal number inside the range, or nothing.
std::optional<int> buddy_number(HWND buddy, const UpDownState &s) {
    if (!buddy || !IsWindow(buddy)) return std::nullopt;
    WCHAR text[32];
    int n = GetWindowTextW(buddy, text, 32);
    if (n <= 0 || n >= 31) return std::nullopt;
    long value = 0;
    int i = text[0] == u'-' ? 1 : 0;
    if (i == n) return std::nullopt;
    for (int k = i; k < n; ++k) {
        if (text[k] < u'0' || text[k] > u'9') return std::nullopt;
        value = value * 10 + (text[k] - u'0');
        if (value > 0x7FFF) return std::nullopt;
    }
    if (i) value = -value;
    if (value < std::min(s.lower, s.upper) || value > std::max(s.lower, s.upper)) return std::nullopt;
    return static_cast<int>(value);
}

// The arrows: on the phone an up-down is stepped with Left and Right, so they point that way.
void paint(HWND h, HDC dc, const UpDownState &s) {
    RECT rc;
    GetClientRect(h, &rc);
    FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW | SYS_COLOR_INDEX_FLAG));
    if (!s.buddy || !IsWindow(s.buddy) || IsRectEmpty(&rc)) return;
    bool focused = GetFocus() == s.buddy;
    COLORREF colour = focused ? kFocusColor : GetSysColor(COLOR_GRAYTEXT | SYS_COLOR_INDEX_FLAG);
    int height = rc.bottom - rc.top;
    int size = std::max(2, std::min<int>(height / 3, (rc.right - rc.left - 5) / 2));
    int cy = rc.top + height / 2;
    int x = rc.right - 3 - (2 * size + 3);
    draw_arrow(dc, x, cy, size, false, colour);
    draw_arrow(dc, x + size + 3, cy, size, true, colour);
    if (focused) draw_frame(dc, open_towards(h, rc, s.buddy, 2), kFocusColor, 2);
}

LRESULT CALLBACK UpDownProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    std::shared_ptr<UpDownState> state = control_state<UpDownState>(h);
    if (!state) return DefWindowProcW(h, msg, wp, lp);
    UpDownState &s = *state;
    switch (msg) {
        case WM_CREATE:
            // UDS_AUTOBUDDY takes the window before it in the z-order, the control made just before.
            if (style_of(h) & UDS_AUTOBUDDY) s.buddy = GetWindow(h, GW_HWNDPREV);
            align_with_buddy(h, s.buddy);
            repaint(s.buddy);
            return 0;
        case WM_SETTEXT: {
            LRESULT r = DefWindowProcW(h, msg, wp, lp);
            // The one-line form shows this text when nothing is selected.
            repaint(s.buddy);
            return r;
        }
        case WM_PAINT:
            return paint_control(h, [&](HDC dc) { paint(h, dc, s); });
        case WM_ERASEBKGND:
            return 1;
        case WM_DESTROY:
            repaint(s.buddy);
            return 0;
        case UDM_SETBUDDY: {
            HWND old = s.buddy;
            s.buddy = reinterpret_cast<HWND>(wp);
            align_with_buddy(h, s.buddy);
            repaint(old);
            repaint(s.buddy);
            return reinterpret_cast<LRESULT>(old);
        }
        case UDM_GETBUDDY:
            return reinterpret_cast<LRESULT>(s.buddy);
        case UDM_SETRANGE:
            s.upper = static_cast<short>(LOWORD(lp));
            s.lower = static_cast<short>(HIWORD(lp));
            return 0;
        case UDM_GETRANGE:
            return MAKELONG(static_cast<WORD>(s.upper), static_cast<WORD>(s.lower));
        case UDM_SETPOS: {
            int old = s.pos;
            s.pos =
                std::clamp<int>(static_cast<short>(LOWORD(lp)), std::min(s.lower, s.upper), std::max(s.lower, s.upper));
            if ((style_of(h) & UDS_SETBUDDYINT) && s.buddy && IsWindow(s.buddy)) {
                WCHAR text[16];
                wsprintfW(text, u"%d", s.pos);
                SetWindowTextW(s.buddy, text);
            }
            return old;
        }
        case UDM_GETPOS: {
            // The position is read back from the buddy's text; a buddy without a number in
            // range (a list box has no text) makes the high word non-zero, the position kept.
            // Without UDS_SETBUDDYINT the high word is non-zero even for a good number.
            std::optional<int> number = buddy_number(s.buddy, s);
            if (!number) return MAKELONG(static_cast<WORD>(s.pos), 1);
            s.pos = *number;
            return MAKELONG(static_cast<WORD>(s.pos), (style_of(h) & UDS_SETBUDDYINT) ? 0 : 1);
        }
        default:
            return DefWindowProcW(h, msg, wp, lp);
    }
}

}  // namespace

HWND expandable_spinner_of(HWND list) {
    // The up-down is one of the list box's siblings.
    HWND parent = list ? GetParent(list) : nullptr;
    for (HWND c = parent ? GetWindow(parent, GW_CHILD) : nullptr; c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!(style_of(c) & UDS_EXPANDABLE)) continue;
        std::shared_ptr<const UpDownState> s = control_state<UpDownState>(c);
        if (s && s->buddy == list) return c;
    }
    return nullptr;
}

void expand_spinner(HWND updown) {
    std::shared_ptr<const UpDownState> s = control_state<UpDownState>(updown);
    if (!s) return;
    HWND list = s->buddy;
    // The parent hears first, so that it can refill the list before it is shown.
    NMHDR nm{};
    nm.hwndFrom = updown;
    nm.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(updown));
    nm.code = kUdnExpanding;
    SendMessageW(GetParent(updown), WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm));
    // The parent may have taken the pair away while it answered.
    if (!IsWindow(updown) || !IsWindow(list)) return;
    open_expanded_list(*s->controls, updown, list);
}

void register_updown_class(WindowManager &wm, ControlsRef controls) {
    wm.register_system_class(UPDOWN_CLASSW, UpDownProc,
                             WindowState::of<UpDownState>([controls] { return UpDownState{controls}; }));
}

}  // namespace phone
