#include "phone/device/front_end.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>

#include "phone/device/event_log.h"
#include "phone/device/phone.h"
#include "phone/device/screen.h"
#include "phone/device/script.h"
#include "phone/device/script_player.h"
#include "phone/device/sdl_window.h"
#include "phone/device/window_dump.h"
#include "phone/device/fault_list.h"
#include "phone/kernel/locale_data.h"
#include "phone/kernel/persistent_state.h"

namespace phone {

namespace {

constexpr std::string_view kName = "velun-alarms";
constexpr int kMinDpi = 48;  // as --dpi takes it

namespace fs = std::filesystem;

// Whether two paths name one file: the same file when both exist (through links too), or
// the same place when one is still to be made.
bool same_file(const fs::path &a, const fs::path &b) {
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec);
    // A link to a file still to be made names the place it would be made.
    auto place = [&ec](fs::path p) {
        for (int hops = 0; hops < 40 && fs::is_symlink(p, ec); ++hops) {
            const fs::path target = fs::read_symlink(p, ec);
            p = target.is_absolute() ? target : p.parent_path() / target;
        }
        return fs::weakly_canonical(fs::absolute(p, ec), ec);
    };
    const fs::path pa = place(a), pb = place(b);
    return !pa.empty() && pa == pb;
}

class FrontEnd {
public:
    FrontEnd(const FrontEndProgram &program, const HostEnvironment &host, std::ostream &out, std::ostream &err)
        : program_(program), host_(host), out_(out), err_(err) {}

    int run(std::span<const std::string> args) {
        CommandLineResult parsed = parse_command_line(args, host_);
        if (!parsed.command_line) return fail(parsed.error, kExitUsage);
        cl_ = std::move(*parsed.command_line);
        if (cl_.help) {
            out_ << usage();
            return 0;
        }
        if (cl_.version) {
            out_ << kName << " " << program_.version << "\n";
            return 0;
        }
        // Everything that can be wrong with the words is found before the phone boots.
        if (!cl_.keys_file.empty()) {
            if (int code = read_keys_file()) return code;
        }
        if (cl_.keys) {
            ScriptResult script = parse_script(*cl_.keys);
            if (script.error) return fail(script_name() + ": " + script.error->message(), kExitUsage);
            words_ = std::move(script.words);
        }
        if (int code = check_outputs()) return code;
        if (int code = choose_locale()) return code;
        if (!cl_.time_given) take_host_time();
        aim_faults();

        bool window = cl_.wants_window(host_.has_display());
        std::string no_window;
        if (!host_.has_display()) no_window = "there is no display ($DISPLAY and $WAYLAND_DISPLAY are not set)";
        if (window && !SdlWindow::start_video(no_window, host_.sdl_video_driver)) {
            no_window = "no window can open (" + no_window + ")";
            window = false;
        }
        if (!window && !cl_.has_script() && !cl_.headless && cl_.screenshot.empty()) {
            // A bad import is wrong with or without a window: it is told first.
            if (int code = check_imports()) return code;
            // Someone who expected a window: nothing useful can run, so say what can.
            err_ << kName << ": " << no_window << ".\n"
                 << "Without a window the phone plays a key script on its own clock, for example:\n"
                 << "  " << kName << " --memory --keys 'down down shot:alarms.png soft2 4' --screenshot last.png\n"
                 << "(a phone in memory: the two Down presses reach the first alarm's time, and Menu > 4\n"
                 << "cancels the editor, which then ends), or, to look at it and close it:\n"
                 << "  " << kName << " --memory --keys 'shot:alarms.png close:\"" << program_.window_class << "\"'\n"
                 << "See " << kName << " --help for the script's words.\n";
            return kExitUsage;
        }
        cl_.config.virtual_time = !window;

        if (!cl_.log.empty()) {
            std::string error;
            log_ = LogFile::open(cl_.log, error);
            if (!log_) return fail(error, kExitUsage);
        }
        try {
            phone_ = std::make_unique<Phone>(cl_.config);
        } catch (const BootError &e) {
            return fail(e.what(), e.exit_code);
        } catch (const std::exception &e) {
            return fail(std::string("the phone cannot boot: ") + e.what(), 1);
        }
        if (log_) phone_->kernel().set_log_sink(LogFile::sink(log_));
        phone_->add_program(program_.program);
        if (int code = check_faults()) return code;
        screen_ = std::make_unique<Screen>(*phone_);

        ScriptPlayer player(*phone_, *screen_, err_);
        if (auto bad = player.check(words_)) return fail(script_name() + ": " + bad->message(), kExitUsage);

        int code = 0;
        try {
            code = window ? run_window() : run_headless(player);
        } catch (const NotIdle &e) {
            // A program is stuck in a loop.
            err_ << kName << ": " << e.what() << "\n";
            finish_screenshot();
            power_off("stuck");
            code = kExitStillRunning;
        } catch (const std::exception &e) {
            // Not the phone's programs but the front end itself (a file system error).
            return fail(e.what(), 1);
        }
        if (player.unwritten() > 0) unwritten_ = true;
        return outcome(code);
    }

private:
    int fail(const std::string &message, int code) {
        err_ << kName << ": " << message << "\n";
        return code;
    }

