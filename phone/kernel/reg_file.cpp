/*
 * Writes a registry tree as .reg text and reads such text back. Writing walks the keys from each
 * root and gives every value the plainest form that keeps its bytes: quoted text, a dword or a hex
 * list. Reading has two stages: parse_reg decodes the file, checks its lines and has Parser turn
 * them into a list of edits, and apply_reg then carries these out on a tree in file order. A parse
 * error is thrown before there is a list to apply, so a bad file changes no tree. Both directions
 * share the UTF-8 conversion and the quoting rules.
 */
#include "phone/kernel/reg_file.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "phone/kernel/kernel.h"
#include "phone/kernel/utf.h"

namespace phone {

// ---------------------------------------------------------------- text

bool utf8_to_utf16(std::string_view s, std::u16string &out) {
    // On failure out keeps what was decoded before the bad byte; decode_file compares against that
    // part to find the line. The decoder moves i on, so the loop has no step of its own.
    out.clear();
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        char32_t cp;
        if (!utf8::decode(s, i, cp)) return false;
        utf16::append(out, cp);
    }
    return true;
}

std::string quote_text(std::u16string_view text) {
    std::string out = "\"";
    // Going byte by byte is enough, as the bytes of a longer UTF-8 character are all 0x80 or above
    // and cannot be taken for a quote or backslash. The text a\b comes out as "a\\b".
    for (char ch : to_utf8(text)) {
        if (ch == '"' || ch == '\\') out += '\\';
        out += ch;
    }
    out += '"';
    return out;
}

bool read_quoted(std::string_view s, std::size_t &pos, std::u16string &out, std::string &reason) {
    // pos must stand on the opening quote. It moves only on success, to just after the closing
    // quote, so the caller can go on from there.
    if (pos >= s.size() || s[pos] != '"') {
        reason = "expected a quoted text";
        return false;
    }
    std::string raw;
    for (std::size_t i = pos + 1; i < s.size(); ++i) {
        char ch = s[i];
        if (ch == '"') {
            if (!utf8_to_utf16(raw, out)) {
                reason = "the text is not valid UTF-8";
                return false;
            }
            pos = i + 1;
            return true;
        }
        // The escaped character is stepped over here, so an escaped quote does not end the text.
        // Other escapes, such as \n, are refused and not passed through.
        if (ch == '\\') {
            if (i + 1 >= s.size() || (s[i + 1] != '\\' && s[i + 1] != '"')) {
                reason = "a backslash in quoted text must be written \\\\ (or \\\" for a quote)";
                return false;
            }
            ch = s[++i];
        }
        raw += ch;
    }
    reason = "the quoted text has no closing quote";
    return false;
}

std::string registry_type_name(std::uint32_t type) {
    switch (type) {
        case REG_NONE:
            return "REG_NONE";
        case REG_SZ:
            return "REG_SZ";
        case REG_EXPAND_SZ:
            return "REG_EXPAND_SZ";
        case REG_BINARY:
            return "REG_BINARY";
        case REG_DWORD:
            return "REG_DWORD";
        case REG_DWORD_BIG_ENDIAN:
            return "REG_DWORD_BIG_ENDIAN";
        case REG_LINK:
            return "REG_LINK";
        case REG_MULTI_SZ:
            return "REG_MULTI_SZ";
        case REG_QWORD:
            return "REG_QWORD";
        default:
            // An unnamed type is given in decimal, unlike the hexadecimal type number in a hex(N):
            // value.
            return std::to_string(type);
    }
}

std::string hex_bytes(const std::vector<std::uint8_t> &data) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(data.size() * 2);
    for (auto b : data) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// ---------------------------------------------------------------- writing

bool is_clean_text(const RegValue &value) {
    // True only when the quoted form gives back exactly the same bytes. The reader adds one 16-bit
    // terminator, so text without one, with a null inside or with an odd byte must go out as hex.
    // The text Hi qualifies as 48 00 69 00 00 00; without the last two bytes it does not.
    const auto &d = value.data;
    if (value.type != REG_SZ || d.size() < 2 || d.size() % 2 != 0) return false;
    std::u16string units(d.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) units[i] = static_cast<char16_t>(d[2 * i] | (d[2 * i + 1] << 8));
    if (units.back() != 0) return false;
    units.pop_back();
    return units.find(u'\0') == std::u16string::npos && valid_name(units);
}

