/*
 * Checks the text format by writing trees out, reading them back and comparing, and by feeding
 * hand-written files to the parser. Good input mostly goes through parse_reg and apply_reg into a
 * fresh tree, and assertions then look at keys, values or the exact text that format_reg and
 * format_value return. Bad input goes to parse_reg alone, and the line and reason in the thrown
 * RegParseError are checked. Tests share no mutable state: each builds its own tree or calls the
 * functions directly, so their order does not matter. The REG_ type constants come from windows.h.
 */
#include "phone/kernel/reg_file.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "phone/testing/byte_builder.h"

namespace phone {
namespace {

// Takes ints so that literals such as 0xE0 need no cast at the call. The cast keeps the low 8
// bits, so an entry above 255 would wrap without a sound.
std::vector<std::uint8_t> bytes(std::initializer_list<int> list) {
    std::vector<std::uint8_t> out;
    for (int b : list) out.push_back(static_cast<std::uint8_t>(b));
    return out;
}

using testing::units;

// Builds input too long to write out, such as a path of 513 levels. A count of zero or less gives
// an empty string.
std::string repeat(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Parsing finishes before anything is applied. A RegParseError is not caught here, so it ends the
// calling test as a failure.
RegTree read_tree(std::string_view text) {
    RegTree tree;
    apply_reg(tree, parse_reg(text));
    return tree;
}

// Spelled with the capitals that path() is expected to give back: the merge test compares against
// this exact text after importing the same key in other capitals.
constexpr std::u16string_view clock0 = u"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Clock\\0";

// ---------------------------------------------------------------- round trip

struct RoundTripCase {
    // Put into the failure trace, since the index alone would not tell which case broke.
    const char *what;
    RegValue value;
};

// Names must differ by more than case, because setting a name again in other capitals replaces the
// value already there. A duplicate would make the tree hold fewer values than this list and fail
// the count check.
std::vector<RoundTripCase> round_trip_cases() {
    std::vector<std::uint8_t> long_binary;
    // Long enough to need continuation lines. As 7 is odd, the first 256 entries take each byte
    // value once; at i = 37 the product 259 is stored as 3.
    for (int i = 0; i < 300; ++i) long_binary.push_back(static_cast<std::uint8_t>(i * 7));
    // Strings with NULs carry an explicit length, because construction from a bare literal stops
    // at the first NUL. The length counts UTF-16 units with the NULs: "Wake up" is 7 + 1 = 8, and
    // in the "beyond ASCII" case U+1F514 counts as two, giving 11. The unpaired surrogate's
    // literal is split before b, since b is a hex digit and would otherwise join the \xD800
    // escape.
    return {
        {"clean text", {u"AlarmText", REG_SZ, units(std::u16string(u"Wake up\0", 8))}},
        {"empty text, only its NUL", {u"Empty", REG_SZ, bytes({0, 0})}},
        {"REG_SZ of 0 bytes", {u"NoBytes", REG_SZ, {}}},
        {"REG_SZ without its NUL", {u"NoNul", REG_SZ, units(u"abc")}},
        {"REG_SZ of odd size", {u"Odd", REG_SZ, bytes({0x41, 0, 0x42})}},
        {"REG_SZ with a NUL inside", {u"Inner", REG_SZ, units(std::u16string(u"ab\0cd\0", 6))}},
        {"REG_SZ with two NULs at the end", {u"TwoNuls", REG_SZ, units(std::u16string(u"ab\0\0", 4))}},
        {"REG_SZ with a line break", {u"Lines", REG_SZ, units(std::u16string(u"one\r\ntwo\0", 9))}},
        {"REG_SZ with quotes and backslashes", {u"Path", REG_SZ, units(std::u16string(u"C:\\\"x\"\\\0", 8))}},
        {"REG_SZ beyond ASCII", {u"Umlaut", REG_SZ, units(std::u16string(u"Grüße \U0001F514 €\0", 11))}},
        {"REG_SZ with an unpaired surrogate",
         {u"Lone", REG_SZ,
          units(std::u16string(u"a\xD800"
                               u"b\0",
                               4))}},
        {"REG_DWORD", {u"Len_AlarmText", REG_DWORD, bytes({7, 0, 0, 0})}},
        {"REG_DWORD high bit", {u"Big", REG_DWORD, bytes({0x78, 0x56, 0x34, 0xF2})}},
        {"REG_DWORD of 3 bytes", {u"Short", REG_DWORD, bytes({1, 2, 3})}},
        {"REG_BINARY", {u"AlarmTime", REG_BINARY, bytes({0xE0, 0x01})}},
        {"REG_BINARY empty", {u"Nothing", REG_BINARY, {}}},
        {"REG_BINARY long, over several lines", {u"Long", REG_BINARY, long_binary}},
        {"REG_EXPAND_SZ", {u"Expand", REG_EXPAND_SZ, units(std::u16string(u"%windir%\0", 9))}},
        {"REG_MULTI_SZ", {u"Multi", REG_MULTI_SZ, units(std::u16string(u"a\0b\0\0", 5))}},
        {"REG_QWORD", {u"Quad", REG_QWORD, bytes({1, 2, 3, 4, 5, 6, 7, 8})}},
        {"REG_NONE", {u"None", REG_NONE, bytes({9})}},
        {"unusual type", {u"Strange", 0x12345678, bytes({0xAB})}},
        {"default value", {u"", REG_SZ, units(std::u16string(u"default\0", 8))}},
        {"name with quote and backslash", {u"a\"b\\c", REG_BINARY, bytes({1})}},
        {"name beyond ASCII", {u"Größe", REG_BINARY, bytes({2})}},
    };
}

// Puts all cases into one key, so that values are also checked against their neighbours: an entry
// that swallowed the next line would shift or drop what follows.
TEST(RegFileRoundTrip, EveryValueComesBackByteForByte) {
    RegTree tree;
    RegKey *key = tree.make(clock0);
    ASSERT_NE(key, nullptr);
    auto cases = round_trip_cases();
    for (const auto &c : cases) key->set_value(c.value.name, c.value.type, c.value.data);

    std::string text = format_reg(tree);
    RegTree back = read_tree(text);
    const RegKey *read = back.find(clock0);
    ASSERT_NE(read, nullptr) << text;
    // Must stop the test on a mismatch, because the loop below indexes values() by case number.
    // The index comparison also requires values to keep the order in which they were set.
    ASSERT_EQ(read->values().size(), cases.size()) << text;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(read->values()[i], cases[i].value) << text;
    }
    // Written again, the file is the same file.
    EXPECT_EQ(format_reg(back), text);
}

// Neither key gets a value, so each has to survive through its [key] line alone. The name "Sounds
// [new]" holds a closing bracket itself: a reader that ended the path at the first ] would cut it
// to "Sounds [new".
TEST(RegFileRoundTrip, KeysWithoutValuesAndTheirCaseSurvive) {
    RegTree tree;
    tree.make(u"HKEY_LOCAL_MACHINE\\Software\\Empty Key");
    tree.make(u"HKEY_CURRENT_USER\\ControlPanel\\Sounds [new]");
    std::string text = format_reg(tree);
    RegTree back = read_tree(text);
    ASSERT_NE(back.find(u"hkey_local_machine\\software\\empty key"), nullptr) << text;
    // The lookup is in capitals but the path must come back as created, which shows that case is
    // ignored for finding and still preserved through the file.
    EXPECT_EQ(back.find(u"HKEY_LOCAL_MACHINE\\SOFTWARE\\EMPTY KEY")->path(),
              u"HKEY_LOCAL_MACHINE\\Software\\Empty Key");
    EXPECT_NE(back.find(u"HKEY_CURRENT_USER\\ControlPanel\\Sounds [new]"), nullptr) << text;
    // A root never touched by the test exists in the tree that was read, and find and root return
    // the same object for it.
    EXPECT_EQ(back.find(u"HKEY_USERS"), back.root(u"HKEY_USERS"));
    EXPECT_TRUE(back.root(u"HKEY_USERS")->children().empty());
}

// ---------------------------------------------------------------- the form people read

TEST(RegFileFormat, ValuesAreWrittenInTheRegistryEditorsForms) {
    // Pins the exact text, which a round trip cannot do, since writer and reader could agree on a
    // wrong form. The DWORD bytes 07 00 00 00 are little-endian and print as 00000007, while two
    // bytes fall back to hex(4). The number in brackets is hexadecimal, so REG_QWORD, type 11, is
    // hex(b). For the path, C:\" turns into C:\\\" because both the backslash and the quote are
    // escaped.
    struct Case {
        RegValue value;
        const char *line;
    } cases[] = {
        {{u"AlarmText", REG_SZ, units(std::u16string(u"Wake up\0", 8))}, "\"AlarmText\"=\"Wake up\""},
        {{u"Path", REG_SZ, units(std::u16string(u"C:\\\"\0", 5))}, "\"Path\"=\"C:\\\\\\\"\""},
        {{u"NoNul", REG_SZ, units(u"ab")}, "\"NoNul\"=hex(1):61,00,62,00"},
        {{u"Len_AlarmText", REG_DWORD, bytes({7, 0, 0, 0})}, "\"Len_AlarmText\"=dword:00000007"},
        {{u"Short", REG_DWORD, bytes({7, 0})}, "\"Short\"=hex(4):07,00"},
        {{u"AlarmTime", REG_BINARY, bytes({0xE0, 0x01})}, "\"AlarmTime\"=hex:e0,01"},
        {{u"Nothing", REG_BINARY, {}}, "\"Nothing\"=hex:"},
        {{u"Quad", REG_QWORD, bytes({1, 0, 0, 0, 0, 0, 0, 0})}, "\"Quad\"=hex(b):01,00,00,00,00,00,00,00"},
        {{u"", REG_SZ, units(std::u16string(u"x\0", 2))}, "@=\"x\""},
        {{u"Empty", REG_SZ, bytes({0, 0})}, "\"Empty\"=\"\""},
    };
    for (const auto &c : cases) EXPECT_EQ(format_value(c.value), c.line);
}

TEST(RegFileFormat, LongHexListsContinueWithinEightyColumns) {
    // The name, = and hex: take 18 columns. Twenty bytes with their commas add 60 and the
    // backslash 1, making 79; a 21st byte would reach 82. The other 8 bytes go to the second line.
    std::vector<std::uint8_t> data(28, 0);
    std::string text = format_value({u"AlarmHandle", REG_BINARY, data});
    EXPECT_EQ(text,
              "\"AlarmHandle\"=hex:00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,\\\n"
              "  00,00,00,00,00,00,00,00");
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line has no newline, so find returns npos and the length runs to the end of the
        // text.
        std::size_t len = (end == std::string::npos ? text.size() : end) - start;
        EXPECT_LE(len, 80u);
        start = end == std::string::npos ? text.size() : end + 1;
    }
}

TEST(RegFileFormat, FileStartsWithTheHeaderAndListsKeysAlphabetically) {
    RegTree tree;
    // Created in the reverse of the expected order, so output in creation order would fail. The
    // root has children but no values of its own and gets no line.
    tree.make(u"HKEY_LOCAL_MACHINE\\b")->set_value(u"v", REG_BINARY, bytes({1}));
    tree.make(u"HKEY_LOCAL_MACHINE\\A");
    EXPECT_EQ(format_reg(tree),
              "Windows Registry Editor Version 5.00\n\n"
              "[HKEY_LOCAL_MACHINE\\A]\n\n"
              "[HKEY_LOCAL_MACHINE\\b]\n\"v\"=hex:01\n\n");
}

// ---------------------------------------------------------------- files people write

TEST(RegFileParse, ReadsWhatPeopleAndTheRegistryEditorWrite) {
    // Mixes accepted variations: CRLF line ends, an indented entry, blanks around =, capital hex
    // digits, a dword with a single digit and lists continued on an indented line. The continued
    // "List" must join to 61 00 00 00 00 00, which is "a", its NUL and the NUL that closes a
    // REG_MULTI_SZ.
    RegTree tree = read_tree(
        "Windows Registry Editor Version 5.00\r\n"
        "\r\n"
        "; the Clock's first alarm\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Clock\\0]\r\n"
        "\"AlarmFlags\"=hex:01\r\n"
        "  \"AlarmTime\" = hex:1E,\\\r\n"
        "    01\r\n"
        "\"Len_AlarmText\"=dword:7\r\n"
        "\"AlarmText\"=\"Get up\"\r\n"
        "\"List\"=hex(7):61,00,00,00,\\\r\n"
        "  00,00\r\n");
    const RegKey *key = tree.find(clock0);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(*key->value(u"AlarmFlags"), (RegValue{u"AlarmFlags", REG_BINARY, bytes({1})}));
    EXPECT_EQ(*key->value(u"AlarmTime"), (RegValue{u"AlarmTime", REG_BINARY, bytes({0x1E, 0x01})}));
    EXPECT_EQ(*key->value(u"Len_AlarmText"), (RegValue{u"Len_AlarmText", REG_DWORD, bytes({7, 0, 0, 0})}));
    EXPECT_EQ(*key->value(u"AlarmText"), (RegValue{u"AlarmText", REG_SZ, units(std::u16string(u"Get up\0", 7))}));
    EXPECT_EQ(*key->value(u"List"), (RegValue{u"List", REG_MULTI_SZ, bytes({0x61, 0, 0, 0, 0, 0})}));
}

TEST(RegFileParse, ReadsUtf16FilesWithTheirByteOrderMark) {
    std::u16string text =
        u"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Test]\r\n\"Name\"=\"Grüße\"\r\n";
    std::string file = "\xFF\xFE";
    for (char16_t c : text) {
        // Low byte first, as the FF FE mark announces: ü, U+00FC, becomes FC 00. The mask and
        // shift keep this independent of the byte order of the machine running the test.
        file += static_cast<char>(c & 0xFF);
        file += static_cast<char>(c >> 8);
    }
    RegTree tree = read_tree(file);
    // A missing key gives a null value here, so the assertion below reports it instead of the test
    // dereferencing null. The file says "Name" and the lookup "name", so value lookup ignores case
    // too.
    const RegValue *v =
        tree.find(u"HKEY_CURRENT_USER\\Test") ? tree.find(u"HKEY_CURRENT_USER\\Test")->value(u"name") : nullptr;
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->data, units(std::u16string(u"Grüße\0", 6)));
}

