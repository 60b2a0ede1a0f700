// The menu bar: a hidden window owned by the window it serves, holding the two soft-key
// buttons, the keys taken over with SHCMBM_OVERRIDEKEY, and the soft-key menu while it
// is open (drawn as numbered popup windows above the soft-key bar).
//
// Keys reach the shell on the thread that delivers them; what the shell decides is done
// on the menu bar's own thread: the shell queues the work here and wakes the bar with a
// private message in its thread's input, so that it keeps its place among the keys.
#pragma once

#include <windows.h>

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "phone/kernel/resource_formats.h"
#include "phone/shell/menu_navigator.h"

namespace phone {

class WindowManager;

inline constexpr const char16_t *kMenuBarClass = u"menu_worker";
inline constexpr const char16_t *kPopupMenuClass = u"#32768";

struct SoftKey {
    UINT command = 0;
    bool enabled = false;
    std::u16string label;
    std::optional<MenuItem> popup;  // the menu the button opens; none for a plain button
};

struct MenuBarState {
    HWND parent = nullptr;           // gets WM_COMMAND and WM_HOTKEY
    std::vector<SoftKey> keys;       // left soft key first
    std::map<UINT, WORD> overrides;  // virtual key -> SHMBOF_* bits

    std::optional<MenuNavigator> menu;  // the open menu
    std::size_t menu_key = 0;           // the soft key that opened it
    std::vector<HWND> popups;           // its windows, one a level

    struct Command {
        UINT id;
        bool sent;  // a plain button sends its command; a menu item's is posted
    };
    std::deque<Command> commands;

    WORD override_bits(UINT vk) const {
        auto it = overrides.find(vk);
        return it == overrides.end() ? 0 : it->second;
    }
};

void register_menu_bar_classes(WindowManager &wm);

// The bar's state; null for a window that is not a menu bar.
MenuBarState *menu_bar_state(HWND bar);

// Makes the bar on the calling thread, owned by the parent's top-level window.
HWND create_menu_bar(HWND parent, HINSTANCE instance, std::vector<SoftKey> keys);

// The soft keys of a menu-bar record and its menu in a module's resources. Throws
// ResourceFormatError with the reason when they do not make a Smartphone menu bar.
std::vector<SoftKey> soft_keys_from_record(HINSTANCE instance, UINT record_id);
// The soft keys of a menu's top-level items (SHCMBF_HMENU).
std::vector<SoftKey> soft_keys_from_menu(HINSTANCE instance, UINT menu_id);

// A menu item's text as the menu shows it: without the mnemonic's "&" and accelerator.
std::u16string menu_item_text(const MenuItem &item);

// How each item's text fits the popup of these items, in pixels: the width it takes and
// the room it has (the popup grows to its widest item, but never beyond the work area;
// text with no room is cut). A separator takes none.
struct PopupItemFit {
    int width = 0, room = 0;
};
std::vector<PopupItemFit> popup_fit(const std::vector<MenuItem> &items);

// Where an open menu's popup window shows each of its items (separators too), in screen
// pixels; empty for a window that is no open menu's popup.
std::vector<RECT> popup_item_rects(HWND popup);

// Has the bar's thread bring its popups up to date and hand out queued commands.
void wake_menu_bar(WindowManager &wm, HWND bar);

}  // namespace phone
