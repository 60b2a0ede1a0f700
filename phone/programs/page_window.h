// The one screen of the phone's mail composer and web browser: a window in front with a
// title and a few lines of text, closed by Back or a close request.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace phone {

struct Page {
    std::u16string window_class;  // registered by the program, one per program
    std::u16string title;
    std::vector<std::u16string> lines;  // one static each, top to bottom
};

// Shows the page and runs its message loop until the window is gone; the program's exit
// code (0).
int run_page(HINSTANCE instance, const Page &page);

}  // namespace phone
