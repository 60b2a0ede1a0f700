/*
 * Turns raw resource bytes into the plain structs of the header, walking the data front to back
 * through a ByteReader that holds the read position and the wording for errors. The order of the
 * reads is the format itself, so swapping two of them shifts the fields that follow. Dialogs and
 * menus first decide between the standard and the extended layout, then hand the same reader to
 * the item helpers, which carry on where the caller stopped. Bad data leaves by exception, so a
 * caller does not receive a half-filled result. choose_icon is the exception: it reads no bytes
 * and ranks entries already parsed.
 */
#include "phone/kernel/resource_formats.h"

#include <cstdlib>

#include "phone/kernel/byte_reader.h"

namespace phone {

namespace {

constexpr std::uint32_t kDsSetFont = 0x40;
constexpr std::uint16_t kMfPopup = 0x0010;
constexpr std::uint16_t kMfEnd = 0x0080;
// Also tested against the type field of a MENUEX item, where the separator bit has the same value.
constexpr std::uint16_t kMfSeparator = 0x0800;
// Bits of the MENUEX item's own flag word. Popup is 0x01 here but 0x0010 in a standard template,
// so the two sets can't be mixed.
constexpr std::uint8_t kMenuExPopup = 0x01;
constexpr std::uint8_t kMenuExEnd = 0x80;
// Deeper than any real menu; stops a template whose popups never end from recursing
// through the whole buffer.
constexpr int kMaxMenuDepth = 32;

// Called right after the title, and only when the style has DS_SETFONT; without that bit these
// fields are not in the data, and reading them would consume the first item. The extended form
// puts weight, italic and charset between the size and the face name.
void read_dialog_font(ByteReader &r, DialogTemplate &t) {
    t.has_font = true;
    t.point_size = r.u16("font point size");
    if (t.extended) {
        t.weight = r.u16("font weight");
        t.italic = r.u8("font italic flag") != 0;
        t.charset = r.u8("font character set");
    }
    t.face = r.string("font face name");
}

// Expects the reader already aligned to the item's start. The extended layout adds a help id,
// stores the extended style before the style, and widens the control id from 16 to 32 bits.
DialogItem read_dialog_item(ByteReader &r, bool extended) {
    DialogItem item;
    if (extended) {
        item.help_id = r.u32("help id");
        item.exstyle = r.u32("extended style");
        item.style = r.u32("style");
    } else {
        item.style = r.u32("style");
        item.exstyle = r.u32("extended style");
    }
    item.x = r.i16("x");
    item.y = r.i16("y");
    item.cx = r.i16("cx");
    item.cy = r.i16("cy");
    item.id = extended ? r.u32("id") : r.u16("id");
    item.window_class = r.string_or_ordinal("class", false);
    item.text = r.string_or_ordinal("text", false);
    // The size word means different things in the two forms: a standard item storing 6 has 4 bytes
    // of data after it, while an extended item storing 3 has 3. Zero means no data in both.
    const std::uint16_t n = r.u16("creation data size");
    std::size_t data_bytes = n;
    if (!extended && n != 0) {
        // In a standard template a non-zero size counts the size word itself.
        if (n < 2) r.fail("creation data size " + std::to_string(n) + " is smaller than its own size word");
        data_bytes = n - 2u;
    }
    const unsigned char *p = r.bytes(data_bytes, "creation data");
    item.creation_data.assign(p, p + data_bytes);
    return item;
}

// Reads one item and, for a popup, its whole subtree. `last` reports whether this item closes the
// level it sits on, which the caller's loop uses to stop, since the format stores no item count.
MenuItem read_standard_menu_item(ByteReader &r, bool &last, int depth) {
    MenuItem item;
    const std::uint16_t option = r.u16("menu item flags");
    last = (option & kMfEnd) != 0;
    item.flags = option & ~kMfEnd;
    item.popup = (option & kMfPopup) != 0;
    // A standard popup stores no id word, so its text follows the flags directly; reading an id
    // here would swallow the first character.
    if (!item.popup) item.id = r.u16("menu item id");
    item.text = r.string("menu item text");
    item.separator = (option & kMfSeparator) != 0 || (!item.popup && option == 0 && item.id == 0 && item.text.empty());
    if (item.popup) {
        if (depth >= kMaxMenuDepth) r.fail("popup menus nested deeper than " + std::to_string(kMaxMenuDepth));
        // Kept apart from `last`: the end of the children must not end the level the popup is on.
        // Flags 0x0090 mark a popup that is itself the last of its level, yet its children still
        // follow it.
        bool child_last = false;
        do {
            item.children.push_back(read_standard_menu_item(r, child_last, depth + 1));
        } while (!child_last);
    }
    return item;
}

// The MENUEX counterpart of read_standard_menu_item, with the same `last` and depth rules. Items
// are padded to 4 bytes, and a popup keeps its id as well as a help id.
MenuItem read_menuex_item(ByteReader &r, bool &last, int depth) {
    r.align(4);
    MenuItem item;
    item.type = r.u32("menu item type");
    item.state = r.u32("menu item state");
    item.id = r.u32("menu item id");
    const std::uint16_t res_info = r.u16("menu item flags");
    item.text = r.string("menu item text");
    item.flags = item.type | item.state;  // the MFT_ and MFS_ bits share the MF_ values
    item.popup = (res_info & kMenuExPopup) != 0;
    item.separator = (item.type & kMfSeparator) != 0;
    last = (res_info & kMenuExEnd) != 0;
    if (item.popup) {
        // The variable-length text can end off a 4-byte boundary, so the help id is preceded by
        // padding. It comes before the first child and is present only for popups.
        r.align(4);
        item.help_id = r.u32("popup help id");
        // Top-level items have depth 0, so 32 popups may be nested and the 33rd is refused before
        // its children are read.
        if (depth >= kMaxMenuDepth) r.fail("popup menus nested deeper than " + std::to_string(kMaxMenuDepth));
        bool child_last = false;
        do {
            item.children.push_back(read_menuex_item(r, child_last, depth + 1));
        } while (!child_last);
    }
    return item;
}

}  // namespace

std::u16string predefined_class_name(std::uint16_t atom) {
    switch (atom) {
        case kClassButton:
            return u"BUTTON";
        case kClassEdit:
            return u"EDIT";
        case kClassStatic:
            return u"STATIC";
        case kClassListBox:
            return u"LISTBOX";
        case kClassScrollBar:
            return u"SCROLLBAR";
        case kClassComboBox:
            return u"COMBOBOX";
        default:
            return {};
    }
}

DialogTemplate parse_dialog_template(const void *data, std::size_t size) {
    ByteReader r(data, size, "dialog template");
    DialogTemplate t;
    std::uint16_t count = 0;
    // An extended template starts with version 1 and the signature 0xFFFF.
    if (size >= 4) {
        const std::uint16_t version = r.u16("version");
        const std::uint16_t signature = r.u16("signature");
        t.extended = version == 1 && signature == 0xFFFF;
        // In a standard template these 4 bytes are the style, so they must be read again. Both
        // words have to match, because a style may well have a low word of 1.
        r.seek(0);
    }
    if (t.extended) {
        r.seek(4);
        t.help_id = r.u32("help id");
        t.exstyle = r.u32("extended style");
        t.style = r.u32("style");
    } else {
        t.style = r.u32("style");
        t.exstyle = r.u32("extended style");
    }
    count = r.u16("item count");
    t.x = r.i16("x");
    t.y = r.i16("y");
    t.cx = r.i16("cx");
    t.cy = r.i16("cy");
    t.menu = r.string_or_ordinal("menu", true);
    t.window_class = r.string_or_ordinal("class", true);
    t.title = r.string("title");
    if (t.style & kDsSetFont) read_dialog_font(r, t);
    t.items.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        r.align(4);  // every item starts on a DWORD boundary
        // Set before the item's reads so that a failure inside it names the item, counted from 1.
        r.set_context("item " + std::to_string(i + 1) + " of " + std::to_string(count));
        t.items.push_back(read_dialog_item(r, t.extended));
    }
    return t;
}