// Starts from a filled tree, unlike read_tree, to show what an import changes and what it leaves
// alone. "Other" is not mentioned in the file and must stay; "Old" is removed although it still
// has a subkey, and its parent must remain.
TEST(RegFileParse, ImportsMergeIntoKeysWhateverTheirCase) {
    RegTree tree;
    RegKey *key = tree.make(clock0);
    key->set_value(u"AlarmFlags", REG_BINARY, bytes({0}));
    key->set_value(u"Other", REG_BINARY, bytes({5}));
    key->set_value(u"Gone", REG_BINARY, bytes({6}));
    tree.make(u"HKEY_LOCAL_MACHINE\\Software\\Old\\Deep");

    apply_reg(tree, parse_reg("Windows Registry Editor Version 5.00\n"
                              "[hkey_local_machine\\SOFTWARE\\microsoft\\clock\\0]\n"
                              "\"alarmflags\"=hex:01\n"
                              "\"gone\"=-\n"
                              "[-HKEY_LOCAL_MACHINE\\Software\\Old]\n"));
    const RegKey *merged = tree.find(clock0);
    ASSERT_NE(merged, nullptr);
    // The existing key's capitals win over those in the imported file.
    EXPECT_EQ(merged->path(), clock0);
    // Guards the two index accesses below. Two remain of three because "gone"=- removed "Gone",
    // and "alarmflags" updated the first value in place instead of adding a fourth.
    ASSERT_EQ(merged->values().size(), 2u);
    EXPECT_EQ(merged->values()[0], (RegValue{u"AlarmFlags", REG_BINARY, bytes({1})}));  // keeps its case
    EXPECT_EQ(merged->values()[1], (RegValue{u"Other", REG_BINARY, bytes({5})}));
    EXPECT_EQ(tree.find(u"HKEY_LOCAL_MACHINE\\Software\\Old"), nullptr);
    EXPECT_NE(tree.find(u"HKEY_LOCAL_MACHINE\\Software"), nullptr);
}

