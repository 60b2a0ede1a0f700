// The window dump: every top-level window and its children in z-order with what a test or
// a user needs to see of them, as C++ values and as JSON (a script's dump:FILE.json).
#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace phone {

class Phone;

struct ListItemInfo {
    std::string text;
    bool selected = false;
};

struct TimePickerInfo {
    enum class Status { Valid, None, Error };  // DTM_GETSYSTEMTIME's GDT_VALID, GDT_NONE, GDT_ERROR
    Status status = Status::Error;
    SYSTEMTIME time{};  // meaningful when valid
    // The format string DTM_SETFORMATW gave it; none while it shows its style's default.
    std::optional<std::string> format;
};

struct WindowInfo {
    HWND handle = nullptr;
    std::string window_class;
    int id = 0;
    DWORD style = 0;
    DWORD exstyle = 0;
    RECT rect{};  // screen coordinates
    // Its window text; for a time picker and the phone's spinner (an expandable up-down)
    // the line the control shows.
    std::string text;
    bool visible = false;  // the window and all its ancestors are visible
    bool enabled = false;
    HWND owner = nullptr;
    std::string program;  // the program of the process that made it
    DWORD pid = 0;
    bool focused = false;     // it has the focus of the foreground window's thread
    bool foreground = false;  // it is the window in front
    // Filled for the controls that have them.
    std::optional<std::vector<ListItemInfo>> items;  // list boxes
    std::optional<int> current;                      // list boxes: LB_GETCURSEL, -1 for none
    std::optional<int> check;                        // check boxes and radio buttons: BM_GETCHECK
    std::optional<TimePickerInfo> picker;            // date and time pickers
    std::vector<WindowInfo> children;                // z-order, top first
};

struct WindowDump {
    int screen_width = 0, screen_height = 0;
    std::uint64_t t = 0;      // the phone's clock, ms since boot
    SYSTEMTIME local_time{};  // the phone's local time
    HWND foreground = nullptr;
    HWND focus = nullptr;
    std::vector<WindowInfo> windows;  // top-level, front first

    // The window with that handle anywhere in the tree, or null.
    const WindowInfo *find(HWND h) const;
    // The first window of that class (case does not matter), depth first in z-order.
    const WindowInfo *find_class(std::string_view window_class) const;
};

// Looks at every window. Runs on the driver with the phone idle: list boxes, buttons and
// pickers are asked with their own messages (LB_GETCOUNT, LB_GETTEXT, LB_GETSEL,
// LB_GETCURSEL, BM_GETCHECK, DTM_GETSYSTEMTIME, WM_GETTEXT), which their threads answer.
WindowDump dump_windows(Phone &phone);

std::string to_json(const WindowDump &dump);

// Writes the dump as JSON through a temporary file. False, with the reason naming the
// file in error, when it cannot be written.
bool write_window_dump(Phone &phone, const std::filesystem::path &file, std::string &error);

}  // namespace phone
