#include "phone/device/options.h"

#include <pwd.h>
#include <unistd.h>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <functional>

#include "phone/device/fault_list.h"
#include "phone/kernel/calendar.h"

namespace phone {

namespace {

constexpr int kMinScreen = 64, kMaxScreen = 2048;
constexpr int kMinDpi = 48, kMaxDpi = 480;
constexpr int kMinZoom = 1, kMaxZoom = 8;

std::string in_quotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string env(const char *name) {
    const char *v = std::getenv(name);
    return v ? v : "";
}

std::optional<int> whole_number(std::string_view s, int lo, int hi) {
    if (s.empty() || s.front() < '0' || s.front() > '9') return std::nullopt;
    int n = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (ec != std::errc() || end != s.data() + s.size() || n < lo || n > hi) return std::nullopt;
    return n;
}

bool ends_with_png(const std::string &s) {
    if (s.size() <= 4) return false;
    std::string tail = s.substr(s.size() - 4);
    for (char &c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".png";
}

// A bad value: the parse stops and the message is the one-line error, as it is.
[[noreturn]] void refuse(std::string message) { throw CLI::ValidationError(std::move(message)); }

int number(const std::string &name, const std::string &value, int lo, int hi) {
    auto n = whole_number(value, lo, hi);
    if (!n)
        refuse(name + ": " + in_quotes(value) + " is not a whole number from " + std::to_string(lo) + " to " +
               std::to_string(hi));
    return *n;
}

// The help text: usage, what the command does, the options by group, then the footer.
// An option shows only the name of its value: no default, no mark for repeating.
class HelpFormatter : public CLI::Formatter {
public:
    HelpFormatter() { column_width(25); }

    std::string make_help(const CLI::App *app, std::string name, CLI::AppFormatMode) const override {
        std::string out = make_usage(app, name) + app->get_description();
        for (const std::string &group : app->get_groups())
            out += make_group(group, false,
                              app->get_options([&](const CLI::Option *o) { return o->get_group() == group; }));
        return out + "\n" + make_footer(app);
    }
    std::string make_option_opts(const CLI::Option *opt) const override {
        return opt->get_expected_max() == 0 ? std::string() : " " + opt->get_type_name();
    }
};

std::string fault_list() {
    std::string out =
        "Faults (--fault NAME), each making one thing fail. A fault of a call strikes the\n"
        "alarm editor's process; NAME@PROGRAM strikes that program instead\n"
        "(RegisterClassW@home). start:PROGRAM and registry-save are the whole phone's:\n";
    for (const faults::Fault &f : faults::kAll) {
        std::string name = "  " + std::string(f.name) + std::string(f.thing);
        name.resize(std::max<std::size_t>(name.size() + 2, 26), ' ');
        out += name + std::string(f.effect) + "\n";
    }
    return out;
}

class Parser {
public:
    explicit Parser(const HostEnvironment &host) : host_(host), app_("", "velun-alarms") {
        cl_.config.memory = false;
        cl_.config.locale = host_locale(host);
        define();
    }

    CommandLineResult run(std::span<const std::string> given) {
        // CLI11 reads "--name=" as "--name" without a value and lets a flag take one
        // ("--memory=yes"); here "--name=" is an empty value and a flag takes none.
        std::vector<std::string> args;
        for (const std::string &arg : given) {
            const std::size_t eq = arg.find('=');
            const CLI::Option *opt = arg.starts_with("--") && eq != std::string::npos
                                         ? app_.get_option_no_throw(arg.substr(0, eq))
                                         : nullptr;
            if (opt && opt->get_expected_max() == 0) return failed(arg.substr(0, eq) + " takes no value");
            if (opt && eq + 1 == arg.size()) {
                args.push_back(arg.substr(0, eq));
                args.emplace_back();
            } else {
                args.push_back(arg);
            }
        }
        std::reverse(args.begin(), args.end());  // CLI11 takes them last first
        try {
            app_.parse(args);
        } catch (const CLI::ValidationError &e) {
            return failed(e.what());
        } catch (const CLI::ArgumentMismatch &e) {
            // The one mismatch these options can have: the value is missing at the end.
            const std::string what = e.what();
            for (const CLI::Option *opt : app_.get_options())
                if (what.starts_with(opt->get_name() + ":")) return failed(opt->get_name() + " needs a value");
            return failed(what);
        } catch (const CLI::ParseError &e) {
            return failed(e.what());
        }
        if (!app_.remaining().empty()) {
            const std::string first = app_.remaining().front();
            if (first.size() > 2 && first.starts_with("--"))
                return failed("unknown option " + in_quotes(first.substr(0, first.find('='))) + " (see --help)");
            return failed("unexpected argument " + in_quotes(first) +
                          " (options start with --, and each takes one value: quote a value with blanks; see --help)");
        }

        if (cl_.keys && !cl_.keys_file.empty())
            return failed("--keys and --keys-file cannot be used together: a run plays one script");
        const bool data_given = app_.count("--data") > 0;
        if (memory_ && data_given) return failed("--memory and --data cannot be used together");
        if (memory_) {
            cl_.config.memory = true;
            cl_.config.data_dir.clear();
        } else if (!data_given) {
            cl_.config.data_dir = default_data_dir(host_);
            // --help and --version touch no data, so they need no home either.
            if (cl_.config.data_dir.empty() && !cl_.help && !cl_.version)
                return failed("no home directory for the phone's data: use --data DIR or --memory");
        }
        return {std::move(cl_), {}};
    }

    std::string help() const { return app_.help(); }

private:
    static CommandLineResult failed(std::string message) { return {std::nullopt, std::move(message)}; }

    // An option with a value, which may be given again: each value is checked, the
    // last one counts (apply decides, for the options that collect them).
    void value(const std::string &name, const std::string &value_name, const std::string &group,
               const std::string &help, std::function<void(const std::string &)> apply) {
        auto each = [name, apply = std::move(apply)](const std::vector<std::string> &values) {
            for (const std::string &v : values) {
                // "--data --memory" is a forgotten value, not a directory named "--memory".
                if (v.starts_with("--")) refuse(name + " needs a value");
                apply(v);
            }
        };
        // One value an occurrence: "--keys down down" is a script that lost its quotes, and
        // "--zoom 2 3" a slip, not a second --zoom.
        app_.add_option_function<std::vector<std::string>>(name, each, help)
            ->allow_extra_args(false)
            ->type_name(value_name)
            ->group(group);
    }

    void flag(const std::string &name, const std::string &group, const std::string &help, bool &target) {
        app_.add_flag(name, target, help)->group(group);
    }

    void define() {
        app_.set_help_flag();  // --help is one of ours below: no -h, and the front end prints it
        app_.allow_extras();   // arguments it does not know are named in our own words
        app_.formatter(std::make_shared<HelpFormatter>());
        describe();
        // The groups and their options come in the help in this order.
        define_data_options("The phone's data");
        define_phone_options("The phone");
        define_driving_options("Driving it");
    }

    // What the help says before the options and after them.
    void describe() {
        app_.description(
            "Boots a phone and starts the alarm editor on it. With a display it opens the\n"
            "phone in a window, whose keys are listed beside the screen; closing the window\n"
            "switches the phone off. With --keys or --headless no window opens: the phone\n"
            "plays the key script on its own clock and stops.\n");
        app_.footer(
            "Script words (--keys, --keys-file): up down left right action soft1 soft2 back\n"
            "volup voldown record, 0-9 star hash, text:\"...\", wait:MS,\n"
            "at:\"YYYY-MM-DD HH:MM\" (the phone's clock moves on to that time), shot:FILE.png,\n"
            "dump:FILE.json, start:PROGRAM[:\"command line\"], close:\"CLASS\",\n"
            "post:\"CLASS\":NUMBER, locale:NAME. For example, a script that ends the editor:\n"
            "  velun-alarms --memory --keys 'down shot:a.png close:\"Velun Alarms\"'\n"
            "\n" +
            fault_list() +
            "\n"
            "Exit status:\n"
            "  0  the alarm editor ended by itself (Done, Cancel, a close request)\n"
            "  1  the alarm editor could not do its work (its own exit code)\n"
            "  2  a bad option, script word or --fault name (nothing ran), a data file the\n"
            "     phone cannot read, an output that is one of the phone's data files or an\n"
            "     import, a --log file that cannot be made, a --dpi at which the title, soft\n"
            "     keys or first screen do not fit the --screen, or no window can open\n"
            "  3  the editor still ran after the script (or never let the phone reach idle),\n"
            "     or another phone holds the data folder\n"
            "  4  the run ended, but an output asked for (--screenshot, --log, shot:, dump:)\n"
            "     or the phone's own state in its data folder could not be written");
    }

    void define_data_options(const std::string &group) {
        Config &c = cl_.config;
        value("--data", "DIR", group,
              "keep the registry and notifications in DIR\n(default $XDG_DATA_HOME/velun-alarms/phone, else\n"
              "~/.local/share/velun-alarms/phone)",
              [&c](const std::string &v) {
                  if (v.empty()) refuse("--data needs a directory");
                  c.data_dir = v;
              });
        flag("--memory", group, "keep nothing: the phone starts empty and forgets", memory_);
        value("--import", "FILE.reg", group, "merge a registry file at boot (may be repeated)",
              [&c](const std::string &v) {
                  if (v.empty()) refuse("--import needs a .reg file");
                  c.imports.emplace_back(v);
              });
    }

    void define_phone_options(const std::string &group) {
        Config &c = cl_.config;
        value("--screen", "WxH", group, "screen size in pixels (240x320)", [this](const std::string &v) { screen(v); });
        value("--dpi", "N", group, "screen resolution (131)",
              [&c](const std::string &v) { c.dpi = number("--dpi", v, kMinDpi, kMaxDpi); });
        value("--os", "N", group, "platform major version, 3 to 6 (5)", [&c](const std::string &v) {
            c.os_major = static_cast<unsigned>(number("--os", v, kMinOsMajor, kMaxOsMajor));
            c.os_minor = os_minor_for(c.os_major);
        });
        value("--locale", "NAME", group, "locale such as de_DE (from the host's, else en_US)",
              [this](const std::string &v) {
                  auto locale = normalize_locale_name(v);
                  if (!locale) refuse("--locale: " + in_quotes(v) + " is not a locale name such as de_DE");
                  cl_.config.locale = *locale;
                  cl_.locale_given = true;
              });
        value("--time", "\"YYYY-MM-DD HH:MM\"", group, "the phone's clock at boot (the host's time)",
              [this](const std::string &v) { time(v); });
    }

    void define_driving_options(const std::string &group) {
        value("--keys", "SCRIPT", group, "play a key script, e.g. \"down down 0 6 4 5 soft1\"",
              [this](const std::string &v) {
                  if (cl_.keys) refuse("--keys is given twice: a run plays one script, so put all its words in one");
                  cl_.keys = v;  // an empty script is allowed: boot, run to idle, stop
              });
        value("--keys-file", "FILE", group, "play the key script in FILE (- for standard input)",
              [this](const std::string &v) {
                  if (v.empty()) refuse("--keys-file needs a file name (- for standard input)");
                  if (!cl_.keys_file.empty())
                      refuse("--keys-file is given twice: a run plays one script, so put all its words in one");
                  cl_.keys_file = v;
              });
        value("--screenshot", "FILE.png", group, "write the last screen as a PNG", [this](const std::string &v) {
            if (!ends_with_png(v)) refuse("--screenshot: " + in_quotes(v) + " is not a .png file name");
            cl_.screenshot = v;
        });
        value("--log", "FILE", group, "write the phone's events as JSON Lines", [this](const std::string &v) {
            if (v.empty()) refuse("--log needs a file name");
            cl_.log = v;
        });
        value("--fault", "NAME", group, "make one thing fail, as listed below (may be repeated)",
              [this](const std::string &v) { fault(v); });
        flag("--headless", group, "open no window", cl_.headless);
        value("--zoom", "N", group, "window pixels per phone pixel, 1 to 8 (2)",
              [this](const std::string &v) { cl_.zoom = number("--zoom", v, kMinZoom, kMaxZoom); });
        flag("--help", group, "show this text", cl_.help);
        flag("--version", group, "show the version", cl_.version);
    }

    void screen(const std::string &v) {
        const std::size_t x = v.find_first_of("xX");
        std::optional<int> w, h;
        if (x != std::string::npos) {
            w = whole_number(std::string_view(v).substr(0, x), kMinScreen, kMaxScreen);
            h = whole_number(std::string_view(v).substr(x + 1), kMinScreen, kMaxScreen);
        }
        if (!w || !h)
            refuse("--screen: " + in_quotes(v) + " is not WIDTHxHEIGHT with each from " + std::to_string(kMinScreen) +
                   " to " + std::to_string(kMaxScreen));
        cl_.config.screen_width = *w;
        cl_.config.screen_height = *h;
    }

    // A fault of the whole phone as it is; a fault of a call, of the editor or of the
    // program after its @.
    void fault(const std::string &v) {
        std::set<std::string> &chosen = cl_.config.faults;
        const faults::Fault *whole = faults::find(v);
        if (whole && !whole->per_program) {
            chosen.insert(v);
            return;
        }
        const faults::Named named = faults::split(v);
        const faults::Fault *f = faults::find(named.fault);
        if (!f) refuse("--fault: " + in_quotes(v) + " is not a fault of the phone (see --help)");
        if (!f->per_program)
            refuse("--fault: " + in_quotes(v) + ": " + std::string(f->name) +
                   " is a fault of the whole phone and takes no @PROGRAM");
        if (v.find(faults::kProgramMark) != std::string::npos && named.program.empty())
            refuse("--fault: " + in_quotes(v) + " names no program after " + faults::kProgramMark);
        chosen.insert(v);
    }

    void time(const std::string &value) {
        const std::optional<SYSTEMTIME> t = parse_date_time(value, DateTimeText::Minutes);
        if (!t) refuse("--time: " + in_quotes(value) + " is not a date and time \"YYYY-MM-DD HH:MM\"");
        Config &c = cl_.config;
        c.year = t->wYear, c.month = t->wMonth, c.day = t->wDay, c.hour = t->wHour, c.minute = t->wMinute;
        cl_.time_given = true;
    }

    const HostEnvironment &host_;
    CLI::App app_;
    CommandLine cl_;
    bool memory_ = false;
};

}  // namespace

HostEnvironment HostEnvironment::current() {
    HostEnvironment h;
    h.home = env("HOME");
    if (h.home.empty()) {
        // A service or a cron job may run without $HOME; the password database still knows.
        std::array<char, 4096> buffer{};
        passwd pw{};
        passwd *found = nullptr;
        if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
            h.home = found->pw_dir;
    }
    h.xdg_data_home = env("XDG_DATA_HOME");
    h.lc_all = env("LC_ALL");
    h.lc_messages = env("LC_MESSAGES");
    h.lang = env("LANG");
    h.display = env("DISPLAY");
    h.wayland_display = env("WAYLAND_DISPLAY");
    h.sdl_video_driver = env("SDL_VIDEODRIVER");
    return h;
}

CommandLineResult parse_command_line(std::span<const std::string> args, const HostEnvironment &host) {
    return Parser(host).run(args);
}

CommandLineResult parse_command_line(int argc, const char *const *argv, const HostEnvironment &host) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parse_command_line(args, host);
}

std::filesystem::path default_data_dir(const HostEnvironment &host) {
    std::filesystem::path base;
    // A relative $XDG_DATA_HOME is invalid and ignored, as the base-directory rules say.
    if (!host.xdg_data_home.empty() && std::filesystem::path(host.xdg_data_home).is_absolute())
        base = host.xdg_data_home;
    else if (!host.home.empty())
        base = std::filesystem::path(host.home) / ".local" / "share";
    else
        return {};
    return base / "velun-alarms" / "phone";
}

std::string host_locale(const HostEnvironment &host) {
    // POSIX order: the first of these that is set decides, even when it is "C".
    for (const std::string *v : {&host.lc_all, &host.lc_messages, &host.lang}) {
        if (v->empty()) continue;
        const std::string name = v->substr(0, v->find_first_of(".@"));
        return normalize_locale_name(name).value_or("en_US");
    }
    return "en_US";
}

std::optional<std::string> normalize_locale_name(std::string_view name) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t sep = name.find_first_of("_-", start);
        parts.emplace_back(name.substr(start, sep - start));
        if (sep == std::string_view::npos) break;
        start = sep + 1;
    }
    auto letters = [](const std::string &s) {
        for (char c : s)
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
        return true;
    };
    auto digits = [](const std::string &s) {
        for (char c : s)
            if (c < '0' || c > '9') return false;
        return true;
    };
    auto lower = [](std::string s) {
        for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    auto upper = [](std::string s) {
        for (char &c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    };

    if (parts.size() > 3) return std::nullopt;
    const std::string &language = parts[0];
    if (language.size() < 2 || language.size() > 3 || !letters(language)) return std::nullopt;
    std::string out = lower(language);
    std::size_t k = 1;
    if (k < parts.size() && parts[k].size() == 4 && letters(parts[k])) {
        std::string script = lower(parts[k]);
        script[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(script[0])));
        out += "_" + script;
        ++k;
    }
    if (k < parts.size()) {
        const std::string &region = parts[k];
        if (!(region.size() == 2 && letters(region)) && !(region.size() == 3 && digits(region))) return std::nullopt;
        out += "_" + upper(region);
        ++k;
    }
    if (k != parts.size()) return std::nullopt;
    return out;
}

unsigned os_minor_for(unsigned major) {
    // The versions the Smartphone shipped on: CE 3.0, 4.21 (2003 SE), 5.2 (6), 6.0.
    switch (major) {
        case 3:
            return 0;
        case 4:
            return 21;
        case 5:
            return 2;
        default:
            return 0;
    }
}

std::string usage() { return Parser(HostEnvironment{}).help(); }

}  // namespace phone