namespace {

constexpr std::size_t wrap_at = 78;  // with its backslash a line stays within 80 columns

std::string format_hex(std::string line, const std::vector<std::uint8_t> &data) {
    std::string out;
    std::size_t on_line = 0;
    for (std::size_t i = 0; i < data.size(); ++i) {
        std::string item = hex_bytes({data[i]});
        if (i + 1 < data.size()) item += ',';
        // The test of on_line puts at least one byte on each line, even after a very long value
        // name. A full continuation line holds 25 bytes: two spaces and 25 times three characters
        // make 77, and one more would pass 78.
        if (on_line > 0 && line.size() + item.size() > wrap_at) {
            out += line + "\\\n";
            line = "  ";
            on_line = 0;
        }
        line += item;
        ++on_line;
    }
    return out + line;
}

}  // namespace

std::string format_value(const RegValue &value) {
    // An empty name is the key's default value, written as @.
    std::string name = value.name.empty() ? "@" : quote_text(value.name);
    const auto &d = value.data;
    if (is_clean_text(value)) {
        std::u16string text;
        // Stopping two bytes early leaves out the terminator, which the reader puts back.
        for (std::size_t i = 0; i + 2 < d.size(); i += 2) text += static_cast<char16_t>(d[i] | (d[i + 1] << 8));
        return name + "=" + quote_text(text);
    }
    // A REG_DWORD of any other size falls through to hex(4):, which keeps its bytes as they are.
    // The bytes are stored lowest first, so 07 00 00 00 is written as dword:00000007.
    if (value.type == REG_DWORD && d.size() == 4) {
        char buf[16];
        // The top byte is made unsigned before the shift, since 0x80 and above would not fit a
        // signed int once moved up 24 bits.
        std::snprintf(buf, sizeof buf, "dword:%08x", unsigned(d[0] | d[1] << 8 | d[2] << 16 | unsigned(d[3]) << 24));
        return name + "=" + buf;
    }
    if (value.type == REG_BINARY) return format_hex(name + "=hex:", d);
    char type[24];
    // The type goes out in hexadecimal because value_line reads it back that way; REG_MULTI_SZ
    // becomes hex(7):.
    std::snprintf(type, sizeof type, "=hex(%x):", unsigned(value.type));
    return format_hex(name + type, d);
}