TEST(RegFileParse, BadFilesNameTheLineAndTheReason) {
    // One level past the limit of 512, so the boundary itself is tested. The name on the next line
    // does the same with 256 characters against 255.
    const std::string deep_key = "[HKEY_LOCAL_MACHINE" + repeat("\\k", 513) + "]\n";
    const std::string long_name = "[HKEY_LOCAL_MACHINE\\" + std::string(256, 'n') + "]\n";
    struct Case {
        std::string file;
        int line;
        // A fragment to be found within the reason, so messages can be reworded around it.
        const char *reason;
    } cases[] = {
        {"", 1, "empty"},
        {"REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\a]\n", 1, "REGEDIT4"},
        {"Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\a]\n\"v\"=hex:a4,0\n", 3, "\"0\""},
        {"Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\a]\n\"v\"=hex:a40\n", 3, "\"a40\""},
        {"Windows Registry Editor Version 5.00\n\n" + deep_key, 3, "512 levels"},
        {"Windows Registry Editor Version 5.00\n" + long_name, 2, "255 characters"},
        {"REGEDIT5\n", 1, "first line"},
        {"Windows Registry Editor Version 5.00\n\"a\"=hex:01\n", 2, "before any [key]"},
        {"Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\x\n", 2, "closing ]"},
        {"Windows Registry Editor Version 5.00\n[HKEY_NOWHERE\\x]\n", 2, "unknown root"},
        {"Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\a\\\\b]\n", 2, "bad key path"},
        {"Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\a]\n\"v\"=hex:01,zz\n", 3, "\"zz\""},
        {"Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\a]\n\"v\"=hex:01,\\\n  02,1x3\n", 4, "\"1x3\""},
        {"Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\a]\n\"v\"=hex:01,\\\n", 3, "ends inside"},
        {"Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\a]\n\"v\"=hex:01,\n", 3, "ends with a comma"},
        {"Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\a]\n\"v\"=dword:123456789\n", 3, "dword"},
        {"Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\a]\n\"v\"=hex(zz):00\n", 3, "hex(N)"},
        {"Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\a]\n\"v\"=\"open\n", 3, "no closing quote"},
        {"Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\a]\n\"v\"=\"C:\\x\"\n", 3, "backslash"},
        {"Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\a]\n\"v\"=\"a\" b\n", 3,
         "after the closing quote"},
        {"Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\a]\n\"v\" hex:01\n", 3, "expected ="},
        {"Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\a]\n\"v\"=word:1\n", 3, "unknown kind"},
        {"Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\a]\n\n\njunk\n", 5, "expected a [key]"},
        {"Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\a]\n\"v\"=\"\xC3\x28\"\n", 3, "UTF-8"},
        {"Windows Registry Editor Version 5.00\n[-HKEY_LOCAL_MACHINE]\n", 2, "root key cannot be removed"},
    };
    for (const auto &c : cases) {
        // Cut to 120 characters because the deep key's line alone runs past 1000.
        SCOPED_TRACE(c.file.substr(0, 120));
        try {
            parse_reg(c.file);
            // Records the failure without leaving the loop, so the remaining cases still run.
            // Reached when parse_reg accepts a file it should refuse.
            ADD_FAILURE() << "parsed";
        } catch (const RegParseError &e) {
            EXPECT_EQ(e.line, c.line) << e.reason;
            EXPECT_NE(e.reason.find(c.reason), std::string::npos) << e.reason;
        }
    }
}

