// SysDateTimePick32: the date and time picker. It shows its time through a format string
// and edits it a field at a time: Left and Right pick the field, digits type into it,
// the star key switches AM and PM. Up and Down stay the dialog's, to move between
// controls. Its colours are asked of the parent with WM_CTLCOLOREDIT, as an entry field's.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "phone/controls/controls.h"
#include "phone/controls/datetime_format.h"
#include "phone/kernel/calendar.h"
#include "phone/kernel/utf.h"
#include "phone/controls/faults.h"

namespace phone {
namespace {

// The phone's locale has no date pictures; these stand for the short and long date.
constexpr const char16_t *kShortDate = u"M/d/yyyy";
constexpr const char16_t *kLongDate = u"dddd, M/d/yyyy";

struct PickerState {
    ControlsRef controls;
    SYSTEMTIME st{};
    bool has_time = true;
    std::vector<dtp::Token> tokens;
    std::optional<std::u16string> format_given;  // by DTM_SETFORMATW; none for the default
    std::size_t selected = 0;                    // a token index; tokens.size() when no field can be edited
    dtp::FieldTyping typing;
    HFONT font = nullptr;
    bool focused = false;
};

std::u16string locale_text(LCTYPE type) {
    WCHAR buf[100] = {};
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buf, 100) <= 0) return {};
    buf[99] = 0;
    return std::u16string(buf);
}

// Read at every use: the locale can change while the picker shows.
dtp::Words locale_words() {
    dtp::Words w;
    w.am = locale_text(LOCALE_S1159);
    w.pm = locale_text(LOCALE_S2359);
    for (int i = 0; i < 7; ++i) {
        // The locale counts Monday first, SYSTEMTIME Sunday first.
        int dow = (i + 1) % 7;
        w.days[dow] = locale_text(LOCALE_SDAYNAME1 + i);
        w.short_days[dow] = locale_text(LOCALE_SABBREVDAYNAME1 + i);
    }
    return w;
}

std::u16string default_format(HWND h) {
    DWORD style = static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE));
    if ((style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT) {
        std::u16string picture = locale_text(LOCALE_STIMEFORMAT);
        return picture.empty() ? u"h:mm:ss tt" : picture;
    }
    return (style & DTS_LONGDATEFORMAT) ? kLongDate : kShortDate;
}

std::size_t first_field(const PickerState &s) {
    for (std::size_t i = 0; i < s.tokens.size(); ++i)
        if (s.tokens[i].editable()) return i;
    return s.tokens.size();
}

std::size_t next_field(const PickerState &s, std::size_t from, int step) {
    const int n = static_cast<int>(s.tokens.size());
    for (int i = static_cast<int>(from) + step; i >= 0 && i < n; i += step)
        if (s.tokens[static_cast<std::size_t>(i)].editable()) return static_cast<std::size_t>(i);
    return from;  // at the first or the last field the selection stays
}

std::u16string shown_text(const PickerState &s, std::vector<dtp::Span> *spans = nullptr) {
    return render_picture(s.tokens, s.st, locale_words(), spans);
}

