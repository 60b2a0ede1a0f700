// The full-screen list an expandable up-down opens: every item of its list box with a
// check mark on the selected ones, over the whole work area, titled with the up-down's
// text. It keeps no copy of the items: it reads and changes the list box itself, so the
// list box's selection is the result the moment the user leaves.
//
// soft keys: "Done" on the left (closes the list, as Back does), none on the right. Its
// words are the controls' own, in the phone's language.
// Until the shell shows them and routes the left soft key, the list takes VK_F1 and
// VK_ESCAPE itself; control_soft_keys() tells the shell the labels.
#include <windows.h>
#include <commctrl.h>
#include <tpcshell.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "phone/controls/controls.h"
#include "phone/controls/controls_resources.h"

namespace phone {
namespace {

struct ExpandedListState {
    ControlsRef controls;
    HWND list = nullptr;
    HWND updown = nullptr;
    int caret = 0;
    int top = 0;
};

int item_count(HWND list) { return std::max<int>(0, static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0))); }

std::u16string item_text(HWND list, int i) {
    LRESULT n = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    if (n <= 0) return {};
    std::u16string text(static_cast<std::size_t>(n) + 1, u'\0');
    LRESULT got = SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    text.resize(got > 0 ? static_cast<std::size_t>(std::min(got, n)) : 0);
    return text;
}

bool item_selected(HWND list, int i) { return SendMessageW(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0; }

HGDIOBJ font_of(HWND list) {
    auto font = reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0));
    return font ? font : GetStockObject(SYSTEM_FONT);
}

// Rows are a little taller than the text, to read at arm's length.
int row_height(HWND list) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font_of(list));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    return std::max<int>(8, tm.tmHeight + 8);
}

int visible_rows(HWND h, const ExpandedListState &s) {
    RECT rc;
    GetClientRect(h, &rc);
    return std::max(1, static_cast<int>(rc.bottom - rc.top) / row_height(s.list));
}

void keep_caret_in_view(HWND h, ExpandedListState &s) {
    int rows = visible_rows(h, s);
    if (s.caret < s.top) s.top = s.caret;
    if (s.caret >= s.top + rows) s.top = s.caret - rows + 1;
    s.top = std::max(0, s.top);
}

void check_box(HDC dc, RECT box, bool checked, COLORREF colour) {
    draw_frame(dc, box, colour);
    if (checked) draw_tick(dc, box, colour, std::max<int>(2, (box.right - box.left) / 6));
}

// Paints the rows the area touches (all of them, and the background, for the whole client area).
void paint(HWND h, HDC dc, ExpandedListState &s, const RECT &area) {
    RECT rc;
    GetClientRect(h, &rc);
    FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW | SYS_COLOR_INDEX_FLAG));
    HGDIOBJ old_font = SelectObject(dc, font_of(s.list));
    SetBkMode(dc, TRANSPARENT);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    int height = row_height(s.list);
    int side = std::max<int>(6, tm.tmHeight - 2);
    int n = item_count(s.list);
    keep_caret_in_view(h, s);
    for (int i = s.top, y = rc.top; i < n && y < rc.bottom; ++i, y += height) {
        RECT row{rc.left, y, rc.right, y + height};
        if (row.bottom <= area.top || row.top >= area.bottom) continue;
        bool current = i == s.caret;
        if (current) FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT | SYS_COLOR_INDEX_FLAG));
        COLORREF ink = GetSysColor((current ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT) | SYS_COLOR_INDEX_FLAG);
        RECT box{row.left + 4, row.top + (height - side) / 2, row.left + 4 + side, 0};
        box.bottom = box.top + side;
        check_box(dc, box, item_selected(s.list, i), ink);
        std::u16string text = item_text(s.list, i);
        SetTextColor(dc, ink);
        RECT tr{box.right + 6, row.top, row.right - 4, row.bottom};
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &tr,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    SelectObject(dc, old_font);
}

// A row is painted again on its own when only it changed.
void invalidate_row(HWND h, const ExpandedListState &s, int i) {
    RECT rc;
    GetClientRect(h, &rc);
    const int height = row_height(s.list);
    const int top = static_cast<int>(rc.top) + (i - s.top) * height;
    const RECT row{rc.left, top, rc.right, top + height};
    InvalidateRect(h, &row, TRUE);
}

// Done and Back: the list box gets the focus back, and its parent hears LBN_SETFOCUS.
void close(HWND h, const ExpandedListState &s) {
    HWND list = s.list;
    DestroyWindow(h);
    if (IsWindow(list)) SetFocus(list);
}

