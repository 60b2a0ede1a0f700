// An open soft-key menu, apart from its windows: which sub-menus are open, which item is
// selected in each, and what a key does to it. Items are numbered 1 to 9 (separators
// take no number), Up and Down move, the action key or Right opens a sub-menu, Left or
// Back closes one, Back on the first level closes the menu, and a digit picks its item.
#pragma once

#include <windows.h>

#include <vector>

#include "phone/kernel/resource_formats.h"

namespace phone {

class MenuNavigator {
public:
    // Opens the popup's items; the first item that is not a separator is selected.
    explicit MenuNavigator(MenuItem popup);

    struct Outcome {
        enum Kind { Nothing, Moved, Closed, Chosen } kind = Nothing;
        UINT command = 0;  // for Chosen
    };
    Outcome key(BYTE vk);

    std::size_t depth() const { return selected_.size(); }
    // The items of level 0 (the popup's) .. depth() - 1.
    const std::vector<MenuItem> &items(std::size_t level) const;
    // The selected item of a level, or -1 when it has nothing to select.
    int selected(std::size_t level) const { return selected_[level]; }

    // The number an item shows: 1 to 9 in order, separators skipped; 0 for none.
    static int number_of(const std::vector<MenuItem> &items, std::size_t index);
    static bool grayed(const MenuItem &item);

private:
    Outcome open_or_choose(bool choose_commands);
    int step(const std::vector<MenuItem> &items, int from, int direction) const;

    MenuItem root_;
    std::vector<int> selected_;  // one a level
};

}  // namespace phone
