// Test support: a modal dialog from a template made in memory, run by a little program
// on the phone, so that a test can drive controls with the phone's keys.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "phone/device/phone.h"

namespace phone::testing {

struct DialogItem {
    std::u16string window_class;
    DWORD style;  // WS_CHILD and WS_VISIBLE are added
    WORD id;
    short x = 0, y = 0, cx = 0, cy = 0;  // dialog units
};

// A DLGTEMPLATE with DS_SETFONT ("Nina", 10 points), WS_POPUP | WS_VISIBLE | WS_CAPTION,
// an empty title and the items in order.
std::vector<std::uint8_t> dialog_template(const std::vector<DialogItem> &items, short cx = 126, short cy = 200);

// Runs one modal dialog with the given procedure in the program "dialog-host", which
// ends with the dialog's result. The host carries the compiled resources given, if any
// (a program's strings for the procedure to load). One host at a time.
class DialogHost {
public:
    DialogHost(Phone &phone, const std::vector<DialogItem> &items, DLGPROC proc, const unsigned char *res = nullptr,
               std::size_t res_size = 0);
    ~DialogHost();
    DialogHost(const DialogHost &) = delete;
    DialogHost &operator=(const DialogHost &) = delete;

    HWND dialog() const { return dialog_; }
    HWND item(int id) const { return GetDlgItem(dialog_, id); }
    Process *process() const { return process_; }

private:
    HWND dialog_ = nullptr;
    Process *process_ = nullptr;
};

}  // namespace phone::testing
