#include "phone/device/front_end.h"

#include <ctime>
#include <memory>
#include <optional>

#include "phone/device/event_log.h"
#include "phone/device/phone.h"
#include "phone/device/screen.h"
#include "phone/device/script.h"
#include "phone/device/script_player.h"
#include "phone/device/sdl_window.h"
#include "phone/kernel/faults.h"
#include "phone/kernel/locale_data.h"
#include "phone/kernel/persistent_state.h"

namespace phone {

namespace {

constexpr std::string_view kName = "velun-alarms";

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
        if (cl_.keys) {
            ScriptResult script = parse_script(*cl_.keys);
            if (script.error) return fail("--keys: " + script.error->message(), kExitUsage);
            words_ = std::move(script.words);
        }
        if (int code = choose_locale()) return code;
        if (!cl_.time_given) take_host_time();

        bool window = cl_.wants_window(host_.has_display());
        std::string no_window;
        if (!host_.has_display()) no_window = "there is no display ($DISPLAY and $WAYLAND_DISPLAY are not set)";
        if (window && !SdlWindow::start_video(no_window)) {
            no_window = "no window can open (" + no_window + ")";
            window = false;
        }
        if (!window && !cl_.keys && !cl_.headless && cl_.screenshot.empty()) {
            // A bad import is wrong with or without a window: it is told first.
            if (int code = check_imports()) return code;
            // Someone who expected a window: nothing useful can run, so say what can.
            err_ << kName << ": " << no_window << ".\n"
                 << "Without a window the phone plays a key script on its own clock, for example:\n"
                 << "  " << kName << " --memory --keys 'down down shot:alarms.png soft2 4' --screenshot last.png\n"
                 << "(a phone in memory: the two Down presses reach the first alarm's time, and Menu > 4\n"
                 << "cancels the editor, which then ends)\n"
                 << "or boots, runs " << program_.title << " until idle and stops with --headless.\n"
                 << "See " << kName << " --help for the script's words.\n";
            return kExitUsage;
        }
        cl_.config.virtual_time = !window;

        if (!cl_.log.empty()) {
            std::string error;
            log_ = EventLog::open(cl_.log, error);
            if (!log_) return fail(error, kExitUsage);
        }
        try {
            phone_ = std::make_unique<Phone>(cl_.config);
        } catch (const BootError &e) {
            return fail(e.what(), e.exit_code);
        } catch (const std::exception &e) {
            return fail(std::string("the phone cannot boot: ") + e.what(), 1);
        }
        if (log_) phone_->kernel().set_log_sink(EventLog::sink(log_));
        phone_->add_program(program_.program);
        if (int code = check_faults()) return code;
        screen_ = std::make_unique<Screen>(phone_->kernel());

        ScriptPlayer player(*phone_, *screen_, err_);
        if (auto bad = player.check(words_)) return fail("--keys: " + bad->message(), kExitUsage);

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

    // Each start:PROGRAM fault names a program of the phone's table.
    int check_faults() {
        for (const std::string &fault : cl_.config.faults) {
            if (!fault.starts_with(faults::kStart)) continue;
            const std::string program = fault.substr(faults::kStart.size());
            if (!phone_->kernel().find_program(program))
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
        return unwritten_ && code != kExitStillRunning ? kExitUnwritten : code;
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
        player.play(words_);
        phone_->run();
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
        std::unique_ptr<SdlWindow> window = SdlWindow::open(*phone_, *screen_, cl_.zoom, error);
        if (!window) {
            power_off("no-window");
            return fail(error, 1);
        }
        phone_->kernel().log("window", {{"width", window->width()}, {"height", window->height()}, {"zoom", cl_.zoom}});
        // When the editor ends the phone stays on at the home screen, which can start it again.
        while (window->frame(SdlWindow::kFrameMs)) {}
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
    std::shared_ptr<EventLog> log_;
    std::unique_ptr<Phone> phone_;
    std::unique_ptr<Screen> screen_;
    bool unwritten_ = false;  // an output asked for could not be written
};

}  // namespace

int run_front_end(std::span<const std::string> args, const FrontEndProgram &program, const HostEnvironment &host,
                  std::ostream &out, std::ostream &err) {
    return FrontEnd(program, host, out, err).run(args);
}

}  // namespace phone
