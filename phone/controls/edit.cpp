// EDIT: single-line text entry with a caret, and the multi-line read-only kind the program
// uses as a separator line. Back reaches an edit as a backspace only when the dialog has
// taken the Back key over and hands it on (SHSendBackToFocusWindow).
#include <windows.h>
#include <aygshell.h>

#include <algorithm>
#include <optional>

#include "phone/controls/controls.h"

namespace phone {
namespace {

struct EditState {
    DWORD sel_start = 0, sel_end = 0;  // caret is sel_end
    HFONT font = nullptr;
    bool focused = false;
    LPARAM input_mode = 0;
    std::size_t limit = 30000;  // the platform's default, until EM_LIMITTEXT
    std::size_t first = 0;      // the first character a single line shows, as the last paint left it
    // The window text as the edit last stored or was given it, read once from the window: an
    // edit's text changes only through its own WM_SETTEXT, so typing and painting need not
    // copy it out of the window at every key.
    std::optional<std::u16string> text;
};

// The device's limits, which differ from the desktop's: 0 asks for 0x7FFE characters in a
// single-line edit and 0xFFFF in a multi-line one, and no limit goes past 0x7FFE or 0x7FFFFFFE.
std::size_t limit_for(DWORD style, WPARAM asked) {
    const bool multi = (style & ES_MULTILINE) != 0;
    if (asked == 0) return multi ? 0xFFFFu : 0x7FFEu;
    return std::min<std::size_t>(static_cast<DWORD>(asked), multi ? 0x7FFFFFFEu : 0x7FFEu);
}

// The edit's text is its window text: what it types it stores with the default WM_SETTEXT,
// which leaves the caret and the selection alone.
void store_text(HWND h, const std::u16string &t) {
    DefWindowProcW(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(t.c_str()));
}
std::u16string &text_of(HWND h, EditState &s) {
    if (!s.text) s.text = window_text(h);
    return *s.text;
}
DWORD style_of(HWND h) { return static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE)); }

void set_sel(HWND h, EditState &s, LONG start, LONG end) {
    LONG len = static_cast<LONG>(text_of(h, s).size());
    // -1 as the start removes the selection; an end of -1 means the end of the text.
    if (start < 0) {
        s.sel_start = s.sel_end;
        return;
    }
    if (end < 0 || end > len) end = len;
    if (start > len) start = len;
    s.sel_start = static_cast<DWORD>(start);
    s.sel_end = static_cast<DWORD>(end);
    InvalidateRect(h, nullptr, FALSE);
}

void replace_selection(HWND h, EditState &s, std::u16string_view with) {
    std::u16string &t = text_of(h, s);
    DWORD a = std::min(s.sel_start, s.sel_end), b = std::max(s.sel_start, s.sel_end);
    a = std::min<DWORD>(a, static_cast<DWORD>(t.size()));
    b = std::min<DWORD>(b, static_cast<DWORD>(t.size()));
    std::u16string piece(with.substr(0, std::min(with.size(), s.limit - std::min(s.limit, t.size() - (b - a)))));
    t.replace(a, b - a, piece);
    s.sel_start = s.sel_end = a + static_cast<DWORD>(piece.size());
    store_text(h, t);  // and repaints
    notify_parent(h, EN_UPDATE);
    notify_parent(h, EN_CHANGE);
}

int text_width(HDC dc, std::u16string_view t) {
    SIZE size{};
    GetTextExtentPoint32W(dc, t.data(), static_cast<int>(t.size()), &size);
    return size.cx;
}

bool low_surrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// A single line scrolls in whole characters: the first one shown is the earliest that
// still leaves the caret in the room, so the caret stays in view at the right while text
// is added. Only text near the caret is measured, never the whole line before it: the
// last paint's first character is tried first, then spans doubling back from the caret.
std::size_t first_shown(HDC dc, std::u16string_view t, std::size_t caret, int room, std::size_t hint) {
    auto fits = [&](std::size_t f) { return text_width(dc, t.substr(f, caret - f)) <= room; };
    auto settle = [&](std::size_t f) { return f < caret && low_surrogate(t[f]) ? f + 1 : f; };
    if (hint <= caret) {
        if (fits(hint)) {
            if (hint == 0 || !fits(hint - 1)) return hint;
        } else if (hint + 1 <= caret && fits(hint + 1)) {
            return settle(hint + 1);
        }
    }
    std::size_t fitting = caret, too_far = 0;  // t[fitting, caret) fits; t[too_far, caret) does not
    for (std::size_t span = 8;; span *= 2) {
        std::size_t f = caret > span ? caret - span : 0;
        if (!fits(f)) {
            too_far = f;
            break;
        }
        fitting = f;
        if (f == 0) return 0;
    }
    while (fitting - too_far > 1) {
        std::size_t mid = too_far + (fitting - too_far) / 2;
        (fits(mid) ? fitting : too_far) = mid;
    }
    return settle(fitting);
}

