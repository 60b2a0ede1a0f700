// LISTBOX: a list of strings with one or many selected, drawn as rows; beside an
// expandable up-down it is the phone's one-line spinner instead, and the up-down opens
// its items as a full-screen list.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "phone/controls/controls.h"
#include "phone/kernel/utf.h"

namespace phone {
namespace {

// The items, their selection and the caret, with the answers the platform gives for them.
class ListItems {
public:
    // The selected flag lives in the item itself, so when others are inserted or erased around it
    // the selection moves with its text and needs no index fix-up.
    struct Item {
        std::u16string text;
        bool selected = false;
    };

    int count() const { return static_cast<int>(items_.size()); }
    bool valid(int i) const { return i >= 0 && i < count(); }
    // Unchecked: the index must already have passed valid(), or come from a loop bounded by
    // count().
    const Item &at(int i) const { return items_[static_cast<std::size_t>(i)]; }
    int caret() const { return caret_; }

    // Answers the index used, or LB_ERR outside 0..count; -1 appends. The caret belongs to an
    // item, not to a position, so an insertion at or before it pushes it down: with the caret on
    // 3, inserting at 3 makes it 4 and inserting at 5 leaves it. In an empty list there is no item
    // to follow and the caret stays 0.
    int insert(int at, std::u16string text) {
        if (at == -1) at = count();
        if (at < 0 || at > count()) return LB_ERR;
        bool was_empty = items_.empty();
        items_.insert(items_.begin() + at, Item{std::move(text), false});
        if (!was_empty && at <= caret_) ++caret_;
        return at;
    }
    // Where a sorted list puts a new string: after every item that does not sort after it.
    int sorted_position(std::u16string_view text) const {
        auto after = [&](const Item &item) { return compare_folded(text, item.text) < 0; };
        return static_cast<int>(std::find_if(items_.begin(), items_.end(), after) - items_.begin());
    }
    // Answers the number of items left, or LB_ERR. The caret steps back when an earlier item goes,
    // or when it would fall off the end: with nine items and the caret on 8, erasing 8 leaves
    // eight items and the caret on 7. If the caret's own item goes from the middle, the caret
    // stays on the index, which the next item now fills.
    int erase(int i) {
        if (!valid(i)) return LB_ERR;
        items_.erase(items_.begin() + i);
        if (caret_ > i || caret_ >= count()) caret_ = std::max(0, caret_ - 1);
        return count();
    }
    void clear() {
        items_.clear();
        caret_ = 0;
    }
    // -1 stands for every item.
    bool set_selected(int i, bool on) {
        if (i == -1) {
            for (Item &item : items_) item.selected = on;
            return true;
        }
        if (!valid(i)) return false;
        items_[static_cast<std::size_t>(i)].selected = on;
        return true;
    }
    // A single-selection list: only i selected (none for -1).
    void select_only(int i) {
        // The loop runs for an invalid i too, which is how -1 clears every flag; the caret then
        // stays where it was.
        for (int k = 0; k < count(); ++k) items_[static_cast<std::size_t>(k)].selected = k == i;
        if (valid(i)) caret_ = i;
    }
    int selected_count() const {
        return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const Item &i) { return i.selected; }));
    }
    // In a single-selection list this is the current item; LB_ERR means nothing is selected.
    int first_selected() const {
        for (int k = 0; k < count(); ++k)
            if (at(k).selected) return k;
        return LB_ERR;
    }
    // Moves the caret without touching the selection; an index outside the list leaves the caret
    // alone.
    bool set_caret(int i) {
        if (!valid(i)) return false;
        caret_ = i;
        return true;
    }

private:
    // Compares lower-cased UTF-16 units one by one, and lets the shorter string sort first when
    // one is a prefix of the other. "b" and "B" therefore compare equal, and sorted_position puts
    // the later one second.
    static int compare_folded(std::u16string_view a, std::u16string_view b) {
        for (std::size_t k = 0; k < a.size() && k < b.size(); ++k) {
            WCHAR x = towlower(a[k]), y = towlower(b[k]);
            if (x != y) return x < y ? -1 : 1;
        }
        return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
    }

    std::vector<Item> items_;
    // 0 for an empty list, otherwise a valid index. key() relies on this when it reads the item at
    // the caret without a check.
    int caret_ = 0;
};

