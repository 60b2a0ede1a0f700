// The registry editor's text format ("Windows Registry Editor Version 5.00"): how the
// phone keeps its registry on disk and how .reg files are imported.
//
//   [HKEY_LOCAL_MACHINE\Software\Microsoft\Clock\0]
//   "AlarmText"="Wake up"          REG_SZ that is clean text ending in its one NUL
//   "Len_AlarmText"=dword:00000007  REG_DWORD of exactly 4 bytes
//   "AlarmTime"=hex:e0,01           REG_BINARY
//   "Odd"=hex(1):41,00              any other type, or REG_SZ that is not clean text
//   @="..."                         the key's default value
//   [-HKEY_...]  "name"=-           (imports) remove a key or a value
//
// Long hex lists continue on the next line after a trailing backslash. Every value comes
// back from the file byte for byte.
//
// The reader has one rule: it takes the version 5.00 format as the registry editor
// exports it (blank lines, ; comments and blanks around items allowed) and refuses
// anything else with its line and what it expected, never guessing: no REGEDIT4 files
// (their 8-bit text is another format), bytes of exactly two hex digits, key names of
// at most 255 characters, keys at most 512 levels deep.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "phone/kernel/reg_tree.h"

namespace phone {

struct RegParseError : std::runtime_error {
    int line;
    std::string reason;
    RegParseError(int line_, std::string reason_)
        : std::runtime_error("line " + std::to_string(line_) + ": " + reason_),
          line(line_),
          reason(std::move(reason_)) {}
};

// One step of a .reg file, applied in order.
struct RegEdit {
    enum class Kind { Key, DeleteKey, Value, DeleteValue };
    Kind kind = Kind::Key;
    int line = 0;
    std::u16string key;  // the full path, "HKEY_LOCAL_MACHINE\..."
    RegValue value;      // Value: the value; DeleteValue: its name
};

inline constexpr std::string_view reg_header = "Windows Registry Editor Version 5.00";

// Reads a whole file (UTF-8, with or without BOM, or UTF-16LE with BOM). Throws
// RegParseError for the first line that does not parse. With `whole_lines` (the phone's
// own registry.reg, which it always ends with a line break) a file that ends in the middle
// of a line is refused as cut short; an imported file need not end with a line break.
std::vector<RegEdit> parse_reg(std::string_view file, bool whole_lines = false);
void apply_reg(RegTree &tree, const std::vector<RegEdit> &edits);

// The whole tree as a file: every key except empty roots, values in their order.
std::string format_reg(const RegTree &tree);
// One value's entry, `"name"=...`, with its continuation lines and no final newline.
std::string format_value(const RegValue &value);
// A REG_SZ whose bytes the quoted form gives back exactly.
bool is_clean_text(const RegValue &value);

// Quoted text with \\ and \" escaped, as UTF-8.
std::string quote_text(std::u16string_view text);
// Reads quoted text from s[pos] (an opening quote) and moves pos past the closing one.
// False, with a reason, when it is not well formed.
bool read_quoted(std::string_view s, std::size_t &pos, std::u16string &out, std::string &reason);

bool utf8_to_utf16(std::string_view s, std::u16string &out);   // false on bad UTF-8
std::string hex_bytes(const std::vector<std::uint8_t> &data);  // "e001", for logs
// "REG_SZ", "REG_DWORD", ...; a type without a name as its decimal number (for logs).
std::string registry_type_name(std::uint32_t type);

}  // namespace phone
