#include "phone/device/phone.h"

#include "phone/controls/controls.h"
#include "phone/gdi/gdi.h"
#include "phone/kernel/calendar.h"
#include "phone/kernel/locale.h"
#include "phone/kernel/modules.h"
#include "phone/kernel/notifications.h"
#include "phone/kernel/persistent_state.h"
#include "phone/kernel/registry.h"
#include "phone/kernel/sound.h"
#include "phone/programs/programs.h"
#include "phone/shell/shell.h"
#include "phone/user/window_manager.h"

// LeakSanitizer: fontconfig and the drawing libraries keep process-wide caches until exit.
// These are theirs, not the phone's.
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libpango-1.0.so\n"
           "leak:libpangoft2-1.0.so\n"
           "leak:libpangocairo-1.0.so\n"
           "leak:libcairo.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libharfbuzz.so\n"
           "leak:libfreetype.so\n"
           // SDL's session-bus connection, which libdbus keeps for the process.
           "leak:libdbus-1.so\n";
}

extern "C" const char *__lsan_default_options() { return "print_suppressions=0"; }

namespace phone {

// Each service and layer is made with what it uses below it and kept in the kernel's
// parts, where its platform functions find it through the calling thread. Later ones use
// earlier ones, and process-exit hooks run in the order they were added: the registry's
// keys and the modules first; then, in one hook, a process's windows before the GDI
// objects they painted with. The shell comes after the window manager, whose keys it
// takes first.
Phone::Phone(Config config) : kernel_(std::make_unique<Kernel>(config)) {
    try {
        Kernel &k = *kernel_;
        state_ = std::make_unique<PersistentState>(k.mutable_config(), k.events(), k.faults());
        k.add_part(*state_);
        registry_ = std::make_unique<Registry>(k.scheduler(), *state_, k.events(), k.faults());
        k.add_part(*registry_);
        locale_ = std::make_unique<Locale>(k.mutable_config(), *registry_, k.events());
        k.add_part(*locale_);
        notifications_ = std::make_unique<Notifications>(k.scheduler(), *state_, k.events());
        k.add_part(*notifications_);
        sound_ = std::make_unique<Sound>();
        k.add_part(*sound_);
        modules_ = std::make_unique<Modules>(k.scheduler(), k.events(), k.faults());
        k.add_part(*modules_);
        k.fire_from(notifications_.get());
        k.on_process_start([this](const ProgramInfo &info) { return modules_->load_program_module(info); });
        k.on_idle([this] { state_->commit(); });
        gdi_ = std::make_unique<Gdi>(*kernel_);
        kernel_->add_part(*gdi_);
        windows_ = std::make_unique<WindowManager>(*kernel_, *gdi_);
        kernel_->add_part(*windows_);
        kernel_->on_process_exit([this](Process &p) {
            windows_->release_process(p);
            gdi_->release_process(p.pid);
        });
        shell_ = std::make_unique<Shell>(*kernel_, *windows_);
        kernel_->add_part(*shell_);
        shell_->add_own_soft_keys([](HWND top) -> std::optional<std::pair<std::u16string, std::u16string>> {
            if (auto keys = control_soft_keys(top)) return std::pair{keys->left, keys->right};
            return std::nullopt;
        });
        register_controls(*windows_, kernel_->modules(),
                          [k = kernel_.get()](std::string_view fault) { return k->faulted(fault); });
        for (const PhoneProgram &p : phone_programs())
            kernel_->add_program({p.name, nullptr, p.res, p.res_size, p.name});
        // A phone that boots before the time it last knew had its clock set back (a run on
        // virtual time went ahead of the real one): as on the device, the Clock reschedules
        // from the new time, with clocknot started as the editor's Done starts it. Nobody
        // listens to the log yet: it keeps this for the first who does.
        kernel_->hold_log(true);
        if (const auto &last = kernel_->notifications().last_known_time()) {
            const std::int64_t last_minute =
                epoch_ms_from_civil(last->wYear, last->wMonth, last->wDay, last->wHour, last->wMinute);
            if (kernel_->local_epoch_ms() < last_minute) {
                SYSTEMTIME now{};
                kernel_->local_time(now);
                kernel_->log("clock-set-back", {{"last", format_date_time(*last, DateTimeText::Seconds)},
                                                {"time", format_date_time(now, DateTimeText::Seconds)}});
                kernel_->start("clocknot", u"");
            }
        }
        kernel_->hold_log(false);
        // A phone left at its home screen turns its screen off and sleeps until something is due.
        kernel_->set_sleep_check([this] {
            Window *front = windows_->get(windows_->foreground());
            Process *program = front ? kernel_->find_process(front->pid) : nullptr;
            return program && program->name == "home";
        });
    } catch (...) {
        tear_down();
        throw;
    }
}

Phone::~Phone() { tear_down(); }

// One order for a failed boot and for the end alike. The processes end first, while
// everything their exit hooks release still exists, and the scheduler lets go of the
// services. Then the shell, which unhooks itself from the window manager; then the
// windows, which refer to GDI objects by handle (a class's brush, a DC on a window's
// surface), before the GDI; then the services in the reverse of their making, and the
// kernel last.
void Phone::tear_down() {
    kernel_->shut_down();
    kernel_->on_idle(nullptr);
    kernel_->on_process_start(nullptr);
    kernel_->fire_from(nullptr);
    auto take_down = [this](auto &part) {
        if (part) kernel_->remove_part(*part);
        part.reset();
    };
    take_down(shell_);
    take_down(windows_);
    take_down(gdi_);
    take_down(modules_);
    take_down(sound_);
    take_down(notifications_);
    take_down(locale_);
    take_down(registry_);
    take_down(state_);
    kernel_.reset();
}

Process *Phone::launch(std::string_view program, std::u16string cmdline) {
    Process *p = kernel_->start(program, std::move(cmdline));
    run();
    return p;
}

void Phone::run() {
    if (!kernel_->run_until_idle()) throw NotIdle(kernel_->last_failure());
}

void Phone::advance(std::uint64_t ms) {
    if (!kernel_->advance(ms)) throw NotIdle(kernel_->last_failure());
}

void Phone::press(BYTE vk) {
    windows_->key_event(vk, true);
    run();
    windows_->key_event(vk, false);
    run();
}

void Phone::press(std::initializer_list<BYTE> vks) {
    for (BYTE vk : vks) press(vk);
}

void Phone::type(std::u16string_view text) {
    for (char16_t c : text) {
        windows_->char_event(c);
        run();
    }
}

HWND Phone::find_window(std::u16string_view cls, std::optional<std::u16string_view> title) const {
    for (HWND h : windows_->top_level()) {
        Window *w = windows_->get(h);
        if (!w->cls || !same_class_name(w->cls->name, cls)) continue;
        if (title && w->text != *title) continue;
        return h;
    }
    return nullptr;
}

std::vector<HWND> Phone::top_level() const { return windows_->top_level(); }

std::u16string Phone::text_of(HWND h) const {
    Window *w = windows_->get(h);
    return w ? w->text : std::u16string();
}

std::u16string Phone::class_of(HWND h) const {
    Window *w = windows_->get(h);
    return w && w->cls ? w->cls->name : std::u16string();
}

HWND Phone::foreground() const { return windows_->foreground(); }

HWND Phone::focus() const {
    Window *fg = windows_->get(foreground());
    return fg ? windows_->focus_of(fg->thread) : nullptr;
}

Window *Phone::window(HWND h) const { return windows_->get(h); }

Process *Phone::process(std::string_view program) const {
    Process *found = nullptr;
    for (Process *p : kernel_->processes())
        if (p->name == program) found = p;
    return found;
}

std::optional<int> Phone::exit_code(const Process *p) const {
    if (!p || p->running) return std::nullopt;
    return p->exit_code;
}

std::size_t Phone::gdi_objects(DWORD pid) const { return gdi_->object_count(pid); }

std::size_t Phone::windows_of(DWORD pid) const {
    std::size_t n = 0;
    std::function<void(HWND)> count = [&](HWND h) {
        Window *w = windows_->get(h);
        if (!w) return;
        if (w->pid == pid) ++n;
        for (HWND c : w->children) count(c);
    };
    for (HWND h : top_level()) count(h);
    return n;
}

}  // namespace phone