// The registry editor may end a file without a line break; the phone never does, so its
// own file that ends so was cut short, in UTF-8 and UTF-16 alike.
TEST(RegFileParse, OnlyThePhonesOwnFileMustEndWithALineBreak) {
    // Stops after four of eight digits. Since short dwords are accepted, "dword:0000" is a valid
    // value on its own, and the missing line break is the sole sign that the file was cut.
    const std::string text = "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\a]\n\"v\"=dword:0000";
    std::string utf16 = "\xFF\xFE";
    // Widens ASCII to UTF-16LE by adding a zero high byte. The braces matter: they make a string
    // of these two characters, whereas parentheses would mean c copies of NUL.
    for (char c : text) utf16 += std::string{c, '\0'};
    for (const std::string &file : {text, utf16}) {
        std::vector<RegEdit> edits = parse_reg(file);
        // One edit for the key and one for the value, so edits[1] below is the dword.
        ASSERT_EQ(edits.size(), 2u);
        EXPECT_EQ(edits[1].value.data, bytes({0, 0, 0, 0}));
        try {
            parse_reg(file, true);
            ADD_FAILURE() << "a cut file was read";
        } catch (const RegParseError &e) {
            EXPECT_EQ(e.line, 4);
            EXPECT_NE(e.reason.find("cut short"), std::string::npos) << e.reason;
        }
        // With the line break added, the same content passes the strict check. In UTF-16LE the
        // break is 0A 00, and its explicit length of 2 keeps the NUL that a plain literal would
        // lose.
        EXPECT_EQ(parse_reg(file + (file == text ? "\n" : std::string("\n\0", 2)), true).size(), 2u);
    }
}

