// The Windows Mobile shell: full-screen dialogs, menu bars and their soft keys, hardware
// key take-overs, the phone's volume.
//
// Every key passes the shell first. The soft keys belong to the foreground window's menu
// bar; a key its bar took over (SHCMBM_OVERRIDEKEY) arrives at the bar's parent as
// WM_HOTKEY, on press and on release (MOD_KEYUP), and loses its default with
// SHMBOF_NODEFAULT. The defaults: Volume Up and Down change the phone's volume, Record
// starts nothing (the phone has no recorder) but is logged, and while a soft-key menu is
// open it takes the keys. Everything else, Back included, goes on to the focused window,
// where a dialog makes Back its IDCANCEL.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace phone {

class Kernel;
class WindowManager;

class Shell {
public:
    Shell(Kernel &kernel, WindowManager &windows);
    // The calling thread's phone's shell, for the platform's calls.
    static Shell &of_calling_thread();
    ~Shell();
    Shell(const Shell &) = delete;
    Shell &operator=(const Shell &) = delete;

    // What the soft-key bar shows for the foreground window: the labels of its menu
    // bar's two buttons (empty when it has none).
    struct SoftKeys {
        std::u16string left, right;
        bool left_enabled = false, right_enabled = false;
    };
    SoftKeys soft_keys() const;
    // Labels for a top-level window without a menu bar that has soft keys of its own (a
    // control's full-screen list); the phone's boot adds the controls' answer.
    using OwnSoftKeys = std::function<std::optional<std::pair<std::u16string, std::u16string>>(HWND top)>;
    void add_own_soft_keys(OwnSoftKeys labels) { own_soft_keys_.push_back(std::move(labels)); }
    // The phone's ringer volume, 0..10; Volume Up and Down change it when no program
    // has taken those keys over.
    int volume() const { return volume_; }
    static constexpr int kMaxVolume = 10;

    // MessageBoxW: the Smartphone's full-screen box, modal to `owner`; 0 when it cannot
    // be shown (a button set the phone does not have, a box it cannot make).
    int message_box(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
    // One of the shell's words (shell_resources.h) in the phone's language as it is now.
    std::u16string word(UINT id) const;

    // The foreground window's menu bar, or null.
    HWND foreground_menu_bar() const;

    // The soft-key menu open on the foreground window's menu bar, for a look at it.
    struct MenuLevel {
        std::vector<std::u16string> items;  // as the menu shows them; "" for a separator
        int selected = -1;
        HWND window = nullptr;
    };
    std::vector<MenuLevel> open_menu() const;

private:
    bool on_key(BYTE vk, bool down);
    bool default_action(BYTE vk, HWND bar);
    void press_soft_key(HWND bar, std::size_t index);
    void navigate_menu(HWND bar, BYTE vk);
    void change_volume(int delta);

    Kernel &kernel_;
    WindowManager &windows_;
    int volume_ = 5;
    // Keys whose press the shell handled, so that their release goes the same way.
    struct Held {
        bool taken = false;
        HWND notify = nullptr;  // gets WM_HOTKEY with MOD_KEYUP on release
    };
    std::map<BYTE, Held> held_;
    std::vector<OwnSoftKeys> own_soft_keys_;
};

}  // namespace phone
