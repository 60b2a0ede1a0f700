// msctls_updown32: the up-down control. The phone's programs use it only with the
// phone's UDS_EXPANDABLE style, as the partner of the list box created just before it:
// together they make the one-line spinner whose action key opens a full-screen list.
//
// The list box paints the whole one-line form, text and arrows, and the up-down has no
// pixels of its own: the templates give it no area at all, the list box holds the tab
// stop, the focus highlight and the items, and one painter cannot disagree with itself
// about a shared rectangle. The up-down keeps the buddy, its window text (the line shown
// when nothing is selected) and the expansion.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "phone/controls/controls.h"

namespace phone {
namespace {

struct UpDownState {
    HWND buddy = nullptr;
    // The platform's default range runs from 100 down to 0.
    int lower = 100, upper = 0;
    int pos = 0;
};

DWORD style_of(HWND h) { return static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE)); }

bool is_updown(const Window &w) { return w.cls && same_class_name(w.cls->name, UPDOWN_CLASSW); }

void repaint(HWND h) {
    if (h && IsWindow(h)) InvalidateRect(h, nullptr, TRUE);
}

LRESULT CALLBACK UpDownProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    UpDownState &s = control_state<UpDownState>(h);
    switch (msg) {
        case WM_CREATE:
            // UDS_AUTOBUDDY takes the window before it in the z-order, the control made just before.
            if (style_of(h) & UDS_AUTOBUDDY) s.buddy = GetWindow(h, GW_HWNDPREV);
            repaint(s.buddy);
            return 0;
        case WM_SETTEXT: {
            LRESULT r = DefWindowProcW(h, msg, wp, lp);
            // The one-line form shows this text when nothing is selected.
            repaint(s.buddy);
            return r;
        }
        case WM_PAINT: {
            PAINTSTRUCT ps;
            BeginPaint(h, &ps);
            EndPaint(h, &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;
        case WM_DESTROY:
            repaint(s.buddy);
            return 0;
        case UDM_SETBUDDY: {
            HWND old = s.buddy;
            s.buddy = reinterpret_cast<HWND>(wp);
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
            s.pos = std::clamp<int>(static_cast<short>(LOWORD(lp)), std::min(s.lower, s.upper), std::max(s.lower, s.upper));
            return old;
        }
        case UDM_GETPOS:
            return MAKELONG(static_cast<WORD>(s.pos), 0);  // a high word of 0: the position is valid
        default:
            return DefWindowProcW(h, msg, wp, lp);
    }
}

}  // namespace

HWND expandable_spinner_of(HWND list) {
    // The up-down finds its buddy among its parent's children in the window records.
    WindowManager &wm = kernel().windows();
    Window *lw = wm.get(list);
    Window *parent = lw && lw->parent ? wm.get(lw->parent) : nullptr;
    if (!parent) return nullptr;
    for (HWND c : parent->children) {
        Window *w = wm.get(c);
        if (!w || !is_updown(*w) || !(w->style & UDS_EXPANDABLE) || !w->extra) continue;
        if (static_cast<UpDownState *>(w->extra.get())->buddy == list) return c;
    }
    return nullptr;
}

void expand_spinner(HWND updown) {
    // The up-down's style is in its window's record.
    Window *w = kernel().windows().get(updown);
    if (!w || !is_updown(*w) || !w->extra) return;
    HWND list = static_cast<UpDownState *>(w->extra.get())->buddy;
    // The parent hears first, so that it can refill the list before it is shown.
    NMHDR nm{};
    nm.hwndFrom = updown;
    nm.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(updown));
    nm.code = kUdnExpanding;
    SendMessageW(GetParent(updown), WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm));
    // The parent may have taken the pair away while it answered.
    if (!IsWindow(updown) || !IsWindow(list)) return;
    open_expanded_list(updown, list);
}

void register_updown_class(WindowManager &wm) { wm.register_system_class(UPDOWN_CLASSW, UpDownProc); }

}  // namespace phone