// The text the picker stored last, as the default WM_GETTEXT keeps it.
std::u16string stored_text(HWND h) {
    std::u16string text(static_cast<std::size_t>(DefWindowProcW(h, WM_GETTEXTLENGTH, 0, 0)) + 1, u'\0');
    text.resize(static_cast<std::size_t>(
        DefWindowProcW(h, WM_GETTEXT, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

// The window text is what the picker shows, so GetWindowText and the phone's own
// look at windows agree with the screen. The picker refuses a WM_SETTEXT from outside:
// it stores its own with the default one, which repaints it.
void store_shown_text(HWND h, const PickerState &s) {
    const std::u16string text = shown_text(s);
    if (text != stored_text(h)) DefWindowProcW(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void refresh(HWND h, PickerState &s) {
    store_shown_text(h, s);
    InvalidateRect(h, nullptr, FALSE);
}

void set_format(HWND h, PickerState &s, std::u16string format) {
    s.tokens = dtp::parse_format(format);
    s.selected = first_field(s);
    s.typing.reset();
    refresh(h, s);
}

void notify_change(HWND h, const PickerState &s) {
    NMDATETIMECHANGE nm{};
    nm.nmhdr.hwndFrom = h;
    nm.nmhdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(h));
    nm.nmhdr.code = DTN_DATETIMECHANGE;
    nm.dwFlags = GDT_VALID;
    nm.st = s.st;
    if (HWND parent = GetParent(h)) SendMessageW(parent, WM_NOTIFY, nm.nmhdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

void paint(HWND h, HDC dc, PickerState &s) {
    control_colors(h, dc, WM_CTLCOLOREDIT);
    RECT rc;
    GetClientRect(h, &rc);
    DWORD style = static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE));
    if (style & WS_BORDER) {
        draw_frame(dc, rc, GetSysColor(COLOR_WINDOWTEXT | SYS_COLOR_INDEX_FLAG));
        InflateRect(&rc, -1, -1);
    }
    if (IsRectEmpty(&rc)) return;
    if (s.font) SelectObject(dc, s.font);
    SetBkMode(dc, TRANSPARENT);
    if (!IsWindowEnabled(h)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT | SYS_COLOR_INDEX_FLAG));
    std::vector<dtp::Span> spans;
    std::u16string text = shown_text(s, &spans);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    int x = rc.left + 2;
    int y = rc.top + ((rc.bottom - rc.top) - tm.tmHeight) / 2;
    ExtTextOutW(dc, x, y, 0, nullptr, text.c_str(), static_cast<UINT>(text.size()), nullptr);
    if (!s.focused || s.selected >= spans.size()) return;
    // The selected field in the phone's highlight, drawn over the plain text.
    const dtp::Span &sp = spans[s.selected];
    SIZE before{}, field{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(sp.start), &before);
    GetTextExtentPoint32W(dc, text.c_str() + sp.start, static_cast<int>(sp.length), &field);
    RECT hr{x + before.cx - 1, y, x + before.cx + field.cx + 1, y + tm.tmHeight};
    HBRUSH highlight = CreateSolidBrush(kFocusColor);
    FillRect(dc, &hr, highlight);
    DeleteObject(highlight);
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT | SYS_COLOR_INDEX_FLAG));
    ExtTextOutW(dc, x + before.cx, y, 0, nullptr, text.c_str() + sp.start, static_cast<UINT>(sp.length), nullptr);
}

void type_char(HWND h, PickerState &s, WCHAR c) {
    if (!s.has_time || s.selected >= s.tokens.size()) return;
    const dtp::Token &field = s.tokens[s.selected];
    if (c >= u'0' && c <= u'9') {
        dtp::FieldTyping::Result r = s.typing.digit(field, s.st, c - u'0');
        if (r.complete) s.selected = next_field(s, s.selected, 1);
        refresh(h, s);
        if (r.changed) notify_change(h, s);
    } else if (c == u'*' && field.field == dtp::Field::Designator) {
        dtp::switch_half_day(s.st);
        refresh(h, s);
        notify_change(h, s);
    }
}

// ---------------------------------------------------------------- message handlers

LRESULT on_create(HWND h, PickerState &s) {
    GetLocalTime(&s.st);
    set_format(h, s, default_format(h));
    return 0;
}

// Left and Right pick the field; the other keys are the dialog's or arrive as characters.
LRESULT on_key_down(HWND h, PickerState &s, WPARAM vk) {
    if (vk != VK_LEFT && vk != VK_RIGHT) return 0;
    s.selected = next_field(s, s.selected, vk == VK_LEFT ? -1 : 1);
    s.typing.reset();
    InvalidateRect(h, nullptr, FALSE);
    return 0;
}

// NULL goes back to the style's default format.
LRESULT on_set_format(HWND h, PickerState &s, const WCHAR *format) {
    if (format)
        s.format_given = from_wide(format);
    else
        s.format_given.reset();
    set_format(h, s, s.format_given.value_or(default_format(h)));
    return TRUE;
}

LRESULT on_set_system_time(HWND h, PickerState &s, WPARAM flag, const SYSTEMTIME *time) {
    if (flag == GDT_NONE) {
        if (!(GetWindowLongW(h, GWL_STYLE) & DTS_SHOWNONE)) return FALSE;
        s.has_time = false;
        refresh(h, s);
        return TRUE;
    }
    if (flag != GDT_VALID || !time) return FALSE;
    SYSTEMTIME t = *time;
    // A time that does not exist is refused and the picker keeps its own.
    if (!valid_date_time(t)) return FALSE;
    set_day_of_week(t);
    s.st = t;
    s.has_time = true;
    s.typing.reset();
    refresh(h, s);
    return TRUE;
}

LRESULT on_get_system_time(const PickerState &s, SYSTEMTIME *out) {
    if (s.controls->faulted(faults::kPickerNoTime) || !s.has_time) return GDT_NONE;
    if (!out) return GDT_ERROR;
    *out = s.st;
    return GDT_VALID;
}

LRESULT on_focus(HWND h, PickerState &s, bool gained) {
    s.focused = gained;
    if (!gained)
        s.typing.reset();
    else if (s.selected >= s.tokens.size())
        s.selected = first_field(s);
    InvalidateRect(h, nullptr, FALSE);
    return 0;
}

LRESULT CALLBACK DateTimeProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    std::shared_ptr<PickerState> state = control_state<PickerState>(h);
    if (!state) return DefWindowProcW(h, msg, wp, lp);
    PickerState &s = *state;
    if (auto r = font_message(h, s.font, msg, wp, lp)) return *r;
    switch (msg) {
        case WM_CREATE:
            return on_create(h, s);
        case WM_PAINT:
            return paint_control(h, [&](HDC dc) { paint(h, dc, s); });
        case WM_ERASEBKGND:
            return 1;  // painting fills the background itself
        case WM_GETDLGCODE:
            // No DLGC_WANTARROWS: Up and Down move the dialog's focus.
            return DLGC_WANTCHARS;
        case WM_KEYDOWN:
            return on_key_down(h, s, wp);
        case WM_CHAR:
            // Digits and the star key arrive as the characters TranslateMessage makes of them.
            type_char(h, s, static_cast<WCHAR>(wp));
            return 0;
        case DTM_SETFORMATW:
            return on_set_format(h, s, reinterpret_cast<const WCHAR *>(lp));
        case DTM_SETSYSTEMTIME:
            return on_set_system_time(h, s, wp, reinterpret_cast<const SYSTEMTIME *>(lp));
        case DTM_GETSYSTEMTIME:
            return on_get_system_time(s, reinterpret_cast<SYSTEMTIME *>(lp));
        case DTM_GETRANGE:
            return 0;
        case DTM_SETRANGE:
            return TRUE;
        case WM_SETTEXT:
            return FALSE;  // the text is the time's
        case WM_GETTEXT:
        case WM_GETTEXTLENGTH:
            // As above: the shown value is the window text, as the locale shows it now.
            store_shown_text(h, s);
            return DefWindowProcW(h, msg, wp, lp);
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            return on_focus(h, s, msg == WM_SETFOCUS);
        case WM_ENABLE:
            InvalidateRect(h, nullptr, FALSE);
            return 0;
        default:
            return DefWindowProcW(h, msg, wp, lp);
    }
}

}  // namespace

std::optional<std::u16string> picker_format(HWND picker) {
    // The system class's own pickers: a program may register a class of that name.
    std::shared_ptr<const PickerState> s = control_state<PickerState>(picker);
    return s ? s->format_given : std::nullopt;
}

void register_datetime_class(WindowManager &wm, ControlsRef controls) {
    wm.register_system_class(DATETIMEPICK_CLASSW, DateTimeProc,
                             WindowState::of<PickerState>([controls] { return PickerState{controls}; }));
}

}  // namespace phone