MenuTemplate parse_menu_template(const void *data, std::size_t size) {
    ByteReader r(data, size, "menu template");
    MenuTemplate t;
    const std::uint16_t version = r.u16("version");
    const std::uint16_t offset = r.u16("header size");
    bool last = false;
    if (version == 0) {
        // The offset counts the bytes between the header and the first item.
        r.seek(4 + std::size_t{offset});
        do {
            t.items.push_back(read_standard_menu_item(r, last, 0));
        } while (!last);
    } else if (version == 1) {
        t.extended = true;
        // MENUEX: the offset counts from the end of the offset field itself.
        t.help_id = r.u32("help id");
        r.seek(4 + std::size_t{offset});
        do {
            t.items.push_back(read_menuex_item(r, last, 0));
        } while (!last);
    } else {
        r.fail("unknown menu template version " + std::to_string(version));
    }
    return t;
}

MenuBarRecord parse_menu_bar_record(const void *data, std::size_t size) {
    ByteReader r(data, size, "menu-bar record");
    MenuBarRecord rec;
    rec.menu_id = r.u16("menu id");
    const std::uint16_t count = r.u16("button count");
    // A button is seven 16-bit words, 14 bytes, after a 4-byte header: two buttons need 32 bytes.
    // Comparing for equality refuses trailing bytes as well as missing ones.
    const std::size_t expected = 4 + std::size_t{count} * 14;
    if (size != expected) {
        r.fail("holds " + std::to_string(size) + " bytes, but " + std::to_string(count) + " buttons take " +
               std::to_string(expected));
    }
    for (unsigned i = 0; i < count; ++i) {
        r.set_context("button " + std::to_string(i + 1));
        MenuBarButton b;
        b.image = r.u16("image");
        b.command = r.u16("command");
        b.state = r.u16("state");
        b.style = r.u16("style");
        b.label_id = r.u16("label id");
        b.reserved = r.u16("reserved word");
        b.popup_index = r.u16("popup index");
        rec.buttons.push_back(b);
    }
    return rec;
}

