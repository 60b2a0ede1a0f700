// Key scripts: the words that drive a headless phone ("down down 0 6 4 5 soft1 shot:a.png").
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace phone {

namespace script {

// A hardware key: pressed and released.
struct Key {
    unsigned vk;
    bool operator==(const Key &) const = default;
};
// Characters typed into the focused control (UTF-8).
struct Text {
    std::string text;
    bool operator==(const Text &) const = default;
};
// The clock moves on and everything due runs.
struct Wait {
    std::uint64_t ms;
    bool operator==(const Wait &) const = default;
};
// The clock moves on to a local time and everything due on the way runs.
struct At {
    std::int64_t local_ms;  // ms since 1970-01-01 00:00 local time, below zero before
    bool operator==(const At &) const = default;
};
struct Shot {
    std::filesystem::path file;
    bool operator==(const Shot &) const = default;
};
struct Dump {
    std::filesystem::path file;
    bool operator==(const Dump &) const = default;
};
struct Start {
    std::string program;
    std::string cmdline;  // empty when the word gives none
    bool operator==(const Start &) const = default;
};
// Posts WM_CLOSE to the top-level window of that class.
struct Close {
    std::string window_class;
    bool operator==(const Close &) const = default;
};
// Posts a message with zero parameters to the top-level window of that class.
struct Post {
    std::string window_class;
    std::uint32_t message;
    bool operator==(const Post &) const = default;
};
// Changes the phone's locale (and so broadcasts WM_WININICHANGE).
struct SetLocale {
    std::string name;  // normalised, as normalize_locale_name gives it
    bool operator==(const SetLocale &) const = default;
};

using Action = std::variant<Key, Text, Wait, At, Shot, Dump, Start, Close, Post, SetLocale>;

// The key words and their virtual keys, in the order a key legend shows them.
struct KeyName {
    std::string_view word;
    unsigned vk;
};
std::span<const KeyName> key_names();
// The script word for a virtual key, or empty.
std::string_view key_word(unsigned vk);

}  // namespace script

struct ScriptWord {
    std::size_t position;  // 1-based
    std::string source;    // as written, quotes included
    script::Action action;
};

struct ScriptError {
    std::size_t position;  // 1-based
    std::string word;      // as written
    std::string reason;
    // "word 3 "foo": reason"
    std::string message() const;
};

struct ScriptResult {
    std::vector<ScriptWord> words;
    std::optional<ScriptError> error;  // set: nothing of the script may run
};

// Splits a script into words at blanks (spaces, tabs, line ends). Double quotes group
// text that may hold blanks and colons; inside them \" and \\ stand for " and \.
// A word's parts are separated by unquoted colons.
ScriptResult parse_script(std::string_view text);

// The largest wait a word may ask for: a year of phone time.
inline constexpr std::uint64_t kMaxScriptWaitMs = 366ull * 24 * 60 * 60 * 1000;

}  // namespace phone
