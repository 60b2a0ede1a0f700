// The platform's binary resource formats, read from the bytes the resource compiler wrote:
// dialog templates (DLGTEMPLATE and DLGTEMPLATEEX), menu templates (standard and
// MENUEX), the shell's menu-bar records, string-table blocks and icon groups.
//
// Every parser takes a pointer and a size, reads nothing outside them and throws a
// ResourceFormatError naming the field and offset when the data is short or malformed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace phone {

class ResourceFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A resource or class reference: a 16-bit ordinal, a name, or nothing.
struct NameOrId {
    std::optional<std::uint16_t> id;
    std::u16string name;

    static NameOrId ordinal(std::uint16_t v) { return NameOrId{v, {}}; }
    static NameOrId named(std::u16string s) { return NameOrId{std::nullopt, std::move(s)}; }
    bool is_ordinal() const { return id.has_value(); }
    bool empty() const { return !id && name.empty(); }
    bool operator==(const NameOrId &) const = default;
};

// ---------------------------------------------------------------- dialog templates

// The predefined control classes a template names by atom.
enum : std::uint16_t {
    kClassButton = 0x0080,
    kClassEdit = 0x0081,
    kClassStatic = 0x0082,
    kClassListBox = 0x0083,
    kClassScrollBar = 0x0084,
    kClassComboBox = 0x0085,
};
// The registered name of a predefined class atom ("BUTTON"), or empty for another atom.
std::u16string predefined_class_name(std::uint16_t atom);

struct DialogItem {
    std::uint32_t help_id = 0;  // DLGTEMPLATEEX only
    std::uint32_t style = 0;
    std::uint32_t exstyle = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::uint32_t id = 0;                     // 16 bits in a standard template, as stored (IDC_STATIC is 0xFFFF)
    NameOrId window_class;                    // an atom (kClassButton...) or a class name
    NameOrId text;                            // the initial text, or a resource ordinal (a static's icon)
    std::vector<std::uint8_t> creation_data;  // the bytes after the size word
};

struct DialogTemplate {
    bool extended = false;  // DLGTEMPLATEEX
    std::uint32_t help_id = 0;
    std::uint32_t style = 0;
    std::uint32_t exstyle = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
    NameOrId menu;
    NameOrId window_class;
    std::u16string title;
    // Present with DS_SETFONT: point size and face; weight, italic and charset only in
    // the extended form (a standard template leaves the weight 0: not given).
    bool has_font = false;
    std::uint16_t point_size = 0;
    std::uint16_t weight = 0;
    bool italic = false;
    std::uint8_t charset = 0;
    std::u16string face;
    std::vector<DialogItem> items;
};

DialogTemplate parse_dialog_template(const void *data, std::size_t size);

// ---------------------------------------------------------------- menu templates

struct MenuItem {
    std::u16string text;
    std::uint32_t id = 0;       // command id (0 for a standard template's popups)
    std::uint32_t flags = 0;    // MF_* as stored, without the template's MF_END; MENUEX: type | state
    std::uint32_t type = 0;     // MENUEX: MFT_*
    std::uint32_t state = 0;    // MENUEX: MFS_*
    std::uint32_t help_id = 0;  // MENUEX popups
    bool popup = false;
    // MF_SEPARATOR, or what MENUITEM SEPARATOR compiles to: no flags, id 0, no text.
    bool separator = false;
    std::vector<MenuItem> children;
};

struct MenuTemplate {
    bool extended = false;
    std::uint32_t help_id = 0;
    std::vector<MenuItem> items;
};

MenuTemplate parse_menu_template(const void *data, std::size_t size);

// ---------------------------------------------------------------- menu-bar records

// One soft-key button of a menu-bar record (RCDATA, "SHMENUBAR" in scripts).
struct MenuBarButton {
    std::uint16_t image = 0;     // I_IMAGENONE
    std::uint16_t command = 0;   // sent as WM_COMMAND
    std::uint16_t state = 0;     // TBSTATE_*
    std::uint16_t style = 0;     // TBSTYLE_*
    std::uint16_t label_id = 0;  // the label's string id
    std::uint16_t reserved = 0;
    std::uint16_t popup_index = 0;  // top-level popup of the menu, or NOMENU
};

struct MenuBarRecord {
    std::uint16_t menu_id = 0;
    std::vector<MenuBarButton> buttons;
};

// The record must hold exactly the buttons its count announces.
MenuBarRecord parse_menu_bar_record(const void *data, std::size_t size);

// ---------------------------------------------------------------- string tables

// Where entry `index` (0..15) of a string-table block lies: byte offset of its first
// UTF-16 unit within the block, and its length in units. An empty entry is no string.
struct StringSlot {
    std::size_t offset = 0;
    std::size_t length = 0;
};
std::optional<StringSlot> locate_string(const void *block, std::size_t size, unsigned index);
// Checks that a block holds its sixteen entries.
void check_string_block(const void *block, std::size_t size);

// ---------------------------------------------------------------- icon groups

struct IconGroupEntry {
    int width = 0;  // 256 where the byte is 0
    int height = 0;
    int color_count = 0;
    int planes = 0;
    int bit_count = 0;
    std::uint32_t bytes = 0;
    std::uint16_t id = 0;  // the RT_ICON image's ordinal
};

// An RT_GROUP_ICON (or RT_GROUP_CURSOR) directory.
std::vector<IconGroupEntry> parse_icon_group(const void *data, std::size_t size);
// The image to show at `size` pixels: the exact size if there is one, else the nearest
// (a larger one preferred, since shrinking loses less); at equal size the deepest colour.
// Null for an empty group.
const IconGroupEntry *choose_icon(const std::vector<IconGroupEntry> &group, int size);

}  // namespace phone