    std::string script_name() const {
        if (cl_.keys_file.empty()) return "--keys";
        return "--keys-file " + (cl_.keys_file == "-" ? std::string("(standard input)") : cl_.keys_file.string());
    }

    // --keys-file: the script's text, from the file or standard input.
    int read_keys_file() {
        std::ostringstream text;
        if (cl_.keys_file == "-") {
            text << std::cin.rdbuf();
            if (std::cin.bad()) return fail("--keys-file: cannot read standard input", kExitUsage);
        } else {
            std::error_code ec;
            if (fs::is_directory(cl_.keys_file, ec))
                return fail("--keys-file: " + cl_.keys_file.string() + " is a directory, not a file", kExitUsage);
            std::ifstream in(cl_.keys_file, std::ios::binary);
            if (!in)
                return fail("--keys-file: cannot read " + cl_.keys_file.string() + ": " + std::strerror(errno),
                            kExitUsage);
            text << in.rdbuf();
            if (in.bad())
                return fail("--keys-file: cannot read " + cl_.keys_file.string() + ": " + std::strerror(errno),
                            kExitUsage);
        }
        cl_.keys = std::move(text).str();
        // An editor may begin a UTF-8 file with a byte-order mark, which is no part of a word.
        if (cl_.keys->starts_with("\xEF\xBB\xBF")) cl_.keys->erase(0, 3);
        return 0;
    }

    // An output (--log, --screenshot) that is one of the phone's data files or an import
    // would destroy what the phone is about to read: refused before anything is touched.
    int check_outputs() {
        struct Input {
            fs::path file;
            std::string what;
        };
        std::vector<Input> inputs;
        if (!cl_.config.memory && !cl_.config.data_dir.empty()) {
            // Every file the phone keeps in its data folder, the half-done commit's too.
            for (std::string_view name : {PersistentState::registry_file, PersistentState::notifications_file}) {
                inputs.push_back({cl_.config.data_dir / name, "the phone's data file"});
                inputs.push_back({cl_.config.data_dir / (std::string(name) + ".new"), "the phone's data file"});
            }
            for (const char *name : {"commit", "phone.lock"})
                inputs.push_back({cl_.config.data_dir / name, "the phone's data file"});
        }
        for (const fs::path &import : cl_.config.imports) inputs.push_back({import, "the import"});
        struct Output {
            const fs::path &file;
            const char *option;
        };
        for (const Output &out : {Output{cl_.log, "--log"}, Output{cl_.screenshot, "--screenshot"}}) {
            if (out.file.empty()) continue;
            for (const Input &in : inputs)
                if (same_file(out.file, in.file))
                    return fail(std::string(out.option) + ": " + out.file.string() + " is " + in.what +
                                    (out.file == in.file ? std::string() : " " + in.file.string()) +
                                    ", which it would overwrite; nothing was touched",
                                kExitUsage);
        }
        if (!cl_.log.empty() && !cl_.screenshot.empty() && same_file(cl_.log, cl_.screenshot))
            return fail("--log and --screenshot name the same file " + cl_.log.string() + "; nothing was touched",
                        kExitUsage);
        return 0;
    }

    int choose_locale() {
        std::string &locale = cl_.config.locale;
        if (LocaleData::known(locale)) return 0;
        if (cl_.locale_given) return fail("--locale: the phone does not know the locale " + locale, kExitUsage);
        // The host's locale may be one ICU has no data for; its language may still do.
        std::string language = locale.substr(0, locale.find('_'));
        locale = LocaleData::known(language) ? language : "en_US";
        return 0;
    }

    void take_host_time() {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        if (!localtime_r(&now, &local)) return;
        Config &c = cl_.config;
        c.year = local.tm_year + 1900;
        c.month = local.tm_mon + 1;
        c.day = local.tm_mday;
        c.hour = local.tm_hour;
        c.minute = local.tm_min;
    }

    // A fault of a call given without @PROGRAM is meant for the program's failure paths:
    // it strikes the program's own process, not the home screen's beneath it.
    void aim_faults() {
        std::set<std::string> aimed;
        for (const std::string &fault : cl_.config.faults) {
            const faults::Fault *f = faults::find(fault);
            if (f && f->per_program && fault.find(faults::kProgramMark) == std::string::npos)
                aimed.insert(faults::in(fault, program_.program.name));
            else
                aimed.insert(fault);
        }
        cl_.config.faults = std::move(aimed);
    }