// One past the last character that can show in `room` from `first`, measuring spans that
// double past the caret until one fills the room.
std::size_t end_shown(HDC dc, std::u16string_view t, std::size_t first, std::size_t caret, int room) {
    for (std::size_t span = 16;; span *= 2) {
        std::size_t end = std::min(t.size(), caret + span);
        if (end == t.size() || text_width(dc, t.substr(first, end - first)) > room) return end;
    }
}

void paint(HWND h, HDC dc, EditState &s) {
    DWORD style = style_of(h);
    control_colors(h, dc, (style & ES_READONLY) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
    RECT rc;
    GetClientRect(h, &rc);
    if (style & WS_BORDER) {
        draw_frame(dc, rc, GetSysColor(COLOR_WINDOWTEXT | SYS_COLOR_INDEX_FLAG));
        InflateRect(&rc, -1, -1);
    }
    if (IsRectEmpty(&rc)) return;
    const std::u16string &t = text_of(h, s);
    if (s.font) SelectObject(dc, s.font);
    SetBkMode(dc, TRANSPARENT);
    RECT tr = rc;
    tr.left += 1;
    const std::size_t caret = std::min<std::size_t>(s.sel_end, t.size());
    UINT align = (style & ES_CENTER) ? DT_CENTER : (style & ES_RIGHT) ? DT_RIGHT : DT_LEFT;
    int caret_x = 0;
    if (style & ES_MULTILINE) {
        SIZE upto{};
        GetTextExtentPoint32W(dc, t.c_str(), static_cast<int>(caret), &upto);
        tr.left -= std::max<int>(0, upto.cx - (tr.right - tr.left - 2));
        DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &tr, align | DT_WORDBREAK | DT_NOPREFIX | DT_NOCLIP);
        caret_x = tr.left + upto.cx;
    } else {
        // Only the characters that can show are laid out, however long the line.
        const int room = tr.right - tr.left - 2;
        s.first = first_shown(dc, t, caret, room, s.first);
        const std::size_t end = end_shown(dc, t, s.first, caret, tr.right - tr.left);
        if (s.first > 0 || end < t.size()) align = DT_LEFT;  // a line that does not fit starts at the left
        std::u16string_view shown = std::u16string_view(t).substr(s.first, end - s.first);
        DrawTextW(dc, shown.data(), static_cast<int>(shown.size()), &tr,
                  align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP);
        caret_x = tr.left + text_width(dc, shown.substr(0, caret - s.first));
    }
    if (s.focused && !(style & ES_READONLY)) {
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        int x = caret_x;
        int top = (style & ES_MULTILINE) ? rc.top : rc.top + ((rc.bottom - rc.top) - tm.tmHeight) / 2;
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT | SYS_COLOR_INDEX_FLAG));
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, x, std::max<int>(rc.top, top), nullptr);
        LineTo(dc, x, std::min<int>(rc.bottom, top + tm.tmHeight));
        SelectObject(dc, old);
        DeleteObject(pen);
    }
}

// ---------------------------------------------------------------- message handlers

LRESULT on_get_dlg_code(DWORD style) {
    return DLGC_WANTCHARS | DLGC_HASSETSEL | ((style & ES_MULTILINE) ? DLGC_WANTARROWS : 0);
}

// The limit holds typing only: text set by the program is kept whole.
LRESULT on_set_text(HWND h, EditState &s, DWORD style, LPARAM text) {
    LRESULT r = DefWindowProcW(h, WM_SETTEXT, 0, text);
    s.text = window_text(h);
    s.sel_start = s.sel_end = 0;
    s.first = 0;
    InvalidateRect(h, nullptr, TRUE);
    if (!(style & ES_MULTILINE)) {
        notify_parent(h, EN_UPDATE);
        notify_parent(h, EN_CHANGE);
    }
    return r;
}

