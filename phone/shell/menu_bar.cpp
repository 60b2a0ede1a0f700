#include "phone/shell/menu_bar.h"

#include <aygshell.h>
#include <commctrl.h>
#include <tpcshell.h>

#include <algorithm>
#include <memory>

#include "phone/user/window_manager.h"

namespace phone {

namespace {

// The bar's private message: bring the popups up to date, then hand out commands.
constexpr UINT kWake = WM_USER + 0x1F0;

// The screen between the title bar and the soft-key bar.
RECT work_area() {
    RECT wa{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &wa, 0);
    return wa;
}

bool overridable(WPARAM vk) {
    switch (vk) {
        case VK_TSOFT1:
        case VK_TSOFT2:
        case VK_TBACK:
        case VK_TVOLUMEUP:
        case VK_TVOLUMEDOWN:
        case VK_TTALK:
        case VK_TRECORD:
            return true;
        default:
            return false;
    }
}

std::u16string load_label(HINSTANCE instance, UINT id) {
    WCHAR buf[256];
    int n = LoadStringW(instance, id, buf, 256);
    return n > 0 ? std::u16string(buf, static_cast<std::size_t>(n)) : std::u16string();
}

const void *find_data(HINSTANCE instance, UINT id, LPCWSTR type, std::size_t &size) {
    HRSRC r = FindResourceW(instance, MAKEINTRESOURCEW(id), type);
    if (!r) return nullptr;
    size = SizeofResource(instance, r);
    return LockResource(LoadResource(instance, r));
}

MenuTemplate load_menu(HINSTANCE instance, UINT id, const std::string &why) {
    std::size_t size = 0;
    const void *data = find_data(instance, id, RT_MENU, size);
    if (!data) throw ResourceFormatError(why + " names menu " + std::to_string(id) + ", which is missing");
    return parse_menu_template(data, size);
}

// ---------------------------------------------------------------- popup windows

struct PopupView {
    HWND bar = nullptr;
    std::size_t level = 0;
};

struct PopupLayout {
    int width = 0, height = 0;
    int row = 0, separator = 0, number = 0, arrow = 0;
    std::vector<int> tops;
    std::vector<int> text_widths;  // each item's text, as the system font draws it
    // The room an item's text has between its number and the sub-menu arrow.
    int text_room() const { return width - 4 - number - arrow; }
};

PopupLayout layout_of(const std::vector<MenuItem> &items) {
    PopupLayout l;
    HDC dc = CreateCompatibleDC(nullptr);  // with the system font
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SIZE nine{};
    GetTextExtentPoint32W(dc, u"9", 1, &nine);
    l.row = tm.tmHeight + 6;
    l.separator = 5;
    l.number = nine.cx + 12;
    l.arrow = 14;
    int widest = 0;
    for (const MenuItem &item : items) {
        std::u16string text = menu_item_text(item);
        SIZE sz{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &sz);
        l.text_widths.push_back(sz.cx);
        widest = std::max<int>(widest, sz.cx);
    }
    DeleteDC(dc);
    int y = 1;
    for (const MenuItem &item : items) {
        l.tops.push_back(y);
        y += item.separator ? l.separator : l.row;
    }
    RECT wa = work_area();
    l.width = std::min<int>(2 + l.number + widest + l.arrow + 8, wa.right - wa.left);
    l.height = std::min<int>(y + 1, wa.bottom - wa.top);
    return l;
}

void draw_arrow(HDC dc, int x, int cy, COLORREF colour) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    for (int dx = 0; dx < 4; ++dx) {
        MoveToEx(dc, x + dx, cy - (3 - dx), nullptr);
        LineTo(dc, x + dx, cy + (3 - dx) + 1);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

void paint_popup(HWND h, HDC dc) {
    std::shared_ptr<const PopupView> view = window_state<PopupView>(h);
    MenuBarState *bar = view ? menu_bar_state(view->bar) : nullptr;
    if (!bar || !bar->menu || view->level >= bar->menu->depth()) return;
    const std::vector<MenuItem> &items = bar->menu->items(view->level);
    const int selected = bar->menu->selected(view->level);
    PopupLayout l = layout_of(items);
    RECT rc;
    GetClientRect(h, &rc);
    FillRect(dc, &rc, GetSysColorBrush(COLOR_MENU | SYS_COLOR_INDEX_FLAG));
    HPEN frame = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWFRAME | SYS_COLOR_INDEX_FLAG));
    HGDIOBJ old_pen = SelectObject(dc, frame);
    HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, rc.left, rc.top, rc.right, rc.bottom);
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    DeleteObject(frame);
    SetBkMode(dc, TRANSPARENT);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MenuItem &item = items[i];
        int top = l.tops[i];
        if (item.separator) {
            HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_GRAYTEXT | SYS_COLOR_INDEX_FLAG));
            old_pen = SelectObject(dc, pen);
            MoveToEx(dc, 4, top + l.separator / 2, nullptr);
            LineTo(dc, rc.right - 4, top + l.separator / 2);
            SelectObject(dc, old_pen);
            DeleteObject(pen);
            continue;
        }
        RECT row{1, top, rc.right - 1, top + l.row};
        bool is_selected = static_cast<int>(i) == selected;
        if (is_selected) FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT | SYS_COLOR_INDEX_FLAG));
        int colour = is_selected ? COLOR_HIGHLIGHTTEXT : MenuNavigator::grayed(item) ? COLOR_GRAYTEXT : COLOR_MENUTEXT;
        COLORREF text_colour = GetSysColor(colour | SYS_COLOR_INDEX_FLAG);
        SetTextColor(dc, text_colour);
        if (int n = MenuNavigator::number_of(items, i)) {
            WCHAR digit = static_cast<WCHAR>(u'0' + n);
            RECT nr{row.left + 2, row.top, row.left + l.number, row.bottom};
            DrawTextW(dc, &digit, 1, &nr, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        std::u16string text = menu_item_text(item);
        RECT tr{row.left + l.number + 2, row.top, row.left + l.number + 2 + l.text_room(), row.bottom};
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &tr,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (item.popup) draw_arrow(dc, row.right - l.arrow + 4, (row.top + row.bottom) / 2, text_colour);
    }
}

}  // namespace