    // Each start:PROGRAM and NAME@PROGRAM fault names a program of the phone's table.
    int check_faults() {
        Kernel &kernel = phone_->kernel();
        const std::set<std::string> given = cl_.config.faults;
        for (const std::string &fault : given) {
            std::string program;
            if (fault.starts_with(faults::kStart)) {
                program = fault.substr(faults::kStart.size());
            } else if (fault.find(faults::kProgramMark) != std::string::npos) {
                const faults::Named named = faults::split(fault);
                const ProgramInfo *info = kernel.find_program(named.program);
                if (!info)
                    return fail("--fault: the phone has no program \"" + std::string(named.program) + "\"", kExitUsage);
                // As the phone names it: "Home.exe" is "home".
                kernel.set_fault(fault, false);
                kernel.set_fault(faults::in(named.fault, info->name), true);
                continue;
            } else {
                continue;
            }
            if (!kernel.find_program(program))
                return fail("--fault: the phone has no program \"" + program + "\"", kExitUsage);
        }
        return 0;
    }

    // The imports, read and parsed as a boot reads them, by a phone that keeps nothing.
    int check_imports() {
        if (cl_.config.imports.empty()) return 0;
        Config dry = cl_.config;
        dry.memory = true;
        dry.data_dir.clear();
        try {
            Phone check(dry);
        } catch (const BootError &e) {
            return fail(e.what(), e.exit_code);
        }
        return 0;
    }

    Process *start_program() {
        // The home screen first, so that it lies beneath everything.
        phone_->kernel().start("home", u"");
        Process *p = phone_->kernel().start(program_.program.name, u"");
        if (!p) err_ << kName << ": " << program_.title << " could not start\n";
        return p;
    }

    // How far right the controls of the window in front reach, in screen pixels.
    static int controls_right(Phone &phone) {
        const WindowDump dump = dump_windows(phone);
        int right = 0;
        for (const WindowInfo &w : dump.windows)
            if (w.handle == dump.foreground)
                for (const WindowInfo &child : w.children)
                    if (child.visible) right = std::max<int>(right, child.rect.right);
        return right;
    }

    // Whether the program's first screen, laid out at that dpi on a phone that keeps
    // nothing, has its controls within the screen's width.
    bool controls_fit_at(int dpi) {
        Config dry = cl_.config;
        dry.memory = true;
        dry.data_dir.clear();
        dry.virtual_time = true;
        dry.dpi = dpi;
        dry.faults.clear();  // the screen as it is when nothing fails
        try {
            Phone check(dry);
            check.add_program(program_.program);
            check.kernel().start(program_.program.name, u"");
            check.run();
            const bool fits = controls_right(check) <= dry.screen_width;
            check.kernel().power_off();
            return fits;
        } catch (const std::exception &) {
            return false;
        }
    }

    // The program's first screen must show its title bar and soft keys whole at the
    // screen's size and dpi, and its controls within the screen's width (dialog units
    // grow with the dpi); where they cannot, the options are refused.
    bool bars_fit() {
        std::vector<std::string> unfit = screen_->unfit_bars();
        const Config &c = cl_.config;
        const int right = controls_right(*phone_);
        const bool controls_unfit = right > c.screen_width;
        if (controls_unfit)
            unfit.push_back("the controls of " + std::string(program_.title) + "'s first screen (to " +
                            std::to_string(right) + " pixels of " + std::to_string(c.screen_width) + ")");
        if (unfit.empty()) return true;
        std::string what;
        for (const std::string &u : unfit) what += (what.empty() ? "" : ", ") + u;
        std::string message = "--dpi " + std::to_string(c.dpi) + " is too high for --screen " +
                              std::to_string(c.screen_width) + "x" + std::to_string(c.screen_height) + ": " + what +
                              " would not fit";
        int dpi = screen_->largest_fitting_dpi(kMinDpi);
        if (dpi && controls_unfit) {
            // The controls' width grows with the dpi: the largest that fits, by halves.
            int low = kMinDpi, high = dpi == c.dpi ? dpi - 1 : dpi;
            dpi = 0;
            while (low <= high) {
                const int middle = low + (high - low) / 2;
                if (controls_fit_at(middle))
                    dpi = middle, low = middle + 1;
                else
                    high = middle - 1;
            }
        }
        if (dpi) message += " (at that width, at most --dpi " + std::to_string(dpi) + ")";
        err_ << kName << ": " << message << "\n";
        power_off("screen");
        return false;
    }