LRESULT on_char(HWND h, EditState &s, DWORD style, WCHAR c) {
    if (style & ES_READONLY) return 0;
    if (c == VK_BACK) {
        if (s.sel_start == s.sel_end) {
            if (s.sel_end == 0) return 0;
            s.sel_start = s.sel_end - 1;
        }
        replace_selection(h, s, u"");
        return 0;
    }
    if (c < 0x20 && !(c == u'\r' && (style & ES_MULTILINE) && (style & ES_WANTRETURN))) return 0;
    if ((style & ES_NUMBER) && (c < u'0' || c > u'9')) return 0;
    if (style & ES_UPPERCASE) c = towupper(c);
    if (style & ES_LOWERCASE) c = towlower(c);
    replace_selection(h, s, std::u16string_view(&c, 1));
    return 0;
}

LRESULT on_key_down(HWND h, EditState &s, DWORD style, WPARAM vk) {
    DWORD len = static_cast<DWORD>(text_of(h, s).size());
    if (vk == VK_LEFT && s.sel_end > 0)
        s.sel_start = s.sel_end = s.sel_end - 1;
    else if (vk == VK_RIGHT && s.sel_end < len)
        s.sel_start = s.sel_end = s.sel_end + 1;
    else if (vk == VK_HOME)
        s.sel_start = s.sel_end = 0;
    else if (vk == VK_END)
        s.sel_start = s.sel_end = len;
    else if (vk == VK_DELETE && !(style & ES_READONLY)) {
        if (s.sel_start == s.sel_end && s.sel_end < len) s.sel_end++;
        replace_selection(h, s, u"");
    }
    InvalidateRect(h, nullptr, FALSE);
    return 0;
}

LRESULT on_get_sel(const EditState &s, DWORD *start, DWORD *end) {
    const DWORD from = std::min(s.sel_start, s.sel_end), to = std::max(s.sel_start, s.sel_end);
    if (start) *start = from;
    if (end) *end = to;
    return MAKELRESULT(from, to);
}

LRESULT on_set_read_only(HWND h, DWORD style, bool on) {
    SetWindowLongW(h, GWL_STYLE, static_cast<LONG>(on ? (style | ES_READONLY) : (style & ~ES_READONLY)));
    return TRUE;
}

LRESULT on_focus(HWND h, EditState &s, bool gained) {
    s.focused = gained;
    InvalidateRect(h, nullptr, FALSE);
    notify_parent(h, gained ? EN_SETFOCUS : EN_KILLFOCUS);
    return 0;
}

LRESULT CALLBACK EditProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    std::shared_ptr<EditState> state = control_state<EditState>(h);
    if (!state) return DefWindowProcW(h, msg, wp, lp);
    EditState &s = *state;
    if (auto r = font_message(h, s.font, msg, wp, lp)) return *r;
    const DWORD style = style_of(h);
    switch (msg) {
        case WM_PAINT:
            return paint_control(h, [&](HDC dc) { paint(h, dc, s); });
        case WM_ERASEBKGND:
            return 1;
        case WM_GETDLGCODE:
            return on_get_dlg_code(style);
        case WM_SETTEXT:
            return on_set_text(h, s, style, lp);
        case WM_CHAR:
            return on_char(h, s, style, static_cast<WCHAR>(wp));
        case WM_KEYDOWN:
            return on_key_down(h, s, style, wp);
        case EM_SETSEL:
            set_sel(h, s, static_cast<LONG>(wp), static_cast<LONG>(lp));
            return 0;
        case EM_GETSEL:
            return on_get_sel(s, reinterpret_cast<DWORD *>(wp), reinterpret_cast<DWORD *>(lp));
        case EM_REPLACESEL:
            replace_selection(h, s, lp ? std::u16string_view(reinterpret_cast<const WCHAR *>(lp)) : u"");
            return 0;
        case EM_LIMITTEXT:
            s.limit = limit_for(style, wp);
            return 0;
        case EM_GETLIMITTEXT:
            return static_cast<LRESULT>(s.limit);
        case EM_SETREADONLY:
            return on_set_read_only(h, style, wp != 0);
        case EM_SETINPUTMODE:
            s.input_mode = lp;
            return 0;
        case EM_GETINPUTMODE:
            return s.input_mode;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            return on_focus(h, s, msg == WM_SETFOCUS);
        default:
            return DefWindowProcW(h, msg, wp, lp);
    }
}

}  // namespace

void register_edit_class(WindowManager &wm) {
    wm.register_system_class(u"EDIT", EditProc, WindowState::of<EditState>());
}

}  // namespace phone
