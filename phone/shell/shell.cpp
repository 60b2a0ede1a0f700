#include "phone/shell/shell.h"

#include <aygshell.h>
#include <tpcshell.h>

#include <algorithm>

#include "phone/kernel/kernel.h"
#include "phone/shell/menu_bar.h"
#include "phone/user/window_manager.h"

namespace phone {

namespace {

// Keys an open menu leaves alone: they keep their take-overs and defaults.
bool system_key(BYTE vk) { return vk == VK_TVOLUMEUP || vk == VK_TVOLUMEDOWN || vk == VK_TRECORD || vk == VK_TTALK; }

}  // namespace

Shell &Shell::of_calling_thread() { return phone::kernel().part<Shell>(); }

Shell::Shell(Kernel &kernel, WindowManager &windows) : kernel_(kernel), windows_(windows) {
    register_menu_bar_classes(windows_);
    // The shell takes keys and tells its soft keys on the driver: its platform calls are
    // its own phone's, whichever phone the driver made last.
    windows_.set_key_filter([this](BYTE vk, bool down) {
        Scheduler::Answering mine(kernel_);
        return on_key(vk, down);
    });
}

Shell::~Shell() { windows_.set_key_filter(nullptr); }

HWND Shell::foreground_menu_bar() const {
    WindowManager &wm = windows_;
    HWND fg = wm.foreground();
    if (!fg) return nullptr;
    // The most recent bar wins: a window that made a second one uses that.
    for (HWND t : wm.top_level())
        if (GetWindow(t, GW_OWNER) == fg && menu_bar_state(t)) return t;
    return nullptr;
}

Shell::SoftKeys Shell::soft_keys() const {
    Scheduler::Answering mine(kernel_);
    SoftKeys out;
    HWND bar = foreground_menu_bar();
    MenuBarState *s = bar ? menu_bar_state(bar) : nullptr;
    if (!s) {
        // The controls' own full-screen windows (a spinner's list) have keys of their own.
        for (const OwnSoftKeys &labels : own_soft_keys_) {
            if (auto keys = labels(windows_.foreground())) {
                out.left = keys->first;
                out.right = keys->second;
                out.left_enabled = !out.left.empty();
                out.right_enabled = !out.right.empty();
                break;
            }
        }
        return out;
    }
    if (s->keys.size() > 0) out.left = s->keys[0].label, out.left_enabled = s->keys[0].enabled;
    if (s->keys.size() > 1) out.right = s->keys[1].label, out.right_enabled = s->keys[1].enabled;
    return out;
}

std::vector<Shell::MenuLevel> Shell::open_menu() const {
    Scheduler::Answering mine(kernel_);
    std::vector<MenuLevel> out;
    HWND bar = foreground_menu_bar();
    MenuBarState *s = bar ? menu_bar_state(bar) : nullptr;
    if (!s || !s->menu) return out;
    for (std::size_t level = 0; level < s->menu->depth(); ++level) {
        MenuLevel l;
        for (const MenuItem &item : s->menu->items(level))
            l.items.push_back(item.separator ? u"" : menu_item_text(item));
        l.selected = s->menu->selected(level);
        l.window = level < s->popups.size() ? s->popups[level] : nullptr;
        out.push_back(std::move(l));
    }
    return out;
}

bool Shell::on_key(BYTE vk, bool down) {
    if (!down) {
        auto it = held_.find(vk);
        if (it == held_.end()) return false;
        Held h = it->second;
        held_.erase(it);
        if (h.notify && IsWindow(h.notify)) PostMessageW(h.notify, WM_HOTKEY, vk, MAKELPARAM(MOD_KEYUP, vk));
        return h.taken;
    }
    held_.erase(vk);
    HWND bar = foreground_menu_bar();
    MenuBarState *s = bar ? menu_bar_state(bar) : nullptr;
    // An open menu takes the keys before any take-over: Back closes it even on a dialog
    // that took Back over.
    if (s && s->menu && !system_key(vk)) {
        navigate_menu(bar, vk);
        held_[vk] = Held{true, nullptr};
        return true;
    }
    const WORD bits = s ? s->override_bits(vk) : 0;
    Held h;
    if (bits & SHMBOF_NOTIFY) {
        h.notify = s->parent;
        PostMessageW(h.notify, WM_HOTKEY, vk, MAKELPARAM(0, vk));
        kernel_.log("hotkey", {{"vk", static_cast<int>(vk)}, {"window", reinterpret_cast<std::uintptr_t>(h.notify)}});
    }
    h.taken = (bits & SHMBOF_NODEFAULT) ? true : default_action(vk, bar);
    if (h.taken || h.notify) held_[vk] = h;
    return h.taken;
}

bool Shell::default_action(BYTE vk, HWND bar) {
    switch (vk) {
        case VK_TVOLUMEUP:
            change_volume(+1);
            return true;
        case VK_TVOLUMEDOWN:
            change_volume(-1);
            return true;
        case VK_TRECORD: {
            // The phone has no voice recorder to start: the press is only seen.
            DWORD pid = 0;
            const HWND fg = windows_.foreground();
            if (fg) GetWindowThreadProcessId(fg, &pid);
            Process *p = fg ? kernel_.find_process(pid) : nullptr;
            kernel_.log("record", {{"program", p ? p->name : std::string()}});
            return true;
        }
        case VK_TSOFT1:
        case VK_TSOFT2:
            if (!bar) return false;
            press_soft_key(bar, vk == VK_TSOFT1 ? 0 : 1);
            return true;
        default:
            return false;
    }
}

void Shell::change_volume(int delta) {
    int level = std::clamp(volume_ + delta, 0, kMaxVolume);
    if (level == volume_) return;
    volume_ = level;
    kernel_.log("volume", {{"level", volume_}});
}

void Shell::press_soft_key(HWND bar, std::size_t index) {
    MenuBarState *s = menu_bar_state(bar);
    // A bar with one button leaves the other soft key without anything to do.
    if (!s || index >= s->keys.size() || !s->keys[index].enabled) return;
    const SoftKey &key = s->keys[index];
    if (key.popup) {
        s->menu.emplace(*key.popup);
        s->menu_key = index;
    } else {
        s->commands.push_back({key.command, true});
    }
    wake_menu_bar(windows_, bar);
}

void Shell::navigate_menu(HWND bar, BYTE vk) {
    MenuBarState *s = menu_bar_state(bar);
    if (vk == VK_TSOFT1 || vk == VK_TSOFT2) {
        // A soft key closes the menu and does nothing else.
        s->menu.reset();
    } else {
        MenuNavigator::Outcome o = s->menu->key(vk);
        if (o.kind == MenuNavigator::Outcome::Nothing) return;
        if (o.kind == MenuNavigator::Outcome::Chosen) s->commands.push_back({o.command, false});
        if (o.kind != MenuNavigator::Outcome::Moved) s->menu.reset();
    }
    wake_menu_bar(windows_, bar);
}

}  // namespace phone