std::vector<PopupItemFit> popup_fit(const std::vector<MenuItem> &items) {
    const PopupLayout l = layout_of(items);
    std::vector<PopupItemFit> fit;
    for (std::size_t i = 0; i < items.size(); ++i)
        fit.push_back({items[i].separator ? 0 : l.text_widths[i], l.text_room()});
    return fit;
}

namespace {

LRESULT CALLBACK PopupMenuProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            if (dc) paint_popup(h, dc);
            EndPaint(h, &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;
        default:
            return DefWindowProcW(h, msg, wp, lp);
    }
}

// Each item's rectangle on the screen, separators too, of the popup at that level.
std::vector<RECT> item_rects(const MenuBarState &s, std::size_t level) {
    std::vector<RECT> out;
    if (level >= s.popups.size() || !s.menu || level >= s.menu->depth()) return out;
    RECT r{};
    GetWindowRect(s.popups[level], &r);
    const std::vector<MenuItem> &items = s.menu->items(level);
    PopupLayout l = layout_of(items);
    for (std::size_t i = 0; i < items.size(); ++i) {
        int top = r.top + l.tops[i];
        out.push_back(RECT{r.left + 1, top, r.right - 1, top + (items[i].separator ? l.separator : l.row)});
    }
    return out;
}

RECT popup_rect(const MenuBarState &s, std::size_t level, const PopupLayout &l) {
    RECT wa = work_area();
    int x, y, width = l.width, height = l.height;
    if (level == 0) {
        // Above the soft key that opened it: the left one's at the left edge.
        x = s.menu_key == 0 ? wa.left : wa.right - l.width;
        y = wa.bottom - l.height;
    } else {
        // A sub-menu lies over its parent, level with the item that opened it, and covers
        // whole items or none: it starts at its parent's left edge or further left and is
        // at least as wide, and where its top or bottom would cut through an item of a menu
        // below, it grows to take the whole item in. So no piece of an item shows beside it.
        RECT parent{};
        GetWindowRect(s.popups[level - 1], &parent);
        PopupLayout pl = layout_of(s.menu->items(level - 1));
        int sel = std::max(0, s.menu->selected(level - 1));
        width = std::max<int>(width, parent.right - parent.left);
        x = std::min<int>(parent.left, wa.right - width);
        y = parent.top + (static_cast<std::size_t>(sel) < pl.tops.size() ? pl.tops[static_cast<std::size_t>(sel)] : 0);
        y = std::min<int>(y, wa.bottom - height);
        for (bool grew = true; grew;) {
            grew = false;
            for (std::size_t below = 0; below < level; ++below)
                for (const RECT &item : item_rects(s, below)) {
                    if (item.top < y && y < item.bottom) {
                        height += y - item.top;
                        y = item.top;
                        grew = true;
                    }
                    if (item.top < y + height && y + height < item.bottom) {
                        height = item.bottom - y;
                        grew = true;
                    }
                }
        }
    }
    x = std::max<int>(x, wa.left);
    y = std::max<int>(y, wa.top);
    return RECT{x, y, x + width, y + height};
}

