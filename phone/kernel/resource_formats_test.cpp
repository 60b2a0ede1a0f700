/*
 * Checks the resource parsers against records built by hand, field by field, with the Bytes
 * builder. The builder functions return well-formed samples, which the tests use twice: parsed
 * whole to compare fields, and cut at successive lengths to show that short data is refused with
 * the right error. Further tests alter one detail, such as a version, a size word or a count, and
 * expect a ResourceFormatError. The icon choice is tested on entries made directly, without any
 * bytes.
 */
#include "phone/kernel/resource_formats.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "phone/testing/byte_builder.h"

namespace phone {
namespace {

using testing::Bytes;

// Every strict prefix of a well-formed record must be refused as truncated.
void expect_every_prefix_truncated(const std::vector<std::uint8_t> &good,
                                   const std::function<void(const void *, std::size_t)> &parse) {
    // Starts at the empty buffer and stops one byte short of the whole record. `good` must
    // therefore end with a byte the parser needs, or its longest prefix would be accepted.
    for (std::size_t n = 0; n < good.size(); ++n) {
        // A copy of exactly n bytes, so that ASan sees any read past the end.
        std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        try {
            parse(cut.data(), cut.size());
            ADD_FAILURE() << "a prefix of " << n << " of " << good.size() << " bytes was accepted";
        } catch (const ResourceFormatError &e) {
            // The wording matters as well as the type: a cut record reported as malformed in some
            // other way would send the reader of the error looking in the wrong place.
            EXPECT_NE(std::string(e.what()).find("truncated"), std::string::npos) << n << ": " << e.what();
        }
    }
}

// ---------------------------------------------------------------- dialog templates

// The alarm screen's kind of template: DS_SETFONT, a date picker by class name, a
// static with IDC_STATIC, an icon static whose text is a resource ordinal.
Bytes standard_dialog() {
    Bytes b;
    // The style has bit 0x40 set, which is what makes the parser expect the font on the line after
    // the title. The 3 is the item count, followed by x, y, cx and cy.
    b.u32(0x90C00040).u32(0).u16(3).u16(0).u16(0).u16(126).u16(400);  // WS_POPUP|WS_VISIBLE|WS_CAPTION|DS_SETFONT
    b.u16(0).u16(0).str(u"");                                         // no menu, class or title
    b.u16(10).str(u"Nina");
    // A standard item: style first, then extended style, the rectangle and a 16-bit id. The final
    // 0 on the next line is the creation data size, with no bytes after it.
    b.align(4).u32(0x50010009).u32(0).u16(2).u16(3).u16(40).u16(12).u16(5001);
    b.str(u"SysDateTimePick32").str(u"").u16(0);
    b.align(4).u32(0x50020000).u32(0).u16(1).u16(2).u16(3).u16(4).u16(0xFFFF);
    b.ord(0x82).str(u"Hi").u16(0);
    b.align(4).u32(0x50000003).u32(0x200).u16(1).u16(1).u16(1).u16(1).u16(7);
    // The size 6 includes its own 2 bytes, leaving the two words that follow as data.
    b.str(u"Static").ord(300).u16(6).u16(0xBEEF).u16(0x0102);  // 4 bytes of creation data
    return b;
}

// The extended layout in the places where it differs from the standard one: version and signature
// up front, extended style before style, a longer font block, and an item with a help id and a
// wide id.
Bytes extended_dialog() {
    Bytes b;
    b.u16(1).u16(0xFFFF).u32(77).u32(0x8).u32(0x90200040).u16(1).u16(0).u16(0).u16(156).u16(400);
    b.ord(101).str(u"MyDialogClass").str(u"About");
    // Point size 10, weight 700, italic on, character set 0, then the face; the middle three do
    // not exist in the standard form.
    b.u16(10).u16(700).u8(1).u8(0).str(u"Nina");
    b.align(4).u32(5).u32(0x4).u32(0x50010000).u16(2).u16(3).u16(40).u16(12).u32(70000);
    // Here the size 3 counts only the bytes after it. An odd number also shows that the data is
    // not taken to be whole words.
    b.ord(0x80).str(u"Ok").u16(3).u8(0xA).u8(0xB).u8(0xC);
    return b;
}

TEST(DialogTemplate, StandardTemplateWithFontAndClassNames) {
    const Bytes b = standard_dialog();
    const DialogTemplate t = parse_dialog_template(b.data(), b.size());
    EXPECT_FALSE(t.extended);
    EXPECT_EQ(t.style, 0x90C00040u);
    EXPECT_EQ(t.exstyle, 0u);
    EXPECT_EQ(t.x, 0);
    EXPECT_EQ(t.cx, 126);
    EXPECT_EQ(t.cy, 400);
    EXPECT_TRUE(t.menu.empty());
    EXPECT_TRUE(t.window_class.empty());
    EXPECT_EQ(t.title, u"");
    ASSERT_TRUE(t.has_font);
    EXPECT_EQ(t.point_size, 10);
    EXPECT_EQ(t.face, u"Nina");
    // The weight is not stored in this form, so the 0 is the struct's default and not a value read
    // from the data.
    EXPECT_EQ(t.weight, 0);
    EXPECT_FALSE(t.italic);
    ASSERT_EQ(t.items.size(), 3u);

    const DialogItem &picker = t.items[0];
    EXPECT_EQ(picker.style, 0x50010009u);
    EXPECT_EQ(picker.x, 2);
    EXPECT_EQ(picker.y, 3);
    EXPECT_EQ(picker.cx, 40);
    EXPECT_EQ(picker.cy, 12);
    EXPECT_EQ(picker.id, 5001u);
    EXPECT_EQ(picker.window_class, NameOrId::named(u"SysDateTimePick32"));
    // An empty string still compares as a name, not as an ordinal, and the next field is read from
    // the right place after it.
    EXPECT_EQ(picker.text, NameOrId::named(u""));
    EXPECT_TRUE(picker.creation_data.empty());

    const DialogItem &label = t.items[1];
    EXPECT_EQ(label.id, 0xFFFFu);
    EXPECT_EQ(label.window_class, NameOrId::ordinal(kClassStatic));
    EXPECT_EQ(predefined_class_name(*label.window_class.id), u"STATIC");
    EXPECT_EQ(label.text, NameOrId::named(u"Hi"));

    const DialogItem &icon = t.items[2];
    EXPECT_EQ(icon.exstyle, 0x200u);
    EXPECT_EQ(icon.window_class, NameOrId::named(u"Static"));
    EXPECT_EQ(icon.text, NameOrId::ordinal(300));
    // The words 0xBEEF and 0x0102 come back low byte first, as the data is stored little-endian.
    EXPECT_EQ(icon.creation_data, (std::vector<std::uint8_t>{0xEF, 0xBE, 0x02, 0x01}));
}

TEST(DialogTemplate, ExtendedTemplate) {
    const Bytes b = extended_dialog();
    const DialogTemplate t = parse_dialog_template(b.data(), b.size());
    EXPECT_TRUE(t.extended);
    EXPECT_EQ(t.help_id, 77u);
    EXPECT_EQ(t.exstyle, 0x8u);
    EXPECT_EQ(t.style, 0x90200040u);
    EXPECT_EQ(t.cx, 156);
    EXPECT_EQ(t.menu, NameOrId::ordinal(101));
    EXPECT_EQ(t.window_class, NameOrId::named(u"MyDialogClass"));
    EXPECT_EQ(t.title, u"About");
    EXPECT_EQ(t.point_size, 10);
    EXPECT_EQ(t.weight, 700);
    EXPECT_TRUE(t.italic);
    EXPECT_EQ(t.face, u"Nina");
    ASSERT_EQ(t.items.size(), 1u);
    const DialogItem &ok = t.items[0];
    EXPECT_EQ(ok.help_id, 5u);
    EXPECT_EQ(ok.exstyle, 0x4u);
    EXPECT_EQ(ok.style, 0x50010000u);
    // 70000 doesn't fit in 16 bits; a 16-bit read would give 4464 and also shift the class that
    // follows.
    EXPECT_EQ(ok.id, 70000u);  // 32 bits in the extended form
    EXPECT_EQ(ok.window_class, NameOrId::ordinal(kClassButton));
    EXPECT_EQ(ok.text, NameOrId::named(u"Ok"));
    EXPECT_EQ(ok.creation_data, (std::vector<std::uint8_t>{0xA, 0xB, 0xC}));
}

// The data ends right after the title, so a parser that looked for a font regardless of the style
// would run off the end and throw.
TEST(DialogTemplate, WithoutSetFontThereIsNoFont) {
    Bytes b;
    b.u32(0x80000000).u32(0).u16(0).u16(1).u16(2).u16(3).u16(4).u16(0).u16(0).str(u"Title");
    const DialogTemplate t = parse_dialog_template(b.data(), b.size());
    EXPECT_FALSE(t.has_font);
    EXPECT_EQ(t.title, u"Title");
    EXPECT_EQ(t.y, 2);
    EXPECT_TRUE(t.items.empty());
}

TEST(DialogTemplate, TruncatedTemplatesAreRefused) {
    // Prefixes under 4 bytes are too short to show the extended signature, so for both samples
    // they go through the standard path.
    expect_every_prefix_truncated(standard_dialog().vec(),
                                  [](const void *p, std::size_t n) { parse_dialog_template(p, n); });
    expect_every_prefix_truncated(extended_dialog().vec(),
                                  [](const void *p, std::size_t n) { parse_dialog_template(p, n); });
}

TEST(DialogTemplate, ErrorNamesTheItemAndField) {
    const Bytes b = standard_dialog();
    // Cut in the middle of the second item's class atom.
    std::vector<std::uint8_t> cut = b.vec();
    // 0 doubles as "not found", which is unambiguous because the template begins with its style
    // and not with a class atom.
    std::size_t at = 0;
    for (std::size_t i = 0; i + 3 < cut.size(); ++i) {
        // An atom is stored as 0xFFFF and then its value. The item's id just before it is 0xFFFF
        // too, so there are four 0xFF bytes in a row; requiring 0x82 and 0 after the pair skips
        // the id and lands on the atom's marker.
        if (cut[i] == 0xFF && cut[i + 1] == 0xFF && cut[i + 2] == 0x82 && cut[i + 3] == 0) {
            at = i;
            break;
        }
    }
    ASSERT_NE(at, 0u);
    // Keeps the 0xFFFF marker and drops the atom's value, so the class field has begun but can't
    // be completed.
    cut.resize(at + 2);
    try {
        parse_dialog_template(cut.data(), cut.size());
        FAIL() << "accepted";
    } catch (const ResourceFormatError &e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("item 2 of 3"), std::string::npos) << m;
        EXPECT_NE(m.find("class"), std::string::npos) << m;
    }
}

TEST(DialogTemplate, CreationDataSizeSmallerThanItsWordIsRefused) {
    Bytes b;
    b.u32(0x80000000).u32(0).u16(1).u16(0).u16(0).u16(10).u16(10).u16(0).u16(0).str(u"");
    // The last word is a creation data size of 1, less than the 2 bytes it must count for itself.
    // Subtracting 2 without a check would wrap round to a huge length. An extended item could
    // store 1 and mean one byte.
    b.align(4).u32(0).u32(0).u16(0).u16(0).u16(1).u16(1).u16(1).ord(0x80).str(u"").u16(1);
    EXPECT_THROW(parse_dialog_template(b.data(), b.size()), ResourceFormatError);
}

// ---------------------------------------------------------------- menu templates

// What llvm-rc writes for
//   POPUP "Menu" { MENUITEM "Settings", 40001; MENUITEM SEPARATOR;
//                  POPUP "Sub" { MENUITEM "A", 40002, GRAYED } }
//   MENUITEM "Done", 40003
Bytes standard_menu() {
    Bytes b;
    // Version 0 and a header offset of 0, so the first item starts at byte 4.
    b.u16(0).u16(0);
    // No end bit and no id: a popup's text directly follows its flags.
    b.u16(0x0010).str(u"Menu");
    b.u16(0x0000).u16(40001).str(u"Settings");
    b.u16(0x0000).u16(0).str(u"");
    // Popup and end together (0x0010 and 0x0080): "Sub" is the last child of "Menu", but its own
    // child still comes before the top level resumes with "Done".
    b.u16(0x0090).str(u"Sub");
    // The end bit plus 0x0001 for grayed; it closes "Sub" only.
    b.u16(0x0081).u16(40002).str(u"A");
    b.u16(0x0080).u16(40003).str(u"Done");
    return b;
}

Bytes extended_menu() {
    Bytes b;
    // The offset 4 counts from byte 4 and so skips just the help id 9, putting the first item at
    // byte 8.
    b.u16(1).u16(4).u32(9);
    // Type, state and id come before the flag word here. 0x81 joins popup (0x01) and end (0x80),
    // making this the only top-level item; the help id 33 after the padding belongs to the popup.
    b.align(4).u32(0).u32(0).u32(10).u16(0x81).str(u"Menu").align(4).u32(33);
    b.align(4).u32(0).u32(0x8).u32(40001).u16(0).str(u"Settings");
    // The separator is marked by type 0x800, not by empty fields as in the standard sample.
    b.align(4).u32(0x800).u32(0).u32(0).u16(0).str(u"");
    b.align(4).u32(0).u32(0x3).u32(40003).u16(0x80).str(u"Done");
    return b;
}

TEST(MenuTemplate, StandardTree) {
    const Bytes b = standard_menu();
    const MenuTemplate m = parse_menu_template(b.data(), b.size());
    EXPECT_FALSE(m.extended);
    // Two items at the top show that the end bits inside "Menu" and "Sub" did not stop the outer
    // loop, and that "Done" was not taken for a child.
    ASSERT_EQ(m.items.size(), 2u);
    const MenuItem &popup = m.items[0];
    EXPECT_TRUE(popup.popup);
    EXPECT_EQ(popup.text, u"Menu");
    ASSERT_EQ(popup.children.size(), 3u);
    EXPECT_EQ(popup.children[0].text, u"Settings");
    EXPECT_EQ(popup.children[0].id, 40001u);
    EXPECT_FALSE(popup.children[0].separator);
    EXPECT_TRUE(popup.children[1].separator);
    const MenuItem &sub = popup.children[2];
    EXPECT_TRUE(sub.popup);
    EXPECT_EQ(sub.flags, 0x0010u);  // MF_POPUP kept, MF_END dropped
    ASSERT_EQ(sub.children.size(), 1u);
    EXPECT_EQ(sub.children[0].text, u"A");
    EXPECT_EQ(sub.children[0].id, 40002u);
    EXPECT_EQ(sub.children[0].flags, 0x0001u);  // MF_GRAYED
    EXPECT_EQ(m.items[1].text, u"Done");
    EXPECT_EQ(m.items[1].id, 40003u);
    EXPECT_FALSE(m.items[1].popup);
    EXPECT_TRUE(m.items[1].children.empty());
}

TEST(MenuTemplate, ExtendedTree) {
    const Bytes b = extended_menu();
    const MenuTemplate m = parse_menu_template(b.data(), b.size());
    EXPECT_TRUE(m.extended);
    EXPECT_EQ(m.help_id, 9u);
    ASSERT_EQ(m.items.size(), 1u);
    const MenuItem &popup = m.items[0];
    EXPECT_TRUE(popup.popup);
    EXPECT_EQ(popup.id, 10u);
    EXPECT_EQ(popup.help_id, 33u);
    ASSERT_EQ(popup.children.size(), 3u);
    EXPECT_EQ(popup.children[0].state, 0x8u);  // MFS_CHECKED
    EXPECT_EQ(popup.children[0].id, 40001u);
    EXPECT_TRUE(popup.children[1].separator);
    EXPECT_EQ(popup.children[2].text, u"Done");
    // The type is 0 for this item, so the combined flags equal its state; the end bit lives in the
    // separate flag word and does not show up here.
    EXPECT_EQ(popup.children[2].flags, 0x3u);  // MFS_GRAYED
}

TEST(MenuTemplate, TruncatedAndMalformedMenus) {
    expect_every_prefix_truncated(standard_menu().vec(),
                                  [](const void *p, std::size_t n) { parse_menu_template(p, n); });
    expect_every_prefix_truncated(extended_menu().vec(),
                                  [](const void *p, std::size_t n) { parse_menu_template(p, n); });
    Bytes version;
    // The item after the header is a valid standard one, so the version 2 is the sole reason for
    // refusal.
    version.u16(2).u16(0).u16(0x80).u16(1).str(u"x");
    EXPECT_THROW(parse_menu_template(version.data(), version.size()), ResourceFormatError);
    // Popups that open and never close run into the depth limit, not the stack's.
    Bytes deep;
    deep.u16(0).u16(0);
    // Far more than the 32 levels allowed: the popup at depth 32, the 33rd, is the one refused.
    for (int i = 0; i < 100; ++i) deep.u16(0x0010).str(u"p");
    // This ends only the innermost level. Without a depth limit the data would run out instead,
    // and the search for "nested" below tells the two failures apart.
    deep.u16(0x0080).u16(1).str(u"x");
    try {
        parse_menu_template(deep.data(), deep.size());
        FAIL() << "accepted";
    } catch (const ResourceFormatError &e) {
        EXPECT_NE(std::string(e.what()).find("nested"), std::string::npos) << e.what();
    }
}

// ---------------------------------------------------------------- menu-bar records

Bytes alarms_menu_bar() {
    Bytes b;
    b.u16(101).u16(2);
    // Image, command, state, style, label id, reserved word and popup index. The last word is
    // 0xFFFF for a button without a popup and 0 for the one that opens the menu's first popup.
    b.u16(0xFFFE).u16(40020).u16(4).u16(0x10).u16(40030).u16(0).u16(0xFFFF);  // Done
    b.u16(0xFFFE).u16(40021).u16(4).u16(0x18).u16(40031).u16(0).u16(0);       // Menu
    return b;
}

TEST(MenuBarRecord, Buttons) {
    const Bytes b = alarms_menu_bar();
    const MenuBarRecord r = parse_menu_bar_record(b.data(), b.size());
    EXPECT_EQ(r.menu_id, 101);
    ASSERT_EQ(r.buttons.size(), 2u);
    EXPECT_EQ(r.buttons[0].image, 0xFFFE);
    EXPECT_EQ(r.buttons[0].command, 40020);
    EXPECT_EQ(r.buttons[0].state, 4);
    EXPECT_EQ(r.buttons[0].style, 0x10);
    EXPECT_EQ(r.buttons[0].label_id, 40030);
    EXPECT_EQ(r.buttons[0].reserved, 0);
    EXPECT_EQ(r.buttons[0].popup_index, 0xFFFF);
    EXPECT_EQ(r.buttons[1].style, 0x18);
    EXPECT_EQ(r.buttons[1].popup_index, 0);
}

TEST(MenuBarRecord, SizeMustMatchTheCount) {
    // Only the menu id is cut here. Once the count has been read, a short record fails the size
    // comparison, whose message gives the two sizes instead of saying "truncated", so the cases
    // below check just the exception type.
    expect_every_prefix_truncated({0x65, 0x00}, [](const void *p, std::size_t n) { parse_menu_bar_record(p, n); });
    struct Case {
        const char *what;
        std::size_t keep;      // bytes of the good record kept
        unsigned extra_words;  // words appended
    };
    // The good record is 4 + 2 * 14 = 32 bytes. These come to 18, 25, 34 and 46 bytes, all under a
    // count that still says 2; the last holds a complete third button and must be refused all the
    // same.
    const Case cases[] = {
        {"one button short", 4 + 14, 0},
        {"half a button short", 4 + 14 + 7, 0},
        {"a word too many", 4 + 28, 1},
        {"a third button", 4 + 28, 7},
    };
    const Bytes good_record = alarms_menu_bar();
    for (const Case &c : cases) {
        Bytes b;
        const std::vector<std::uint8_t> &good = good_record.vec();
        b.raw(std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(c.keep)));
        for (unsigned i = 0; i < c.extra_words; ++i) b.u16(0);
        EXPECT_THROW(parse_menu_bar_record(b.data(), b.size()), ResourceFormatError) << c.what;
    }
    Bytes none;
    // A count of 0 is valid: the 4-byte header alone is exactly the expected size.
    none.u16(5).u16(0);
    EXPECT_TRUE(parse_menu_bar_record(none.data(), none.size()).buttons.empty());
}

