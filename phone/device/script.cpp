/*
 * Turns the text of a key script into a list of typed actions, or into one error that names the
 * word at fault. parse_script cuts the text at blanks outside quotes and gives each word to
 * parse_word, which has split_parts resolve the quotes and then matches the first part against the
 * key table and the command names. A bad word is reported by throwing Failure, and parse_script
 * catches it because it alone holds the position and source to put beside the reason. The first
 * failure ends the parse and empties the list, so words and an error never come back together.
 */
#include "phone/device/script.h"

#include <tpcshell.h>

#include <charconv>
#include <cstdio>

#include "phone/device/options.h"
#include "phone/kernel/calendar.h"
#include "phone/kernel/utf.h"

namespace phone {

namespace script {

namespace {

// parse_word tries this table before the commands, so an entry spelled like a command would hide
// that command. Digits use their character code as the virtual key.
constexpr KeyName kKeys[] = {
    {"up", VK_TUP},
    {"down", VK_TDOWN},
    {"left", VK_TLEFT},
    {"right", VK_TRIGHT},
    {"action", VK_TACTION},
    {"soft1", VK_TSOFT1},
    {"soft2", VK_TSOFT2},
    {"back", VK_TBACK},
    {"volup", VK_TVOLUMEUP},
    {"voldown", VK_TVOLUMEDOWN},
    {"record", VK_TRECORD},
    {"0", '0'},
    {"1", '1'},
    {"2", '2'},
    {"3", '3'},
    {"4", '4'},
    {"5", '5'},
    {"6", '6'},
    {"7", '7'},
    {"8", '8'},
    {"9", '9'},
    {"star", VK_TSTAR},
    {"hash", VK_TPOUND},
};

}  // namespace

std::span<const KeyName> key_names() { return kKeys; }

std::string_view key_word(unsigned vk) {
    for (const auto &k : key_names())
        if (k.vk == vk) return k.word;
    return {};
}

}  // namespace script

namespace {

// Characters a terminal shows as nothing or as a plain blank: the controls, and the
// spaces and marks of no width that a pasted or edited text may carry (a no-break space, a
// zero-width space, a byte-order mark, the direction marks).
bool unseen(char32_t cp) {
    // The range 0x7F to 0xA0 takes in DEL, the C1 controls and the no-break space. The ordinary
    // space 0x20 lies outside every range and is printed as it is.
    return cp < 0x20 || (cp >= 0x7F && cp <= 0xA0) || cp == 0xAD || (cp >= 0x200B && cp <= 0x200F) ||
           (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x2064) || cp == 0xFEFF;
}

// A word as people can read it in a message: a character a terminal does not show is
// named by its code point (U+0001), and so is a byte that is not UTF-8.
std::string readable(std::string_view word) {
    std::string out;
    char name[16];
    for (std::size_t i = 0; i < word.size();) {
        char32_t cp = 0;
        const std::size_t start = i;
        // The loop relies on decode moving i past the character when it succeeds and leaving i on
        // the bad byte when it fails; that is why only the failure branch steps i itself.
        if (!utf8::decode(word, i, cp)) {
            // Without the cast a byte such as 0xFF could be a negative char and print as FFFFFFFF.
            std::snprintf(name, sizeof name, "<0x%02X>", static_cast<unsigned char>(word[i]));
            out += name;
            ++i;
            continue;
        }
        if (unseen(cp)) {
            std::snprintf(name, sizeof name, "<U+%04X>", static_cast<unsigned>(cp));
            out += name;
        } else {
            out += word.substr(start, i - start);
        }
    }
    return out;
}

}  // namespace

std::string ScriptError::message() const {
    return "word " + std::to_string(position) + " \"" + readable(word) + "\": " + reason;
}

namespace {

// One colon-separated part of a word, its quotes and escapes resolved.
struct Part {
    std::string text;
    bool quoted = false;
};

// Not derived from std::exception, so a handler for that type does not see it.
struct Failure {
    std::string reason;
};

// Resolves quotes and escapes and splits at unquoted colons.
std::vector<Part> split_parts(std::string_view word) {
    // Starting with one empty part keeps parts.back() valid and guarantees that parse_word can
    // read parts[0].
    std::vector<Part> parts(1);
    bool in_quotes = false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        // Quotes may open and close anywhere in a word and are dropped from the text: post:"a:b":1
        // gives the three parts post, a:b and 1.
        if (c == '"') {
            in_quotes = !in_quotes;
            parts.back().quoted = true;
        } else if (in_quotes && c == '\\') {
            // A backslash that ends the word yields '\0' here and so fails like any other wrong
            // escape. Outside quotes a backslash is an ordinary character.
            const char e = i + 1 < word.size() ? word[i + 1] : '\0';
            if (e != '"' && e != '\\') throw Failure{"inside quotes a backslash must be followed by \" or \\"};
            parts.back().text += e;
            ++i;
        } else if (!in_quotes && c == ':') {
            parts.emplace_back();
        } else {
            parts.back().text += c;
        }
    }
    if (in_quotes) throw Failure{"a quote is not closed"};
    return parts;
}

// The tail must be given in lower case, since only s is folded: "A.PNG" matches ".png". A string
// that is nothing but the tail is refused, so a file name needs something before its extension.
bool ends_with(const std::string &s, std::string_view tail) {
    if (s.size() <= tail.size()) return false;
    for (std::size_t i = 0; i < tail.size(); ++i) {
        char c = s[s.size() - tail.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != tail[i]) return false;
    }
    return true;
}

// from_chars accepts no sign, leading blank or 0x prefix and reports overflow past 64 bits; the
// check on end refuses leftovers, as in "12ms".
std::optional<std::uint64_t> parse_unsigned(std::string_view s, int base) {
    std::uint64_t n = 0;
    if (s.empty()) return std::nullopt;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n, base);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return n;
}