void sync_popups(HWND bar, MenuBarState &s) {
    std::size_t want = s.menu ? s.menu->depth() : 0;
    while (s.popups.size() > want) {
        HWND p = s.popups.back();
        s.popups.pop_back();
        DestroyWindow(p);
    }
    while (s.popups.size() < want) {
        std::size_t level = s.popups.size();
        PopupLayout l = layout_of(s.menu->items(level));
        RECT r = popup_rect(s, level, l);
        // Shown without activation: the dialog under the menu stays the foreground window.
        HWND p = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOPMOST, kPopupMenuClass, u"", WS_POPUP, r.left, r.top,
                                 r.right - r.left, r.bottom - r.top, bar, nullptr, nullptr, nullptr);
        if (!p) break;
        *window_state<PopupView>(p) = PopupView{bar, level};
        ShowWindow(p, SW_SHOWNA);
        s.popups.push_back(p);
    }
    for (HWND p : s.popups) InvalidateRect(p, nullptr, TRUE);
}

void hand_out_commands(HWND bar) {
    // A command's handler may destroy the dialog and its bar: keep the state alive.
    std::shared_ptr<MenuBarState> state = window_state<MenuBarState>(bar);
    if (!state) return;
    MenuBarState &s = *state;
    while (!s.commands.empty()) {
        MenuBarState::Command c = s.commands.front();
        s.commands.pop_front();
        if (c.sent)
            SendMessageW(s.parent, WM_COMMAND, MAKEWPARAM(c.id, 0), reinterpret_cast<LPARAM>(bar));
        else
            PostMessageW(s.parent, WM_COMMAND, MAKEWPARAM(c.id, 0), 0);
    }
}

LRESULT CALLBACK MenuBarProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    std::shared_ptr<MenuBarState> state = window_state<MenuBarState>(h);
    MenuBarState *s = state.get();
    switch (msg) {
        case SHCMBM_OVERRIDEKEY: {
            if (!s || !overridable(wp)) return 0;
            WORD mask = LOWORD(lp), bits = HIWORD(lp);
            WORD before = s->override_bits(static_cast<UINT>(wp));
            s->overrides[static_cast<UINT>(wp)] = static_cast<WORD>((before & ~mask) | (bits & mask));
            // The answer is the key's override bits before the change.
            return before;
        }
        case kWake:
            if (s) {
                sync_popups(h, *s);
                hand_out_commands(h);
            }
            return 0;
        case SHCMBM_GETMENU:
        case SHCMBM_GETSUBMENU:
            return 0;  // the phone hands out no menu handles
        default:
            return DefWindowProcW(h, msg, wp, lp);
    }
}

}  // namespace

void register_menu_bar_classes(WindowManager &w) {
    w.register_system_class(kMenuBarClass, MenuBarProc, WindowState::of<MenuBarState>());
    w.register_system_class(kPopupMenuClass, PopupMenuProc, WindowState::of<PopupView>());
}

