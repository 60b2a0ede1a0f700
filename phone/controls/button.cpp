// BUTTON: push buttons, check boxes (the action key toggles an automatic one) and
// owner-drawn buttons, which ask their parent to draw them.
#include <windows.h>

#include "phone/controls/controls.h"

namespace phone {
namespace {

struct ButtonState {
    int check = BST_UNCHECKED;
    HFONT font = nullptr;
    bool focused = false;
};

DWORD kind(HWND h) { return static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE)) & BS_TYPEMASK; }

bool is_check_box(HWND h) {
    DWORD k = kind(h);
    return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE;
}

bool is_radio(HWND h) {
    DWORD k = kind(h);
    return k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON;
}

// Push buttons, plain or owner-drawn, have no check state.
bool has_check(HWND h) { return is_check_box(h) || is_radio(h); }

void paint_owner_drawn(HWND h, HDC dc, const ButtonState &s) {
    // The platform asks for the colours first, then hands the drawing to the parent.
    control_colors(h, dc, WM_CTLCOLORBTN);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = (s.focused ? ODS_FOCUS : 0) | (IsWindowEnabled(h) ? 0 : ODS_DISABLED) |
                    (s.check == BST_CHECKED ? ODS_CHECKED : 0);
    dis.hwndItem = h;
    dis.hDC = dc;
    GetClientRect(h, &dis.rcItem);
    if (HFONT f = s.font) SelectObject(dc, f);
    SendMessageW(GetParent(h), WM_DRAWITEM, static_cast<WPARAM>(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
}

void paint_check_box(HWND h, HDC dc, const ButtonState &s) {
    control_colors(h, dc, WM_CTLCOLORSTATIC);
    RECT rc;
    GetClientRect(h, &rc);
    int side = std::min<int>(rc.bottom - rc.top, rc.right - rc.left);
    RECT box{rc.left, rc.top + (rc.bottom - rc.top - side) / 2, rc.left + side, 0};
    box.bottom = box.top + side;
    draw_frame(dc, box, s.focused ? kFocusColor : RGB(0, 0, 0), s.focused ? 2 : 1);
    if (s.check == BST_CHECKED) draw_tick(dc, box, RGB(0, 0, 0), std::max(1, side / 6));
    WCHAR text[256];
    int n = GetWindowTextW(h, text, 256);
    if (n > 0) {
        RECT tr{box.right + 3, rc.top, rc.right, rc.bottom};
        if (s.font) SelectObject(dc, s.font);
        SetBkMode(dc, TRANSPARENT);
        DrawTextW(dc, text, n, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
}

void paint_push(HWND h, HDC dc, const ButtonState &s) {
    control_colors(h, dc, WM_CTLCOLORBTN);
    RECT rc;
    GetClientRect(h, &rc);
    draw_frame(dc, rc, s.focused ? kFocusColor : RGB(0, 0, 0));
    WCHAR text[256];
    int n = GetWindowTextW(h, text, 256);
    if (s.font) SelectObject(dc, s.font);
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, text, n, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void set_check(HWND h, int check) {
    std::shared_ptr<ButtonState> s = control_state<ButtonState>(h);
    if (!s || s->check == check) return;
    s->check = check;
    InvalidateRect(h, nullptr, TRUE);
}

// An automatic radio button that is chosen clears the other automatic radio buttons of
// its group: the siblings from the WS_GROUP control at or before it up to the next group.
void clear_radio_group(HWND chosen) {
    HWND first = chosen;
    while (!(GetWindowLongW(first, GWL_STYLE) & WS_GROUP)) {
        HWND prev = GetWindow(first, GW_HWNDPREV);
        if (!prev) break;
        first = prev;
    }
    for (HWND c = first; c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (c != first && (GetWindowLongW(c, GWL_STYLE) & WS_GROUP)) break;
        // Only the phone's own buttons: set_check leaves a window of any other class alone.
        if (c != chosen && kind(c) == BS_AUTORADIOBUTTON) set_check(c, BST_UNCHECKED);
    }
}

void click(HWND h, ButtonState &s) {
    DWORD k = kind(h);
    if (k == BS_AUTOCHECKBOX) s.check = s.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    if (k == BS_AUTO3STATE) s.check = (s.check + 1) % 3;
    if (k == BS_AUTORADIOBUTTON) {
        s.check = BST_CHECKED;
        clear_radio_group(h);
    }
    InvalidateRect(h, nullptr, TRUE);
    notify_parent(h, BN_CLICKED);
}

LRESULT CALLBACK ButtonProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    std::shared_ptr<ButtonState> state = control_state<ButtonState>(h);
    if (!state) return DefWindowProcW(h, msg, wp, lp);
    ButtonState &s = *state;
    if (auto r = font_message(h, s.font, msg, wp, lp)) return *r;
    switch (msg) {
        case WM_PAINT:
            return paint_control(h, [&](HDC dc) {
                if (kind(h) == BS_OWNERDRAW)
                    paint_owner_drawn(h, dc, s);
                else if (is_check_box(h))
                    paint_check_box(h, dc, s);
                else
                    paint_push(h, dc, s);
            });
        case WM_ERASEBKGND:
            return 1;  // painting fills the background itself
        case WM_GETDLGCODE:
            // A check box takes the action key; an owner-drawn button leaves it to the dialog.
            if (is_check_box(h) && lp && reinterpret_cast<const MSG *>(lp)->message == WM_KEYDOWN &&
                reinterpret_cast<const MSG *>(lp)->wParam == VK_RETURN)
                return DLGC_BUTTON | DLGC_WANTMESSAGE;
            if (is_radio(h)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
            if (kind(h) == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
            if (kind(h) == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
            return DLGC_BUTTON;
        case WM_KEYDOWN:
            if (wp == VK_RETURN || wp == VK_SPACE) {
                if (kind(h) != BS_OWNERDRAW) click(h, s);
                return 0;
            }
            return 0;
        case BM_GETCHECK:
            return s.check;
        case BM_SETCHECK:
            if (has_check(h)) set_check(h, static_cast<int>(wp));
            return 0;
        case BM_GETSTATE:
            return s.check | (s.focused ? BST_FOCUS : 0);
        case BM_CLICK:
            // As a press and release of the button would: the button takes the focus first.
            SetFocus(h);
            if (IsWindow(h)) click(h, s);
            return 0;
        case WM_SETFOCUS:
            s.focused = true;
            InvalidateRect(h, nullptr, TRUE);
            // Focus changes are told to the parent only by a button that asks for them.
            if (GetWindowLongW(h, GWL_STYLE) & BS_NOTIFY) notify_parent(h, BN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            s.focused = false;
            InvalidateRect(h, nullptr, TRUE);
            if (GetWindowLongW(h, GWL_STYLE) & BS_NOTIFY) notify_parent(h, BN_KILLFOCUS);
            return 0;
        case WM_ENABLE:
            InvalidateRect(h, nullptr, TRUE);
            return 0;
        default:
            return DefWindowProcW(h, msg, wp, lp);
    }
}

}  // namespace

void register_button_class(WindowManager &wm) {
    wm.register_system_class(u"BUTTON", ButtonProc, WindowState::of<ButtonState>());
}

}  // namespace phone
