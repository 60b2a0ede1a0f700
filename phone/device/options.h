// The velun-alarms command line: the phone to boot and how the front end drives it.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "phone/kernel/config.h"

namespace phone {

// Exit codes of velun-alarms besides the program's own.
inline constexpr int kExitUsage = 2;         // a bad option or a bad script word
inline constexpr int kExitStillRunning = 3;  // the program still ran after the script
inline constexpr int kExitUnwritten = 4;     // an output asked for could not be written

// What of the host the defaults come from; read once, passed in so tests can vary it.
struct HostEnvironment {
    std::string home;           // $HOME, else the password database's home directory
    std::string xdg_data_home;  // $XDG_DATA_HOME
    std::string lc_all, lc_messages, lang;
    std::string display, wayland_display;  // $DISPLAY, $WAYLAND_DISPLAY
    std::string sdl_video_driver;          // $SDL_VIDEODRIVER: a video driver the user asked SDL for

    // A display a window could open on.
    bool has_display() const { return !display.empty() || !wayland_display.empty(); }

    static HostEnvironment current();
};

struct CommandLine {
    Config config;                     // the phone to boot
    bool time_given = false;           // --time set config's clock; otherwise the caller picks
    bool locale_given = false;         // --locale set config's locale; otherwise it is the host's
    std::optional<std::string> keys;   // --keys: the script text, still to be parsed
    std::filesystem::path keys_file;   // --keys-file: where the script text is, "-" for standard input
    std::filesystem::path screenshot;  // --screenshot: the last screen, as PNG
    std::filesystem::path log;         // --log: the event log, JSON Lines
    // --fault NAME goes into config.faults.
    bool headless = false;
    int zoom = 2;
    bool help = false;
    bool version = false;

    bool has_script() const { return keys || !keys_file.empty(); }
    // No window opens with --headless, with a script, or without a display.
    bool wants_window(bool display_available) const { return display_available && !headless && !has_script(); }
};

struct CommandLineResult {
    std::optional<CommandLine> command_line;
    std::string error;  // one line naming the option, when command_line is empty
};

// Parses the arguments after the program name. Both "--opt value" and "--opt=value"
// are accepted; a later single-valued option overrides an earlier one.
CommandLineResult parse_command_line(std::span<const std::string> args, const HostEnvironment &host);
CommandLineResult parse_command_line(int argc, const char *const *argv, const HostEnvironment &host);

// The text --help prints.
std::string usage();

// Where the phone keeps its state unless --data says otherwise: $XDG_DATA_HOME (when
// absolute), else ~/.local/share, then velun-alarms/phone. Empty when neither is known.
std::filesystem::path default_data_dir(const HostEnvironment &host);

// The host's locale as a phone locale name: LC_ALL, else LC_MESSAGES, else LANG, without
// encoding or modifier; en_US when that is unset, "C", "POSIX" or not a locale name.
std::string host_locale(const HostEnvironment &host);

// A locale name in the phone's form ("de_DE", "fr", "zh_Hant_TW"): language of 2 or 3
// letters, optional script of 4 letters, optional region of 2 letters or 3 digits,
// separated by '_' or '-', any case. Empty when the text is not such a name.
std::optional<std::string> normalize_locale_name(std::string_view name);

// Platform versions the phone offers, and the minor version that goes with each major.
inline constexpr unsigned kMinOsMajor = 3, kMaxOsMajor = 6;
unsigned os_minor_for(unsigned major);

}  // namespace phone