// ---------------------------------------------------------------- string blocks

Bytes string_block() {
    Bytes b;
    for (unsigned i = 0; i < 16; ++i) {
        if (i == 9) {
            b.u16(5);
            for (char16_t c : std::u16string(u"Clock")) b.u16(c);
        } else if (i == 11) {
            b.u16(1).u16(u'A');
        } else {
            b.u16(0);
        }
    }
    return b;
}

TEST(StringBlock, LocatesEntries) {
    const Bytes b = string_block();
    struct Case {
        unsigned index;
        std::optional<std::u16string> text;
    };
    // Entry 11 is found only if the 10 bytes of "Clock" were stepped over correctly, and 10 and 15
    // check that empty entries are reported as no string even after text.
    const Case cases[] = {{9, u"Clock"}, {11, u"A"}, {0, std::nullopt}, {10, std::nullopt}, {15, std::nullopt}};
    for (const Case &c : cases) {
        const std::optional<StringSlot> slot = locate_string(b.data(), b.size(), c.index);
        ASSERT_EQ(slot.has_value(), c.text.has_value()) << c.index;
        if (!slot) continue;
        std::u16string got(slot->length, u'\0');
        // The slot's offset is in bytes and its length in UTF-16 units, hence the doubling of the
        // length alone.
        std::memcpy(got.data(), b.data() + slot->offset, slot->length * 2);
        EXPECT_EQ(got, *c.text) << c.index;
    }
    // 16 is the first index outside a block and is an error, unlike an empty entry, which gives no
    // value.
    EXPECT_THROW(locate_string(b.data(), b.size(), 16), ResourceFormatError);
}

