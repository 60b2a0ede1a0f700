#include "phone/shell/menu_navigator.h"

#include <tpcshell.h>

namespace phone {

MenuNavigator::MenuNavigator(MenuItem popup) : root_(std::move(popup)) {
    selected_.push_back(step(root_.children, -1, 1));
}

const std::vector<MenuItem> &MenuNavigator::items(std::size_t level) const {
    const std::vector<MenuItem> *list = &root_.children;
    for (std::size_t i = 0; i < level; ++i) list = &(*list)[static_cast<std::size_t>(selected_[i])].children;
    return *list;
}

int MenuNavigator::number_of(const std::vector<MenuItem> &items, std::size_t index) {
    if (index >= items.size() || items[index].separator) return 0;
    int n = 0;
    for (std::size_t i = 0; i <= index; ++i)
        if (!items[i].separator) ++n;
    return n <= 9 ? n : 0;
}

bool MenuNavigator::grayed(const MenuItem &item) { return (item.flags & (MF_GRAYED | MF_DISABLED)) != 0; }

int MenuNavigator::step(const std::vector<MenuItem> &items, int from, int direction) const {
    // Up and Down wrap around, over separators.
    const int n = static_cast<int>(items.size());
    for (int k = 1; k <= n; ++k) {
        int i = ((from + direction * k) % n + n) % n;
        if (!items[static_cast<std::size_t>(i)].separator) return i;
    }
    return -1;
}

MenuNavigator::Outcome MenuNavigator::open_or_choose(bool choose_commands) {
    const std::size_t level = depth() - 1;
    const int sel = selected_[level];
    if (sel < 0) return {};
    const MenuItem &item = items(level)[static_cast<std::size_t>(sel)];
    if (grayed(item)) return {};
    if (item.popup) {
        selected_.push_back(step(item.children, -1, 1));
        return {Outcome::Moved};
    }
    if (!choose_commands) return {};
    return {Outcome::Chosen, item.id};
}

MenuNavigator::Outcome MenuNavigator::key(BYTE vk) {
    const std::size_t level = depth() - 1;
    const std::vector<MenuItem> &list = items(level);
    switch (vk) {
        case VK_UP:
        case VK_DOWN: {
            int next = step(list, selected_[level], vk == VK_DOWN ? 1 : -1);
            if (next == selected_[level]) return {};
            selected_[level] = next;
            return {Outcome::Moved};
        }
        case VK_TACTION:
            return open_or_choose(true);
        case VK_RIGHT:
            return open_or_choose(false);
        case VK_LEFT:
            if (depth() == 1) return {};
            selected_.pop_back();
            return {Outcome::Moved};
        case VK_TBACK:
            if (depth() == 1) return {Outcome::Closed};
            selected_.pop_back();
            return {Outcome::Moved};
        default:
            break;
    }
    if (vk >= '1' && vk <= '9') {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (number_of(list, i) == vk - '0') {
                selected_[level] = static_cast<int>(i);
                Outcome o = open_or_choose(true);
                // A grayed item is selected but does nothing.
                return o.kind == Outcome::Nothing ? Outcome{Outcome::Moved} : o;
            }
    }
    return {};
}

}  // namespace phone
