#include "phone/testing/menu_cover.h"

#include <windows.h>

#include "phone/kernel/utf.h"
#include "phone/shell/menu_bar.h"

namespace phone::testing {

std::vector<std::string> partly_covered_items(const Shell &shell) {
    std::vector<std::string> out;
    const std::vector<Shell::MenuLevel> menu = shell.open_menu();
    for (std::size_t below = 0; below < menu.size(); ++below) {
        const std::vector<RECT> items = popup_item_rects(menu[below].window);
        for (std::size_t above = below + 1; above < menu.size(); ++above) {
            RECT cover{};
            GetWindowRect(menu[above].window, &cover);
            for (std::size_t i = 0; i < items.size(); ++i) {
                RECT common{};
                if (IntersectRect(&common, &items[i], &cover) && !EqualRect(&common, &items[i]))
                    out.push_back("level " + std::to_string(below) + " item " + std::to_string(i) + " (" +
                                  to_utf8(i < menu[below].items.size() ? menu[below].items[i] : u"") + ")");
            }
        }
    }
    return out;
}

}  // namespace phone::testing