TEST(StringBlock, TruncatedBlocksAreRefused) {
    // The block ends in four empty entries, so cuts among these are noticed only because the check
    // walks on to entry 15.
    expect_every_prefix_truncated(string_block().vec(), [](const void *p, std::size_t n) { check_string_block(p, n); });
}

// ---------------------------------------------------------------- icon groups

TEST(IconGroup, ParsesTheDirectory) {
    Bytes b;
    b.u16(0).u16(1).u16(2);
    // Width, height, colour count and reserved byte, then planes, bit count, image size and id: 14
    // bytes. The second image has 0 for both dimensions.
    b.u8(16).u8(16).u8(16).u8(0).u16(1).u16(4).u32(296).u16(1);
    b.u8(0).u8(0).u8(0).u8(0).u16(1).u16(32).u32(9000).u16(2);
    const std::vector<IconGroupEntry> g = parse_icon_group(b.data(), b.size());
    ASSERT_EQ(g.size(), 2u);
    EXPECT_EQ(g[0].width, 16);
    EXPECT_EQ(g[0].color_count, 16);
    EXPECT_EQ(g[0].bit_count, 4);
    EXPECT_EQ(g[0].bytes, 296u);
    EXPECT_EQ(g[0].id, 1);
    EXPECT_EQ(g[1].width, 256);  // a 0 byte means 256
    EXPECT_EQ(g[1].height, 256);
    EXPECT_EQ(g[1].id, 2);
    expect_every_prefix_truncated(b.vec(), [](const void *p, std::size_t n) { parse_icon_group(p, n); });

    Bytes bitmap_type;
    // Type 3 with no images, so it is the type that gets refused and not a missing entry.
    bitmap_type.u16(0).u16(3).u16(0);
    EXPECT_THROW(parse_icon_group(bitmap_type.data(), bitmap_type.size()), ResourceFormatError);
}