MenuBarState *menu_bar_state(HWND bar) {
    // The window owns its state; the bar's thread and the shell use it one at a time.
    return window_state<MenuBarState>(bar).get();
}

std::vector<RECT> popup_item_rects(HWND popup) {
    std::shared_ptr<const PopupView> view = window_state<PopupView>(popup);
    if (!view) return {};
    const MenuBarState *bar = menu_bar_state(view->bar);
    return bar ? item_rects(*bar, view->level) : std::vector<RECT>{};
}

HWND create_menu_bar(HWND parent, HINSTANCE instance, std::vector<SoftKey> keys) {
    RECT wa = work_area();
    // On the soft-key bar, never shown itself: the phone draws the bar from its labels.
    HWND bar = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOPMOST, kMenuBarClass, u"", WS_POPUP, 0, wa.bottom,
                               GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) - wa.bottom, parent,
                               nullptr, instance, nullptr);
    if (!bar) return nullptr;
    MenuBarState &state = *menu_bar_state(bar);
    state.parent = parent;
    state.keys = std::move(keys);
    return bar;
}

std::vector<SoftKey> soft_keys_from_record(HINSTANCE instance, UINT record_id) {
    const std::string what = "menu-bar record " + std::to_string(record_id);
    std::size_t size = 0;
    const void *data = find_data(instance, record_id, RT_RCDATA, size);
    if (!data) throw ResourceFormatError(what + " is missing");
    MenuBarRecord rec;
    try {
        rec = parse_menu_bar_record(data, size);
    } catch (const ResourceFormatError &e) {
        throw ResourceFormatError(what + ": " + e.what());
    }
    if (rec.buttons.size() > 2)
        throw ResourceFormatError(what + " has " + std::to_string(rec.buttons.size()) +
                                  " buttons; the phone has two soft keys");
    std::optional<MenuTemplate> menu;
    std::vector<SoftKey> keys;
    for (std::size_t i = 0; i < rec.buttons.size(); ++i) {
        const MenuBarButton &b = rec.buttons[i];
        SoftKey k;
        k.command = b.command;
        k.enabled = (b.state & TBSTATE_ENABLED) != 0;
        k.label = load_label(instance, b.label_id);
        if (b.popup_index != NOMENU) {
            if (!menu) menu = load_menu(instance, rec.menu_id, what);
            if (b.popup_index >= menu->items.size() || !menu->items[b.popup_index].popup)
                throw ResourceFormatError(what + ", button " + std::to_string(i + 1) + ": item " +
                                          std::to_string(b.popup_index) + " of menu " + std::to_string(rec.menu_id) +
                                          " is not a popup");
            k.popup = menu->items[b.popup_index];
        }
        keys.push_back(std::move(k));
    }
    return keys;
}

std::vector<SoftKey> soft_keys_from_menu(HINSTANCE instance, UINT menu_id) {
    MenuTemplate menu = load_menu(instance, menu_id, "the menu bar");
    if (menu.items.size() > 2)
        throw ResourceFormatError("menu " + std::to_string(menu_id) + " has " + std::to_string(menu.items.size()) +
                                  " top-level items; the phone has two soft keys");
    std::vector<SoftKey> keys;
    for (const MenuItem &item : menu.items) {
        SoftKey k;
        k.command = item.popup ? 0 : item.id;
        k.enabled = !MenuNavigator::grayed(item);
        k.label = menu_item_text(item);
        if (item.popup) k.popup = item;
        keys.push_back(std::move(k));
    }
    return keys;
}

std::u16string menu_item_text(const MenuItem &item) {
    std::u16string out;
    const std::u16string &t = item.text;
    for (std::size_t i = 0; i < t.size() && t[i] != u'\t'; ++i) {
        if (t[i] == u'&' && i + 1 < t.size()) ++i;  // "&&" stays one "&"
        out.push_back(t[i]);
    }
    return out;
}

void wake_menu_bar(WindowManager &wm, HWND bar) {
    // The shell's decision is input: it takes its turn among the keys on the bar's thread.
    wm.post_input(bar, kWake, 0, 0);
}

}  // namespace phone