// What each row shows of its item: whether it is chosen, and its text.
std::vector<std::pair<bool, std::u16string>> rows_of(HWND list) {
    std::vector<std::pair<bool, std::u16string>> rows;
    for (int i = 0, n = item_count(list); i < n; ++i) rows.emplace_back(item_selected(list, i), item_text(list, i));
    return rows;
}

void toggle(HWND h, ExpandedListState &s) {
    HWND list = s.list;
    // The parent hears of the change and may change other items too.
    const auto before = rows_of(list);
    DWORD style = static_cast<DWORD>(GetWindowLongW(list, GWL_STYLE));
    if (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) {
        SendMessageW(list, LB_SETSEL, item_selected(list, s.caret) ? FALSE : TRUE, s.caret);
    } else {
        SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(s.caret), 0);
    }
    // What the user changes is told to a list that asks for it, as a click would be.
    if (style & LBS_NOTIFY) notify_parent(list, LBN_SELCHANGE);
    if (IsWindow(h) && IsWindow(list)) {
        const auto after = rows_of(list);
        if (after.size() != before.size()) {
            InvalidateRect(h, nullptr, TRUE);
        } else {
            for (std::size_t i = 0; i < after.size(); ++i)
                if (after[i] != before[i]) invalidate_row(h, s, static_cast<int>(i));
        }
    }
    // A single choice is made once it is picked.
    if (!(style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) && IsWindow(h)) close(h, s);
}

void key(HWND h, ExpandedListState &s, WPARAM vk) {
    if (!IsWindow(s.list)) {
        DestroyWindow(h);
        return;
    }
    int n = item_count(s.list);
    switch (vk) {
        case VK_UP:
        case VK_DOWN:
            if (n == 0) return;
            {
                const int was = s.caret, top = s.top;
                s.caret = std::clamp(s.caret + (vk == VK_UP ? -1 : 1), 0, n - 1);
                keep_caret_in_view(h, s);
                if (s.top != top) {
                    InvalidateRect(h, nullptr, TRUE);
                } else if (s.caret != was) {
                    invalidate_row(h, s, was);
                    invalidate_row(h, s, s.caret);
                }
            }
            return;
        case VK_RETURN:
            if (n > 0 && s.caret < n) toggle(h, s);
            return;
        case VK_TSOFT1:  // "Done"
        case VK_TBACK:
            close(h, s);
            return;
        default:
            return;
    }
}

LRESULT CALLBACK ExpandedListProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    std::shared_ptr<ExpandedListState> state = control_state<ExpandedListState>(h);
    if (!state) return DefWindowProcW(h, msg, wp, lp);
    ExpandedListState &s = *state;
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            if (HDC dc = BeginPaint(h, &ps)) paint(h, dc, s, ps.rcPaint);
            EndPaint(h, &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;
        case WM_KEYDOWN:
            key(h, s, wp);
            return 0;
        default:
            return DefWindowProcW(h, msg, wp, lp);
    }
}

}  // namespace

HWND open_expanded_list(const Controls &controls, HWND updown, HWND list) {
    std::u16string title = window_text(updown);
    if (title.empty()) title = controls.word(IDS_EXPANDED_LIST_TITLE);
    // The list covers the work area, which the window manager knows.
    WindowManager &wm = controls.windows();
    RECT wa = wm.work_area();
    auto inst = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(list, GWL_HINSTANCE));
    // Not shown yet: it must know its list before it is activated and painted.
    HWND h = CreateWindowExW(0, kExpandedListClass, title.c_str(), WS_POPUP, wa.left, wa.top, wa.right - wa.left,
                             wa.bottom - wa.top, wm.top_level_of(list), nullptr, inst, nullptr);
    if (!h) return nullptr;
    std::shared_ptr<ExpandedListState> state = control_state<ExpandedListState>(h);
    ExpandedListState &s = *state;
    s.list = list;
    s.updown = updown;
    int n = item_count(list);
    s.caret = n ? std::clamp<int>(static_cast<int>(SendMessageW(list, LB_GETCARETINDEX, 0, 0)), 0, n - 1) : 0;
    keep_caret_in_view(h, s);
    ShowWindow(h, SW_SHOW);
    return h;
}

std::optional<ControlSoftKeys> control_soft_keys(HWND top) {
    std::shared_ptr<const ExpandedListState> s = control_state<ExpandedListState>(top);
    if (!s) return std::nullopt;
    return ControlSoftKeys{s->controls->word(IDS_EXPANDED_LIST_DONE), u""};
}

void register_expanded_list_class(WindowManager &wm, ControlsRef controls) {
    wm.register_system_class(kExpandedListClass, ExpandedListProc,
                             WindowState::of<ExpandedListState>([controls] { return ExpandedListState{controls}; }));
}

}  // namespace phone