// Entries have no index table, so the one wanted is found by stepping over those before it. With
// nine empty entries in front, entry 9 has its length word at byte 18 and its text at byte 20.
std::optional<StringSlot> locate_string(const void *block, std::size_t size, unsigned index) {
    ByteReader r(block, size, "string table block");
    if (index > 15) r.fail("entry " + std::to_string(index) + " is outside a block of 16");
    // The loop needs no bound of its own: the check above keeps index at 15 or less, so it is
    // reached or a read fails first.
    for (unsigned i = 0;; ++i) {
        r.set_context("entry " + std::to_string(i));
        const std::uint16_t length = r.u16("length");
        const std::size_t offset = r.offset();
        r.bytes(std::size_t{length} * 2, "text");
        if (i == index) {
            if (length == 0) return std::nullopt;
            return StringSlot{offset, length};
        }
    }
}

// Asking for the last entry forces a walk over all sixteen; whether that entry is empty doesn't
// matter, so the result is dropped.
void check_string_block(const void *block, std::size_t size) { locate_string(block, size, 15); }

std::vector<IconGroupEntry> parse_icon_group(const void *data, std::size_t size) {
    ByteReader r(data, size, "icon group");
    if (r.u16("reserved word") != 0) r.fail("the directory's first word is not 0");
    const std::uint16_t type = r.u16("type");
    if (type != 1 && type != 2) r.fail("type " + std::to_string(type) + " is neither an icon (1) nor a cursor (2)");
    const std::uint16_t count = r.u16("image count");
    std::vector<IconGroupEntry> group;
    for (unsigned i = 0; i < count; ++i) {
        r.set_context("image " + std::to_string(i + 1) + " of " + std::to_string(count));
        IconGroupEntry e;
        const std::uint8_t w = r.u8("width");
        const std::uint8_t h = r.u8("height");
        // A byte can't hold 256, so the format stores that size as 0.
        e.width = w ? w : 256;
        e.height = h ? h : 256;
        e.color_count = r.u8("colour count");
        r.u8("reserved byte");
        e.planes = r.u16("planes");
        e.bit_count = r.u16("bit count");
        e.bytes = r.u32("image size");
        e.id = r.u16("image id");
        group.push_back(e);
    }
    return group;
}

// The result points into `group`, so it is valid only while that vector lives and is not
// reallocated. The lowest score wins, and on a full tie the earlier entry stays.
const IconGroupEntry *choose_icon(const std::vector<IconGroupEntry> &group, int size) {
    const IconGroupEntry *best = nullptr;
    long best_score = 0;
    for (const IconGroupEntry &e : group) {
        const int d = e.width - size;
        // Shrinking a larger image is better than growing a smaller one.
        const long distance = d >= 0 ? d : -2L * d;
        int depth = e.bit_count;
        // Entries may leave the bit count 0; the depth is then estimated from the colour count, so
        // 16 colours give 4 bits and a count of 0 gives 8.
        if (depth == 0) depth = e.color_count == 0 ? 8 : e.color_count <= 2 ? 1 : e.color_count <= 16 ? 4 : 8;
        // One pixel of distance weighs 64, more than a depth of 32 can offset, so depth decides
        // only between equal distances. For size 26, a 32-pixel image at 32 bits scores 6*64-32 =
        // 352 and a 16-pixel one at 4 bits 20*64-4 = 1276.
        const long score = distance * 64 - depth;
        // Scores can be negative (an exact size at 4 bits gives -4), so the first entry is
        // recognised by the null pointer and not by a starting score.
        if (!best || score < best_score) {
            best = &e;
            best_score = score;
        }
    }
    return best;
}

}  // namespace phone