// The returned reference points into p and lasts only as long as it does. Quoting does not help an
// empty part: "" is refused too.
const std::string &needs(const Part &p, const char *what) {
    if (p.text.empty()) throw Failure{std::string(what) + " is empty"};
    return p.text;
}

script::Action parse_word(std::string_view word) {
    if (!utf8::valid(word)) throw Failure{"not valid UTF-8"};
    const std::vector<Part> parts = split_parts(word);
    const std::string &name = parts[0].text;

    for (const auto &k : script::key_names()) {
        if (name != k.word) continue;
        if (parts.size() != 1) throw Failure{"a key takes no ':'"};
        return script::Key{k.vk};
    }

    // lo and hi count the command name as well, so 2, 2 means exactly one argument. Each command
    // calls this before it indexes parts[1] or parts[2].
    auto form = [&](std::size_t lo, std::size_t hi, const char *shape) {
        if (parts.size() < lo || parts.size() > hi) throw Failure{std::string("expected ") + shape};
    };
    if (name == "text") {
        form(2, 2, "text:\"...\"");
        return script::Text{parts[1].text};
    }
    if (name == "wait") {
        form(2, 2, "wait:MS");
        auto ms = parse_unsigned(parts[1].text, 10);
        if (!ms || *ms > kMaxScriptWaitMs)
            throw Failure{"wait takes whole milliseconds, at most " + std::to_string(kMaxScriptWaitMs)};
        return script::Wait{*ms};
    }
    if (name == "at") {
        form(2, 2, "at:\"YYYY-MM-DD HH:MM\"");
        // The date needs its quotes: the blank in it would otherwise end the word and the colon
        // would split the part.
        auto when = parse_date_time(parts[1].text, DateTimeText::Minutes);
        if (!when) throw Failure{"at takes a local date and time \"YYYY-MM-DD HH:MM\""};
        return script::At{epoch_ms_of(*when)};
    }
    if (name == "shot") {
        form(2, 2, "shot:FILE.png");
        if (!ends_with(parts[1].text, ".png")) throw Failure{"a screenshot is a .png file"};
        return script::Shot{parts[1].text};
    }
    if (name == "dump") {
        form(2, 2, "dump:FILE.json");
        if (!ends_with(parts[1].text, ".json")) throw Failure{"a window dump is a .json file"};
        return script::Dump{parts[1].text};
    }
    if (name == "start") {
        form(2, 3, "start:PROGRAM or start:PROGRAM:\"command line\"");
        const std::string &program = needs(parts[1], "the program name");
        return script::Start{program, parts.size() == 3 ? parts[2].text : std::string()};
    }
    if (name == "close") {
        form(2, 2, "close:\"CLASS\"");
        return script::Close{needs(parts[1], "the window class")};
    }
    if (name == "post") {
        form(3, 3, "post:\"CLASS\":NUMBER");
        const std::string &window_class = needs(parts[1], "the window class");
        const std::string_view number = parts[2].text;
        std::optional<std::uint64_t> message;
        // 0x401 and 1025 give the same message. A bare "0x" is too short for this branch and fails
        // as decimal, because parsing stops at the x.
        if (number.size() > 2 && number[0] == '0' && (number[1] == 'x' || number[1] == 'X'))
            message = parse_unsigned(number.substr(2), 16);
        else
            message = parse_unsigned(number, 10);
        // This limit makes the narrowing cast below lossless.
        if (!message || *message > 0xFFFFFFFFu)
            throw Failure{"the message is a decimal or 0x hex number of at most 32 bits"};
        return script::Post{window_class, static_cast<std::uint32_t>(*message)};
    }
    if (name == "locale") {
        form(2, 2, "locale:NAME");
        auto locale = normalize_locale_name(parts[1].text);
        if (!locale) throw Failure{"not a locale name such as de_DE"};
        return script::SetLocale{*locale};
    }
    throw Failure{"not a key or a command"};
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

ScriptResult parse_script(std::string_view text) {
    ScriptResult result;
    std::size_t i = 0;
    for (std::size_t position = 1;; ++position) {
        while (i < text.size() && blank(text[i])) ++i;
        if (i == text.size()) break;
        // A word ends at the first blank outside quotes; an escaped quote does not close them.
        const std::size_t start = i;
        // This scan must follow the same quote and escape rules as split_parts, or a word would be
        // cut in the wrong place. An unclosed quote swallows the rest of the text, and split_parts
        // then reports it.
        bool in_quotes = false;
        for (; i < text.size() && (in_quotes || !blank(text[i])); ++i) {
            if (text[i] == '"')
                in_quotes = !in_quotes;
            else if (in_quotes && text[i] == '\\' && i + 1 < text.size())
                ++i;
        }
        std::string source(text.substr(start, i - start));
        try {
            script::Action action = parse_word(source);
            // source is moved only after parse_word has returned, so when that throws the handler
            // still has the whole text.
            result.words.push_back({position, std::move(source), std::move(action)});
        } catch (const Failure &f) {
            result.words.clear();
            result.error = ScriptError{position, std::move(source), f.reason};
            return result;
        }
    }
    return result;
}

}  // namespace phone
