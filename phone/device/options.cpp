#include "phone/device/options.h"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <charconv>
#include <cstdlib>

namespace phone {

namespace {

constexpr int kMinScreen = 64, kMaxScreen = 2048;
constexpr int kMinDpi = 48, kMaxDpi = 480;
constexpr int kMinZoom = 1, kMaxZoom = 8;
constexpr int kMinYear = 1601, kMaxYear = 9999;  // SYSTEMTIME starts at 1601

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

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int days_in_month(int y, int m) {
    static constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : days[m - 1];
}

bool ends_with_png(const std::string &s) {
    if (s.size() <= 4) return false;
    std::string tail = s.substr(s.size() - 4);
    for (char &c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".png";
}

class Parser {
public:
    Parser(std::span<const std::string> args, const HostEnvironment &host) : args_(args), host_(host) {
        cl_.config.memory = false;
        cl_.config.locale = host_locale(host);
    }

    CommandLineResult run() {
        for (i_ = 0; i_ < args_.size(); ++i_) {
            if (!option(args_[i_])) return {std::nullopt, error_};
        }
        if (memory_ && data_given_) return {std::nullopt, "--memory and --data cannot be used together"};
        if (memory_) {
            cl_.config.memory = true;
            cl_.config.data_dir.clear();
        } else if (!data_given_) {
            cl_.config.data_dir = default_data_dir(host_);
            // --help and --version touch no data, so they need no home either.
            if (cl_.config.data_dir.empty() && !cl_.help && !cl_.version)
                return {std::nullopt, "no home directory for the phone's data: use --data DIR or --memory"};
        }
        return {std::move(cl_), {}};
    }

private:
    bool fail(std::string message) {
        error_ = std::move(message);
        return false;
    }

    // Splits "--name=value" or takes the next argument as the value.
    bool option(const std::string &arg) {
        if (arg.size() < 3 || arg.compare(0, 2, "--") != 0)
            return fail("unexpected argument " + in_quotes(arg) + " (options start with --; see --help)");
        const std::size_t eq = arg.find('=');
        const std::string name = arg.substr(0, eq);
        std::optional<std::string> inline_value;
        if (eq != std::string::npos) inline_value = arg.substr(eq + 1);

        if (name == "--memory" || name == "--headless" || name == "--help" || name == "--version") {
            if (inline_value) return fail(name + " takes no value");
            if (name == "--memory") memory_ = true;
            if (name == "--headless") cl_.headless = true;
            if (name == "--help") cl_.help = true;
            if (name == "--version") cl_.version = true;
            return true;
        }
        if (!takes_value(name)) return fail("unknown option " + in_quotes(name) + " (see --help)");

        std::string value;
        if (inline_value) {
            value = *inline_value;
        } else {
            // "--data --memory" is a forgotten value, not a directory named "--memory".
            if (i_ + 1 >= args_.size() || args_[i_ + 1].compare(0, 2, "--") == 0)
                return fail(name + " needs a value");
            value = args_[++i_];
        }
        return apply(name, value);
    }

    static bool takes_value(const std::string &name) {
        static constexpr std::array<std::string_view, 11> names{
            "--data", "--import", "--screen", "--dpi", "--os", "--locale",
            "--time", "--keys", "--screenshot", "--log", "--zoom"};
        for (auto n : names)
            if (n == name) return true;
        return false;
    }

    bool apply(const std::string &name, const std::string &value) {
        Config &c = cl_.config;
        if (name == "--data") {
            if (value.empty()) return fail("--data needs a directory");
            c.data_dir = value;
            data_given_ = true;
        } else if (name == "--import") {
            if (value.empty()) return fail("--import needs a .reg file");
            c.imports.emplace_back(value);
        } else if (name == "--screen") {
            const std::size_t x = value.find_first_of("xX");
            std::optional<int> w, h;
            if (x != std::string::npos) {
                w = whole_number(std::string_view(value).substr(0, x), kMinScreen, kMaxScreen);
                h = whole_number(std::string_view(value).substr(x + 1), kMinScreen, kMaxScreen);
            }
            if (!w || !h)
                return fail("--screen: " + in_quotes(value) + " is not WIDTHxHEIGHT with each from " +
                            std::to_string(kMinScreen) + " to " + std::to_string(kMaxScreen));
            c.screen_width = *w;
            c.screen_height = *h;
        } else if (name == "--dpi") {
            return number(name, value, kMinDpi, kMaxDpi, c.dpi);
        } else if (name == "--zoom") {
            return number(name, value, kMinZoom, kMaxZoom, cl_.zoom);
        } else if (name == "--os") {
            int major = 0;
            if (!number(name, value, kMinOsMajor, kMaxOsMajor, major)) return false;
            c.os_major = static_cast<unsigned>(major);
            c.os_minor = os_minor_for(c.os_major);
        } else if (name == "--locale") {
            auto locale = normalize_locale_name(value);
            if (!locale) return fail("--locale: " + in_quotes(value) + " is not a locale name such as de_DE");
            c.locale = *locale;
            cl_.locale_given = true;
        } else if (name == "--time") {
            return time(value);
        } else if (name == "--keys") {
            cl_.keys = value;  // an empty script is allowed: boot, run to idle, stop
        } else if (name == "--screenshot") {
            if (!ends_with_png(value)) return fail("--screenshot: " + in_quotes(value) + " is not a .png file name");
            cl_.screenshot = value;
        } else if (name == "--log") {
            if (value.empty()) return fail("--log needs a file name");
            cl_.log = value;
        }
        return true;
    }

    bool number(const std::string &name, const std::string &value, int lo, int hi, int &out) {
        auto n = whole_number(value, lo, hi);
        if (!n)
            return fail(name + ": " + in_quotes(value) + " is not a whole number from " + std::to_string(lo) + " to " +
                        std::to_string(hi));
        out = *n;
        return true;
    }

    bool time(const std::string &value) {
        auto bad = [&] {
            return fail("--time: " + in_quotes(value) + " is not a date and time \"YYYY-MM-DD HH:MM\"");
        };
        if (value.size() != 16 || value[4] != '-' || value[7] != '-' || value[10] != ' ' || value[13] != ':')
            return bad();
        const std::string_view v(value);
        auto year = whole_number(v.substr(0, 4), kMinYear, kMaxYear);
        auto month = whole_number(v.substr(5, 2), 1, 12);
        auto hour = whole_number(v.substr(11, 2), 0, 23);
        auto minute = whole_number(v.substr(14, 2), 0, 59);
        if (!year || !month || !hour || !minute) return bad();
        auto day = whole_number(v.substr(8, 2), 1, days_in_month(*year, *month));
        if (!day) return bad();
        Config &c = cl_.config;
        c.year = *year, c.month = *month, c.day = *day, c.hour = *hour, c.minute = *minute;
        cl_.time_given = true;
        return true;
    }

    std::span<const std::string> args_;
    const HostEnvironment &host_;
    std::size_t i_ = 0;
    CommandLine cl_;
    bool memory_ = false;
    bool data_given_ = false;
    std::string error_;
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
    return h;
}

CommandLineResult parse_command_line(std::span<const std::string> args, const HostEnvironment &host) {
    return Parser(args, host).run();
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
        if (!(region.size() == 2 && letters(region)) && !(region.size() == 3 && digits(region)))
            return std::nullopt;
        out += "_" + upper(region);
        ++k;
    }
    if (k != parts.size()) return std::nullopt;
    return out;
}

unsigned os_minor_for(unsigned major) {
    // The versions the Smartphone shipped on: CE 3.0, 4.21 (2003 SE), 5.2 (6), 6.0.
    switch (major) {
    case 3: return 0;
    case 4: return 21;
    case 5: return 2;
    default: return 0;
    }
}

std::string usage() {
    return "Usage: velun-alarms [OPTION]...\n"
           "Boots a phone and starts the alarm editor on it. With a display it opens the\n"
           "phone in a window, whose keys are listed beside the screen; closing the window\n"
           "switches the phone off. With --keys or --headless no window opens: the phone\n"
           "plays the key script on its own clock and stops.\n"
           "\n"
           "The phone's data:\n"
           "  --data DIR          keep the registry and notifications in DIR\n"
           "                      (default $XDG_DATA_HOME/velun-alarms/phone, else\n"
           "                      ~/.local/share/velun-alarms/phone)\n"
           "  --memory            keep nothing: the phone starts empty and forgets\n"
           "  --import FILE.reg   merge a registry file at boot (may be repeated)\n"
           "\n"
           "The phone:\n"
           "  --screen WxH        screen size in pixels (240x320)\n"
           "  --dpi N             screen resolution (131)\n"
           "  --os N              platform major version, 3 to 6 (5)\n"
           "  --locale NAME       locale such as de_DE (from the host's, else en_US)\n"
           "  --time \"YYYY-MM-DD HH:MM\"  the phone's clock at boot (the host's time)\n"
           "\n"
           "Driving it:\n"
           "  --keys SCRIPT       play a key script, e.g. \"down down 0 6 4 5 soft1\"\n"
           "  --screenshot FILE   write the last screen as a PNG\n"
           "  --log FILE          write the phone's events as JSON Lines\n"
           "  --headless          open no window\n"
           "  --zoom N            window pixels per phone pixel, 1 to 8 (2)\n"
           "  --help              show this text\n"
           "  --version           show the version\n"
           "\n"
           "Script words: up down left right action soft1 soft2 back volup voldown record,\n"
           "0-9 star hash, text:\"...\", wait:MS, shot:FILE.png, dump:FILE.json,\n"
           "start:PROGRAM[:\"command line\"], close:\"CLASS\", post:\"CLASS\":NUMBER, locale:NAME.\n"
           "\n"
           "Exit status: the alarm editor's exit code; 2 for a bad option or script word;\n"
           "3 when the editor still runs after the script. A phone that cannot boot says\n"
           "why and exits with 2 (a data file it cannot read) or 3 (its data folder is in\n"
           "use by another phone).\n";
}

}  // namespace phone