TEST(RegistryFields, HexAndTypeNamesAreStable) {
    const std::vector<std::uint8_t> dword = {0x01, 0x00, 0x00, 0x00};
    const std::vector<std::uint8_t> text = {'A', 0, 0xFF, 0xAB};
    EXPECT_EQ(hex_bytes(dword), "01000000");
    // Shows two lowercase digits per byte with no separators: 0 gives "00", not "0", and 0xAB
    // gives "ab". Logs can therefore be split back into bytes.
    EXPECT_EQ(hex_bytes(text), "4100ffab");
    EXPECT_EQ(hex_bytes({}), "");

    struct Case {
        std::uint32_t type;
        const char *name;
    };
    // Types are plain numbers here, not the REG_ constants, so the test fixes which number has
    // which name. Types 8 and 0xFFFFFFFF come out in decimal; the latter as 4294967295, where
    // signed formatting would print -1.
    const Case cases[] = {{0, "REG_NONE"},           {1, "REG_SZ"},
                          {2, "REG_EXPAND_SZ"},      {3, "REG_BINARY"},
                          {4, "REG_DWORD"},          {5, "REG_DWORD_BIG_ENDIAN"},
                          {6, "REG_LINK"},           {7, "REG_MULTI_SZ"},
                          {11, "REG_QWORD"},         {8, "8"},
                          {0xFFFFFFFF, "4294967295"}};
    for (const auto &c : cases) EXPECT_EQ(registry_type_name(c.type), c.name) << c.type;
}

}  // namespace
}  // namespace phone