TEST(IconGroup, ChoosesTheImageForASize) {
    std::vector<IconGroupEntry> g;
    // Builds square entries with the colour count left 0. As the bit count is given, the depth
    // comes from it directly and is not estimated.
    auto add = [&](int size, int bits, std::uint16_t id) {
        IconGroupEntry e;
        e.width = e.height = size;
        e.bit_count = bits;
        e.id = id;
        g.push_back(e);
    };
    add(16, 4, 1);
    // The shallower 32-pixel image comes before the deeper one, so choosing the first exact match
    // would give id 2 and fail the first case.
    add(32, 8, 2);
    add(32, 32, 3);
    add(48, 8, 4);
    struct Case {
        int size;
        std::uint16_t id;
    };
    const Case cases[] = {
        {32, 3},           // exact size, deepest colour
        {16, 1}, {44, 4},  // the larger neighbour
        {64, 4},           // nothing larger: the largest
        {8, 1},            // nothing smaller: the smallest
        {26, 3},           // 16 is 10 smaller, 32 only 6 larger
    };
    for (const Case &c : cases) {
        const IconGroupEntry *e = choose_icon(g, c.size);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->id, c.id) << "for " << c.size;
    }
    // An empty group gives null, so callers have to check the result before using it.
    EXPECT_EQ(choose_icon({}, 32), nullptr);
}

}  // namespace
}  // namespace phone