namespace {

// Every key but empty roots, each before the keys below it, children in their order.
void format_keys(const RegKey &root, std::string &out) {
    // A stack of its own replaces recursion, so deep trees do not use up the call stack.
    std::vector<const RegKey *> pending = {&root};
    while (!pending.empty()) {
        const RegKey &key = *pending.back();
        pending.pop_back();
        // Only a root has no parent. A key below one is written even without values, or empty keys
        // would be lost on reading back.
        if (key.parent() || !key.values().empty()) {
            out += '[';
            out += to_utf8(key.path());
            out += "]\n";
            for (const auto &v : key.values()) out += format_value(v) + "\n";
            out += "\n";
        }
        auto children = key.children();
        // Pushed in reverse so that the first child is popped first. If a root holds A and B, and
        // A holds A1, the order is root, A, A1, B.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

}  // namespace

std::string format_reg(const RegTree &tree) {
    std::string out(reg_header);
    out += "\n\n";
    for (const auto &root : tree.roots()) format_keys(*root, out);
    return out;
}

// ---------------------------------------------------------------- reading

namespace {

// The carriage return is dropped at the end too, so files with CRLF line ends read like those with
// plain line feeds. The result still points into the caller's text.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Only s is lowered, so the prefix must be given in lower case.
bool starts_with_nocase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Parses 1 to `max_digits` hex digits making up all of s.
bool parse_hex_number(std::string_view s, std::size_t max_digits, std::uint32_t &out) {
    // Callers pass at most 8 digits, which keeps the shifts within 32 bits. On failure out may
    // hold the digits read so far.
    if (s.empty() || s.size() > max_digits) return false;
    out = 0;
    for (char c : s) {
        int d = hex_digit(c);
        if (d < 0) return false;
        out = out << 4 | static_cast<std::uint32_t>(d);
    }
    return true;
}

// UTF-16LE files (as the registry editor writes them) are read as UTF-8.
std::string decode_file(std::string_view file) {
    // The byte order mark decides the encoding. A file without one is returned as it is, and
    // parse_reg checks later that it is UTF-8.
    if (file.size() >= 3 && file.substr(0, 3) == "\xEF\xBB\xBF") return std::string(file.substr(3));
    if (file.size() >= 2 && file.substr(0, 2) == "\xFE\xFF")
        throw RegParseError(1, "UTF-16 big-endian files are not supported; save it as UTF-8 or UTF-16LE");
    if (file.size() < 2 || file.substr(0, 2) != "\xFF\xFE") return std::string(file);
    if (file.size() % 2 != 0) throw RegParseError(1, "the UTF-16 file has an odd number of bytes");
    std::u16string units;
    for (std::size_t i = 2; i + 1 < file.size(); i += 2)
        units +=
            static_cast<char16_t>(static_cast<unsigned char>(file[i]) | static_cast<unsigned char>(file[i + 1]) << 8);
    // Converting there and back finds units that are not valid UTF-16, such as half of a surrogate
    // pair: they do not return the same.
    std::string utf8 = to_utf8(units);
    std::u16string back;
    if (!utf8_to_utf16(utf8, back) || back != units) {
        // Find the line of the first bad unit for the message.
        int line = 1;
        for (std::size_t i = 0; i < units.size() && i < back.size() && units[i] == back[i]; ++i)
            line += units[i] == u'\n';
        throw RegParseError(line, "the text is not valid UTF-16");
    }
    return utf8;
}

class Parser {
public:
    // The lines are views into text_, so the text is moved into its member before it is split. A
    // line break at the very end adds no empty last line.
    explicit Parser(std::string text) : text_(std::move(text)) {
        std::size_t start = 0;
        while (start <= text_.size()) {
            std::size_t end = text_.find('\n', start);
            if (end == std::string::npos) {
                if (start < text_.size()) lines_.push_back(std::string_view(text_).substr(start));
                break;
            }
            lines_.push_back(std::string_view(text_).substr(start, end - start));
            start = end + 1;
        }
    }

    std::vector<RegEdit> run() {
        if (lines_.empty())
            throw RegParseError(1, "the file is empty; expected the line \"" + std::string(reg_header) + "\"");
        auto header = trim(lines_[0]);
        if (header == "REGEDIT4")
            throw RegParseError(1,
                                "REGEDIT4 files (8-bit text) are not read; export the keys again as a version 5.00 "
                                "file, whose first line is \"" +
                                    std::string(reg_header) + "\"");
        if (header != reg_header)
            throw RegParseError(1, "not a registry file: the first line must be \"" + std::string(reg_header) + "\"");
        for (next_ = 1; next_ < lines_.size();) {
            int line = static_cast<int>(next_) + 1;
            auto s = trim(lines_[next_++]);
            if (s.empty() || s.front() == ';') continue;
            if (s.front() == '[')
                key_line(s, line);
            else if (s.front() == '"' || s.front() == '@')
                value_line(s, line);
            else
                throw RegParseError(line, "expected a [key] line or a \"name\"=value line");
        }
        // Hands the list over and leaves the parser without it, so run() is for one call only.
        return std::move(edits_);
    }

private:
    void key_line(std::string_view s, int line) {
        if (s.back() != ']') throw RegParseError(line, "the key line has no closing ]");
        // The line starts with [ and ends with ], so it has at least two characters and the length
        // cannot wrap below zero.
        std::string_view inner = s.substr(1, s.size() - 2);
        bool remove = !inner.empty() && inner.front() == '-';
        if (remove) inner.remove_prefix(1);
        std::u16string path;
        if (!utf8_to_utf16(inner, path)) throw RegParseError(line, "the key path is not valid UTF-8");
        auto slash = path.find(u'\\');
        // Without a backslash, slash is npos and the whole path is the root name. A root alone may
        // be opened as a key but not removed.
        std::u16string_view root_name = std::u16string_view(path).substr(0, slash);
        bool known_root = false;
        for (auto r : RegTree::root_names) known_root = known_root || same_name(r, root_name);
        if (!known_root)
            throw RegParseError(
                line, "unknown root key \"" + to_utf8(root_name) +
                          "\"; expected HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, HKEY_CLASSES_ROOT or HKEY_USERS");
        std::string why;
        if (slash != std::u16string::npos && !split_key_path(std::u16string_view(path).substr(slash + 1), &why))
            throw RegParseError(line, "bad key path: " + why);
        if (remove && slash == std::u16string::npos) throw RegParseError(line, "a root key cannot be removed");
        edits_.push_back({remove ? RegEdit::Kind::DeleteKey : RegEdit::Kind::Key, line, path, {}});
        // After a removed key no key is open, so a value line that follows is an error until the
        // next [key] line.
        current_ = remove ? std::u16string() : path;
    }

    void value_line(std::string_view s, int line) {
        if (current_.empty()) throw RegParseError(line, "a value before any [key] line");
        RegEdit edit{RegEdit::Kind::Value, line, current_, {}};
        std::size_t pos = 0;
        // The name stays empty for @, the same form that format_value writes for the default
        // value.
        if (s.front() == '@') {
            pos = 1;
        } else {
            std::string reason;
            if (!read_quoted(s, pos, edit.value.name, reason)) throw RegParseError(line, "value name: " + reason);
            if (!valid_name(edit.value.name)) throw RegParseError(line, "the value name holds a control character");
        }
        // Blanks on either side of the = are allowed.
        std::string_view rest = trim(s.substr(pos));
        if (rest.empty() || rest.front() != '=') throw RegParseError(line, "expected = after the value name");
        rest = trim(rest.substr(1));

        auto &v = edit.value;
        // Only a bare dash removes the value; a quoted "-" is a text of one character.
        if (rest == "-") {
            edit.kind = RegEdit::Kind::DeleteValue;
        } else if (!rest.empty() && rest.front() == '"') {
            std::size_t p = 0;
            std::u16string text;
            std::string reason;
            if (!read_quoted(rest, p, text, reason)) throw RegParseError(line, reason);
            if (!trim(rest.substr(p)).empty()) throw RegParseError(line, "unexpected text after the closing quote");
            v.type = REG_SZ;
            // Stored as UTF-16 with the low byte first, then one terminator: the text A becomes 41
            // 00 00 00.
            for (char16_t c : text) {
                v.data.push_back(static_cast<std::uint8_t>(c & 0xFF));
                v.data.push_back(static_cast<std::uint8_t>(c >> 8));
            }
            v.data.push_back(0);
            v.data.push_back(0);
        } else if (starts_with_nocase(rest, "dword:")) {
            std::uint32_t n;
            if (!parse_hex_number(rest.substr(6), 8, n)) throw RegParseError(line, "dword: needs 1 to 8 hex digits");
            v.type = REG_DWORD;
            // Lowest byte first, the order format_value expects: dword:1f gives 1f 00 00 00.
            for (int i = 0; i < 4; ++i) v.data.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
        } else if (starts_with_nocase(rest, "hex:")) {
            v.type = REG_BINARY;
            hex_list(rest.substr(4), line, v.data);
        } else if (starts_with_nocase(rest, "hex(")) {
            // The type stands between the 4 characters of hex( and the closing bracket, so hex(7):
            // gives 7. An empty hex(): is refused, as a number needs a digit.
            auto close = rest.find("):");
            if (close == std::string_view::npos || !parse_hex_number(rest.substr(4, close - 4), 8, v.type))
                throw RegParseError(line, "hex(N): needs the type N in hex, as in hex(7):");
            hex_list(rest.substr(close + 2), line, v.data);
        } else {
            throw RegParseError(line, "unknown kind of value; expected \"text\", dword:, hex: or hex(N):");
        }
        edits_.push_back(std::move(edit));
    }

    // Comma-separated bytes; a trailing backslash continues the list on the next line.
    void hex_list(std::string_view s, int line, std::vector<std::uint8_t> &out) {
        // Each turn handles one line of the list. An empty list is allowed and gives no bytes, as
        // for a value without data.
        while (true) {
            s = trim(s);
            bool more = !s.empty() && s.back() == '\\';
            // Trimmed again, since blanks may stand before the backslash.
            if (more) s = trim(s.substr(0, s.size() - 1));
            std::size_t start = 0;
            while (start < s.size()) {
                std::size_t comma = s.find(',', start);
                std::string_view item = trim(s.substr(start, comma == std::string_view::npos ? comma : comma - start));
                std::uint32_t b;
                // The size test makes every byte exactly two digits; it also catches an empty
                // item, as in 01,,02.
                if (item.size() != 2 || !parse_hex_number(item, 2, b))
                    throw RegParseError(line, "bad byte \"" + std::string(item) +
                                                  "\" in a hex list; bytes are two hex digits apart by commas");
                out.push_back(static_cast<std::uint8_t>(b));
                if (comma == std::string_view::npos) break;
                start = comma + 1;
                // A comma may end the line before its continuation.
                if (start == s.size() && !more) throw RegParseError(line, "the hex list ends with a comma");
            }
            if (!more) return;
            if (next_ >= lines_.size()) throw RegParseError(line, "the file ends inside a continued hex list");
            // From here on errors name the continuation line, not the one the value began on.
            // Moving next_ keeps run() from reading that line a second time.
            line = static_cast<int>(next_) + 1;
            s = lines_[next_++];
        }
    }

    std::string text_;
    // Views into text_, which must stay unchanged and in place for as long as they are used.
    std::vector<std::string_view> lines_;
    // Index of the next unread line, moved on by both run() and hex_list.
    std::size_t next_ = 0;
    // Path of the key that value lines belong to; empty while none is open.
    std::u16string current_;
    std::vector<RegEdit> edits_;
};

}  // namespace

std::vector<RegEdit> parse_reg(std::string_view file, bool whole_lines) {
    // The cut-short test comes before the UTF-8 test, so a file cut inside a character is reported
    // as cut and not as badly encoded.
    std::string text = decode_file(file);
    // Its last line is part of one, however it reads ("dword:0000" of "dword:00000007").
    if (whole_lines && !text.empty() && text.back() != '\n')
        throw RegParseError(static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1,
                            "the file ends in the middle of this line (no line break after it): it was cut short");
    // Bad UTF-8 is reported on its own line.
    int line = 1;
    // Goes through every line, comments included, so bad bytes are refused even where the parser
    // would skip them.
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        std::string_view l =
            std::string_view(text).substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::u16string ignored;
        if (!utf8_to_utf16(l, ignored)) throw RegParseError(line, "the line is not valid UTF-8");
        if (end == std::string::npos) break;
        start = end + 1;
        ++line;
    }
    return Parser(std::move(text)).run();
}

void apply_reg(RegTree &tree, const std::vector<RegEdit> &edits) {
    // The key that value edits act on, carried from one edit to the next, so the edits must be
    // applied in file order; the path inside a value edit is not looked at.
    RegKey *key = nullptr;
    for (const auto &e : edits) {
        switch (e.kind) {
            case RegEdit::Kind::Key:
                key = tree.make(e.key);
                break;
            case RegEdit::Kind::DeleteKey:
                tree.remove(e.key);
                // The removed key may be the one held here or one above it, so the pointer is
                // dropped; value edits do nothing until a key is opened again.
                key = nullptr;
                break;
            case RegEdit::Kind::Value:
                if (key) key->set_value(e.value.name, e.value.type, e.value.data);
                break;
            case RegEdit::Kind::DeleteValue:
                if (key) key->remove_value(e.value.name);
                break;
        }
    }
}

}  // namespace phone
