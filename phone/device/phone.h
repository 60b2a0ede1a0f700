// phone::Phone: boots a phone from a config, launches programs, delivers keys, runs to
// idle and lets a test or a front end look at everything.
//
// It is the phone's composition: it builds the kernel (the scheduler, with the config,
// faults and event log) and beside it the persistent state, registry, locale,
// notifications, sound and modules, then above them the GDI, the window manager and the
// shell, each made with what it uses and kept as the kernel's part for the platform
// functions; it registers the controls' classes and the phone's own programs, and takes it
// all down again in one order. A phone binds the thread it is made on until it ends
// (phone/kernel/scheduler.h).
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "phone/kernel/config.h"
#include "phone/kernel/kernel.h"
#include "phone/kernel/not_idle.h"

namespace phone {

struct Window;
class PersistentState;
class Registry;
class Locale;
class Notifications;
class Sound;
class Modules;
class WindowManager;
class Gdi;
class Shell;

class Phone {
public:
    explicit Phone(Config config = {});
    ~Phone();
    Phone(const Phone &) = delete;
    Phone &operator=(const Phone &) = delete;

    Kernel &kernel() { return *kernel_; }
    // The layers above the kernel, for the device's own parts (the screen, the window dump).
    WindowManager &windows() { return *windows_; }
    Gdi &gdi() { return *gdi_; }
    Shell &shell() { return *shell_; }
    const Config &config() const { return kernel_->config(); }
    void add_program(ProgramInfo info) { kernel_->add_program(std::move(info)); }

    // Starts a program and runs the phone until idle.
    Process *launch(std::string_view program, std::u16string cmdline = u"");
    // Runs until idle; a run over the step budget throws NotIdle with the kernel's
    // message (a test should fail, not hang). advance and the key presses do the same.
    void run();
    void advance(std::uint64_t ms);

    // One press and release of a key, then a run to idle.
    void press(BYTE vk);
    void press(std::initializer_list<BYTE> vks);
    // Characters typed into the focused control.
    void type(std::u16string_view text);

    // ---- looking
    HWND find_window(std::u16string_view cls, std::optional<std::u16string_view> title = std::nullopt) const;
    std::vector<HWND> top_level() const;
    std::u16string text_of(HWND h) const;
    std::u16string class_of(HWND h) const;
    HWND foreground() const;
    HWND focus() const;  // the focus of the foreground window's thread
    Window *window(HWND h) const;
    Process *process(std::string_view program) const;  // the most recent start of it
    std::optional<int> exit_code(const Process *p) const;
    std::size_t gdi_objects(DWORD pid) const;
    std::size_t windows_of(DWORD pid) const;

private:
    void tear_down();

    std::unique_ptr<Kernel> kernel_;
    std::unique_ptr<PersistentState> state_;
    std::unique_ptr<Registry> registry_;
    std::unique_ptr<Locale> locale_;
    std::unique_ptr<Notifications> notifications_;
    std::unique_ptr<Sound> sound_;
    std::unique_ptr<Modules> modules_;
    std::unique_ptr<WindowManager> windows_;
    std::unique_ptr<Gdi> gdi_;
    std::unique_ptr<Shell> shell_;
};

}  // namespace phone