    // A save that fails is told once, when it starts failing, and again only after a save
    // has succeeded in between; the window shows it for as long as it lasts.
    void watch_saves(SdlWindow *window = nullptr) {
        const std::string &failure = phone_->kernel().state().failure();
        const bool failing = !failure.empty();
        if (failing && !saves_failing_)
            err_ << kName << ": " << failure
                 << "; the phone's changes are not being saved (they stay in memory and each save tries again)\n";
        else if (!failing && saves_failing_)
            err_ << kName << ": the phone's changes are saved again\n";
        saves_failing_ = failing;
        if (window) window->show_unsaved(failing);
    }

    void finish_screenshot() {
        if (cl_.screenshot.empty() || !screen_) return;
        std::string error;
        if (screen_->write_png(cl_.screenshot, error)) return;
        err_ << kName << ": " << error << "\n";
        unwritten_ = true;
    }

    void power_off(std::string_view reason) {
        phone_->kernel().log("power-off", {{"reason", std::string(reason)}});
        phone_->kernel().power_off();
    }

    // The exit code of a run that ended with code: an output asked for and not written
    // makes it kExitUnwritten, unless the editor was still running anyway.
    int outcome(int code) {
        if (log_ && !log_->error().empty()) {
            err_ << kName << ": " << log_->error() << "\n";
            unwritten_ = true;
        }
        // Nothing tries again after the end: what the last save could not write is lost.
        if (phone_->kernel().state().pending()) {
            err_ << kName << ": the phone's changes since its last save could not be saved and are lost\n";
            unwritten_ = true;
        }
        return unwritten_ && code != kExitStillRunning && code != kExitUsage ? kExitUnwritten : code;
    }

    // The program's exit code, or kExitStillRunning (after a power off) when it runs on.
    int program_result(Process &p) {
        if (p.running) {
            err_ << kName << ": " << program_.title << " still runs after the script; powering the phone off\n";
            power_off("script");
            return kExitStillRunning;
        }
        return p.exit_code.value_or(1);
    }

    int run_headless(ScriptPlayer &player) {
        Process *p = start_program();
        if (!p) return 1;
        phone_->run();
        watch_saves();
        if (!bars_fit()) return kExitUsage;
        for (const ScriptWord &word : words_) {
            player.play(word);
            watch_saves();
        }
        phone_->run();
        watch_saves();
        finish_screenshot();
        int code = program_result(*p);
        // The home screen and a ringing alarm never count as still running.
        phone_->kernel().power_off();
        return code;
    }

    int run_window() {
        std::string error;
        Process *p = start_program();
        if (!p) return 1;
        phone_->run();
        if (!bars_fit()) return kExitUsage;
        std::string note;
        std::unique_ptr<SdlWindow> window =
            SdlWindow::open(*phone_, *screen_, cl_.zoom, error, host_locale(host_), &note);
        if (!window) {
            power_off("no-window");
            // The window these options ask for cannot be made.
            return fail(error, kExitUsage);
        }
        if (!note.empty()) err_ << kName << ": " << note << "\n";
        phone_->kernel().log("window",
                             {{"width", window->width()}, {"height", window->height()}, {"zoom", window->zoom()}});
        // When the editor ends the phone stays on at the home screen, which can start it again.
        watch_saves(window.get());
        while (window->frame(SdlWindow::kFrameMs)) {
            watch_saves(window.get());
            if (std::string notice = window->take_notice(); !notice.empty()) err_ << kName << ": " << notice << "\n";
        }
        if (window->display_lost()) err_ << kName << ": the display went away; switching the phone off\n";
        finish_screenshot();
        window.reset();
        // Closing the window is switching the phone off: programs are asked to close first.
        power_off("window");
        p = phone_->process(program_.program.name);  // the last start of the editor
        if (p->exit_code == -1) {
            err_ << kName << ": " << program_.title << " did not end when the phone was switched off\n";
            return kExitStillRunning;
        }
        return p->exit_code.value_or(1);
    }

    const FrontEndProgram &program_;
    const HostEnvironment &host_;
    std::ostream &out_;
    std::ostream &err_;
    CommandLine cl_;
    std::vector<ScriptWord> words_;
    std::shared_ptr<LogFile> log_;
    std::unique_ptr<Phone> phone_;
    std::unique_ptr<Screen> screen_;
    bool unwritten_ = false;      // an output asked for could not be written
    bool saves_failing_ = false;  // the last save failed, and that has been told
};

}  // namespace

int run_front_end(std::span<const std::string> args, const FrontEndProgram &program, const HostEnvironment &host,
                  std::ostream &out, std::ostream &err) {
    return FrontEnd(program, host, out, err).run(args);
}

}  // namespace phone