// What one list box window keeps between messages. top is the index of the first row drawn, and a
// null font stands for the stock SYSTEM_FONT.
struct ListBoxState {
    ListItems items;
    int top = 0;
    HFONT font = nullptr;
    bool focused = false;
};

DWORD style_of(HWND h) { return static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE)); }
// Either style makes the list a multiple-selection one, and the two are treated alike. The answer
// decides which selection messages are accepted and how the keys work.
bool multi_select(HWND h) { return (style_of(h) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

// One row: the font's height and a pixel above and below.
int row_height(HFONT font) {
    // A memory device context is enough to measure the font, so this works outside painting too.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    // The previous font goes back before the context is deleted, so that the list's font is not
    // left selected in it.
    SelectObject(dc, old);
    DeleteDC(dc);
    // Never below 1, because keep_caret_in_view divides by this height and paint_rows advances by
    // it.
    return std::max<int>(1, tm.tmHeight + 2);
}

// Scrolls by the least amount that shows the caret's row, counting whole rows only. A client area
// 50 pixels high with rows of 12 holds 4; with top 0 and the caret on 6, top becomes 6 - 4 + 1 =
// 3, and rows 3 to 6 are in view. The window is not invalidated here, so the callers do that
// afterwards.
void keep_caret_in_view(HWND h, ListBoxState &s) {
    RECT rc;
    GetClientRect(h, &rc);
    int rows = std::max(1, static_cast<int>(rc.bottom - rc.top) / row_height(s.font));
    int caret = s.items.caret();
    if (caret < s.top) s.top = caret;
    if (caret >= s.top + rows) s.top = caret - rows + 1;
    s.top = std::clamp(s.top, 0, std::max(0, s.items.count() - 1));
}

void paint_rows(HWND h, HDC dc, ListBoxState &s) {
    control_colors(h, dc, WM_CTLCOLORLISTBOX);
    // Read after control_colors and before the loop, since the loop changes the colour for
    // selected rows and needs this one back for the others.
    COLORREF text_colour = GetTextColor(dc);
    RECT rc;
    GetClientRect(h, &rc);
    SelectObject(dc, s.font ? static_cast<HGDIOBJ>(s.font) : GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    int height = row_height(s.font);
    // Starts at the scrolled position and stops at the first row that would begin below the client
    // area, so a partly visible last row is still drawn.
    for (int i = s.top, y = rc.top; i < s.items.count() && y < rc.bottom; ++i, y += height) {
        RECT row{rc.left, y, rc.right, y + height};
        const ListItems::Item &item = s.items.at(i);
        if (item.selected) FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT | SYS_COLOR_INDEX_FLAG));
        SetTextColor(dc, item.selected ? GetSysColor(COLOR_HIGHLIGHTTEXT | SYS_COLOR_INDEX_FLAG) : text_colour);
        RECT tr{row.left + 2, row.top, row.right - 2, row.bottom};
        DrawTextW(dc, item.text.c_str(), static_cast<int>(item.text.size()), &tr,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        // Drawn last, over the highlight and the text. In a multiple-selection list the caret's
        // row need not be a selected one.
        if (s.focused && i == s.items.caret()) draw_frame(dc, row, kFocusColor, 1);
    }
}

// The one-line form: the line of text. The up-down beside it draws the arrows and the
// rest of the focus frame, which runs on under both as one.
void paint_one_line(HWND h, HDC dc, ListBoxState &s, HWND updown) {
    control_colors(h, dc, WM_CTLCOLORLISTBOX);
    RECT rc;
    GetClientRect(h, &rc);
    std::u16string line = spinner_line(h, updown);
    SelectObject(dc, s.font ? static_cast<HGDIOBJ>(s.font) : GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    RECT tr{rc.left + 3, rc.top, rc.right - 2, rc.bottom};
    DrawTextW(dc, line.c_str(), static_cast<int>(line.size()), &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (s.focused) draw_frame(dc, open_towards(h, rc, updown, 2), kFocusColor, 2);
}

void changed(HWND h) { InvalidateRect(h, nullptr, TRUE); }

// The focus highlight spans the one-line form and its up-down's arrows.
void changed_with_partner(HWND h) {
    changed(h);
    if (HWND updown = expandable_spinner_of(h)) InvalidateRect(updown, nullptr, TRUE);
}

// For changes made with the keys only: the LB_ messages call changed() instead, so a program that
// sets the selection itself gets no LBN_SELCHANGE.
void user_changed_selection(HWND h) {
    changed(h);
    // Only a list that asks for it hears of the user's changes.
    if (style_of(h) & LBS_NOTIFY) notify_parent(h, LBN_SELCHANGE);
}

// Left and Right on the one-line form step a single selection like a spinner; a
// multiple selection has no "next", so they leave it alone.
void step(HWND h, ListBoxState &s, HWND updown, int by) {
    if (multi_select(h) || s.items.count() == 0) return;
    int current = s.items.first_selected();
    // With nothing selected, either direction lands on the first item. With three items and 2
    // selected, +1 gives 3, which becomes 0 under UDS_WRAP and 2 without it.
    int next = current == LB_ERR ? 0 : current + by;
    bool wrap = (style_of(updown) & UDS_WRAP) != 0;
    if (next < 0) next = wrap ? s.items.count() - 1 : 0;
    if (next >= s.items.count()) next = wrap ? 0 : s.items.count() - 1;
    // Held at an end, or wrapped round a single item: nothing changed, so nothing is repainted or
    // reported.
    if (next == current) return;
    s.items.select_only(next);
    user_changed_selection(h);
}

void key(HWND h, ListBoxState &s, WPARAM vk) {
    // The one-line form has its own keys and returns before the row keys below, so the caret and
    // top are not moved as they are for rows.
    if (HWND updown = expandable_spinner_of(h)) {
        if (vk == VK_RETURN) expand_spinner(updown);
        if (vk == VK_LEFT) step(h, s, updown, -1);
        if (vk == VK_RIGHT) step(h, s, updown, +1);
        return;
    }
    int n = s.items.count();
    if (n == 0) return;
    int caret = s.items.caret();
    int to = caret;
    if (vk == VK_UP) to = std::max(0, caret - 1);
    if (vk == VK_DOWN) to = std::min(n - 1, caret + 1);
    if (vk == VK_HOME) to = 0;
    if (vk == VK_END) to = n - 1;
    // Here the arrows move only the caret, and Space toggles the item under it. The caret is set
    // first, so the toggle acts on the row the user is on.
    if (multi_select(h)) {
        s.items.set_caret(to);
        if (vk == VK_SPACE) {
            s.items.set_selected(to, !s.items.at(to).selected);
            user_changed_selection(h);
        }
        keep_caret_in_view(h, s);
        changed(h);
        return;
    }
    // The second test matters when the caret already stands on an unselected item: a new list has
    // its caret on 0 and nothing selected, so Up there selects item 0. At an end with that item
    // selected, neither test holds and no notification goes out.
    if (to != caret || s.items.first_selected() != to) {
        s.items.select_only(to);
        keep_caret_in_view(h, s);
        user_changed_selection(h);
    }
}

// A null pointer becomes an empty string, so adding one makes an item with no text.
std::u16string text_arg(LPARAM lp) { return lp ? from_wide(reinterpret_cast<const WCHAR *>(lp)) : std::u16string(); }

// ---------------------------------------------------------------- message handlers

LRESULT on_create(HWND h) {
    // The style means the list starts with redrawing off, so it is turned into the same default
    // handling that WM_SETREDRAW gets.
    if (style_of(h) & LBS_NOREDRAW) DefWindowProcW(h, WM_SETREDRAW, FALSE, 0);
    return 0;
}

LRESULT on_paint(HWND h, ListBoxState &s) {
    return paint_control(h, [&](HDC dc) {
        if (HWND updown = expandable_spinner_of(h))
            paint_one_line(h, dc, s, updown);
        else
            paint_rows(h, dc, s);
    });
}

LRESULT on_get_dlg_code(HWND h, const MSG *m) {
    if (expandable_spinner_of(h))
        // Up and Down leave the one-line form for the next control; the action key opens it.
        return m && m->message == WM_KEYDOWN && m->wParam == VK_RETURN ? DLGC_WANTMESSAGE : 0;
    // Without DLGC_WANTARROWS the dialog manager would use Up and Down to move the focus, and
    // key() would not see them.
    return DLGC_WANTARROWS | DLGC_WANTCHARS;
}

LRESULT on_add_string(HWND h, ListItems &items, std::u16string text) {
    // The position has to be worked out before the next line moves the text away.
    int at = (style_of(h) & LBS_SORT) ? items.sorted_position(text) : items.count();
    int r = items.insert(at, std::move(text));
    changed(h);
    return r;
}

// Inserting never sorts, even in a sorted list.
LRESULT on_insert_string(HWND h, ListItems &items, int index, std::u16string text) {
    int r = items.insert(index, std::move(text));
    if (r != LB_ERR) changed(h);
    return r;
}

LRESULT on_delete_string(HWND h, ListItems &items, int index) {
    int r = items.erase(index);
    if (r != LB_ERR) changed(h);
    return r;
}

LRESULT on_reset_content(HWND h, ListBoxState &s) {
    s.items.clear();
    // The old scroll position would point past the items added next.
    s.top = 0;
    changed(h);
    return 0;
}

// Copies the text and a terminating zero, and answers the length without the zero. The caller's
// buffer must hold LB_GETTEXTLEN plus one characters, as the message carries no size.
LRESULT on_get_text(const ListItems &items, int index, WCHAR *out) {
    if (!items.valid(index) || !out) return LB_ERR;
    const std::u16string &t = items.at(index).text;
    std::copy(t.begin(), t.end(), out);
    out[t.size()] = 0;
    return static_cast<LRESULT>(t.size());
}

// Multiple-selection lists only; an index of -1 stands for every item.
LRESULT on_set_sel(HWND h, ListItems &items, bool on, int which) {
    if (!multi_select(h)) return LB_ERR;
    if (!items.set_selected(which, on)) return LB_ERR;
    changed(h);
    return 0;
}

// Writes the selected indices in ascending order, at most room of them, and answers how many were
// written.
LRESULT on_get_sel_items(HWND h, const ListItems &items, int room, int *out) {
    if (!multi_select(h) || !out) return LB_ERR;
    int n = 0;
    for (int k = 0; k < items.count() && n < room; ++k)
        if (items.at(k).selected) out[n++] = k;
    return n;
}

// Single-selection lists only; -1 clears the selection and still answers LB_ERR.
LRESULT on_set_cur_sel(HWND h, ListBoxState &s, int index) {
    if (multi_select(h)) return LB_ERR;
    if (index == -1) {
        s.items.select_only(-1);
        changed(h);
        return LB_ERR;
    }
    if (!s.items.valid(index)) return LB_ERR;
    s.items.select_only(index);
    keep_caret_in_view(h, s);
    changed(h);
    return index;
}

// A multiple-selection list answers with its caret.
LRESULT on_get_cur_sel(HWND h, const ListItems &items) {
    // An empty list keeps its caret at 0, so the count has to be tested to answer LB_ERR.
    if (multi_select(h)) return items.count() ? items.caret() : LB_ERR;
    return items.first_selected();
}

LRESULT on_set_caret_index(HWND h, ListBoxState &s, int index) {
    if (!s.items.set_caret(index)) return LB_ERR;
    keep_caret_in_view(h, s);
    changed(h);
    return 0;
}

// Scrolls without moving the caret, which may end up out of view until the next call of
// keep_caret_in_view.
LRESULT on_set_top_index(HWND h, ListBoxState &s, int index) {
    if (!s.items.valid(index)) return LB_ERR;
    s.top = index;
    changed(h);
    return 0;
}

LRESULT on_focus(HWND h, ListBoxState &s, bool gained) {
    s.focused = gained;
    changed_with_partner(h);
    // Sent without looking at LBS_NOTIFY, unlike LBN_SELCHANGE.
    notify_parent(h, gained ? LBN_SETFOCUS : LBN_KILLFOCUS);
    return 0;
}

LRESULT CALLBACK ListBoxProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // Holding the shared pointer keeps the state alive to the end of this call, even if a parent
    // told of a change destroys the window meanwhile.
    std::shared_ptr<ListBoxState> state = control_state<ListBoxState>(h);
    if (!state) return DefWindowProcW(h, msg, wp, lp);
    ListBoxState &s = *state;
    if (auto r = font_message(h, s.font, msg, wp, lp)) return *r;
    ListItems &items = s.items;
    // Most messages carry an item index in wParam. The signed casts bring a -1 back out of the
    // unsigned value, which inserting and LB_SETCURSEL depend on.
    const int index = static_cast<int>(static_cast<INT_PTR>(wp));
    switch (msg) {
        case WM_CREATE:
            return on_create(h);
        case WM_PAINT:
            return on_paint(h, s);
        case WM_ERASEBKGND:
            return 1;  // painting fills the background itself
        case WM_GETDLGCODE:
            return on_get_dlg_code(h, reinterpret_cast<const MSG *>(lp));
        case WM_KEYDOWN:
            key(h, s, wp);
            return 0;
        case LB_ADDSTRING:
            return on_add_string(h, items, text_arg(lp));
        case LB_INSERTSTRING:
            return on_insert_string(h, items, index, text_arg(lp));
        case LB_DELETESTRING:
            return on_delete_string(h, items, index);
        case LB_RESETCONTENT:
            return on_reset_content(h, s);
        case LB_GETCOUNT:
            return items.count();
        case LB_GETTEXT:
            return on_get_text(items, index, reinterpret_cast<WCHAR *>(lp));
        case LB_GETTEXTLEN:
            return items.valid(index) ? static_cast<LRESULT>(items.at(index).text.size()) : LB_ERR;
        case LB_SETSEL:
            // The roles are swapped here: wParam is on or off, and lParam is the index.
            return on_set_sel(h, items, wp != 0, static_cast<int>(lp));
        case LB_GETSEL:
            return items.valid(index) ? (items.at(index).selected ? 1 : 0) : LB_ERR;
        case LB_GETSELCOUNT:
            return multi_select(h) ? items.selected_count() : LB_ERR;
        case LB_GETSELITEMS:
            return on_get_sel_items(h, items, index, reinterpret_cast<int *>(lp));
        case LB_SETCURSEL:
            return on_set_cur_sel(h, s, index);
        case LB_GETCURSEL:
            return on_get_cur_sel(h, items);
        case LB_GETCARETINDEX:
            return items.caret();
        case LB_SETCARETINDEX:
            return on_set_caret_index(h, s, index);
        case LB_GETTOPINDEX:
            return s.top;
        case LB_SETTOPINDEX:
            return on_set_top_index(h, s, index);
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            return on_focus(h, s, msg == WM_SETFOCUS);
        case WM_ENABLE:
            changed_with_partner(h);
            return 0;
        default:
            // WM_SETREDRAW too: the window manager keeps WM_PAINT away while it is off.
            return DefWindowProcW(h, msg, wp, lp);
    }
}

}  // namespace

// Joins the texts of the selected items in list order, so "Mon" and "Wed" selected give "Mon,
// Wed". With nothing selected, or when the window has no list state, it falls back to the
// up-down's own window text.
std::u16string spinner_line(HWND list, HWND updown) {
    std::u16string line;
    if (std::shared_ptr<const ListBoxState> s = control_state<ListBoxState>(list)) {
        const ListItems &items = s->items;
        for (int k = 0; k < items.count(); ++k) {
            if (!items.at(k).selected) continue;
            if (!line.empty()) line += u", ";
            line += items.at(k).text;
        }
        // Asks the count and not whether line is empty, because a selected item may have an empty
        // text, which should then show as it is.
        if (items.selected_count() > 0) return line;
    }
    return window_text(updown);
}

void register_listbox_class(WindowManager &wm) {
    wm.register_system_class(u"LISTBOX", ListBoxProc, WindowState::of<ListBoxState>());
}

}  // namespace phone
