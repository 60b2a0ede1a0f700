/*
 * Checks the resource directory against a real compiled library and against small files built in
 * memory. The built files give each resource distinctive bytes, so a test can follow an entry's
 * offset back into the buffer and see that the right data was found. The last test damages a good
 * file in several ways and expects each refusal to say what went wrong.
 */
#include "phone/kernel/res_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "phone/kernel/phone_resources.h"
#include "phone/testing/byte_builder.h"

namespace phone {
namespace {

using testing::Bytes;
using testing::ResFile;

// The platform's ordinals for string tables (RT_STRING) and raw data (RT_RCDATA).
const NameOrId kString = NameOrId::ordinal(6);
const NameOrId kRcData = NameOrId::ordinal(10);

// Reads string `index` of a block. The slot's offset counts from the block's start, hence the two
// offsets added, and its length is in UTF-16 units, hence the doubling for memcpy. An absent
// string comes back as "(none)", so a failed expectation prints something readable.
std::u16string text_of(const unsigned char *file, const ResourceEntry &e, unsigned index) {
    const std::optional<StringSlot> slot = locate_string(file + e.offset, e.size, index);
    if (!slot) return u"(none)";
    std::u16string s(slot->length, u'\0');
    std::memcpy(s.data(), file + e.offset + slot->offset, slot->length * 2);
    return s;
}

// The system resource library as llvm-rc compiled it from its UTF-8 script.
TEST(ResourceFile, SystemLibraryHoldsTheWordsInEveryLanguage) {
    const ResourceDirectory dir = ResourceDirectory::parse(phone_tapres_res, phone_tapres_res_size);
    std::set<std::uint16_t> languages;
    for (const ResourceEntry &e : dir.entries()) {
        EXPECT_EQ(e.type, kString);
        // String tables come in blocks of 16, numbered from 1: 25001 / 16 is 1562, so the block is
        // 1563.
        EXPECT_EQ(e.name, NameOrId::ordinal(25001 / 16 + 1));  // 25001 and 25003 share a block
        EXPECT_EQ(e.offset % 4, 0u);
        languages.insert(e.language);
    }
    // Apart from US English and 0x0804 these are neutral forms, so most of the lookups below
    // succeed only through the neutral-form rule.
    EXPECT_EQ(languages, (std::set<std::uint16_t>{0x0409, 0x0007, 0x000C, 0x000A, 0x0010, 0x0013, 0x000B, 0x0012,
                                                  0x0011, 0x0804}));

    struct Case {
        std::uint16_t language;
        std::u16string clock, alarm;
    };
    // 0x0C07 has no entry of its own and falls to 0x0007. 0x0404 reduces to 0x0004, which is
    // absent too, and 0x0804 does not count as its language, so 0x0409 wins.
    const Case cases[] = {
        {0x0409, u"Clock", u"Alarm"},   {0x0407, u"Uhr", u"Wecker"},       {0x040C, u"Horloge", u"Alarme"},
        {0x0C0A, u"Reloj", u"Alarma"},  {0x0410, u"Orologio", u"Sveglia"}, {0x0413, u"Klok", u"Alarm"},
        {0x040B, u"Kello", u"Herätys"}, {0x0412, u"시계", u"알람"},        {0x0411, u"時計", u"アラーム"},
        {0x0804, u"时钟", u"闹钟"},     {0x0C07, u"Uhr", u"Wecker"},       {0x080A, u"Reloj", u"Alarma"},
        {0x0404, u"Clock", u"Alarm"},  // Traditional Chinese has no words here: English
    };
    for (const Case &c : cases) {
        // As the phone's locale chooses them (es_ES is 0x0C0A, es_MX 0x080A).
        const ResourceEntry *e = dir.find(kString, NameOrId::ordinal(1563), c.language);
        ASSERT_NE(e, nullptr);
        // The low four bits pick the string within the block: 25001 is slot 9 and 25003 slot 11.
        EXPECT_EQ(text_of(phone_tapres_res, *e, 25001 & 15), c.clock) << std::hex << c.language;
        EXPECT_EQ(text_of(phone_tapres_res, *e, 25003 & 15), c.alarm) << std::hex << c.language;
        // Slot 10 lies between the two words and is empty in every language.
        EXPECT_EQ(text_of(phone_tapres_res, *e, 25002 & 15), u"(none)");
    }
}

TEST(ResourceFile, LanguageChoice) {
    struct Case {
        const char *what;
        std::vector<std::uint16_t> have;  // in file order
        std::uint16_t want;
        std::uint16_t chosen;
    };
    // Most rows put a worse candidate first, so taking the first match would fail. British
    // English, 0x0809, is neither 0x0409 nor 0x0009; it ranks 5 like 0x040C and loses by file
    // order.
    const Case cases[] = {
        {"exact", {0x0409, 0x0807, 0x0407, 0x0007}, 0x0407, 0x0407},
        {"the language's neutral form", {0x0409, 0x0807, 0x0007, 0x0407}, 0x0C07, 0x0007},
        {"another country's form is not the language", {0x0409, 0x0407}, 0x0807, 0x0409},
        {"Traditional Chinese is not Simplified", {0x0804, 0x0409}, 0x0404, 0x0409},
        {"language-neutral before English", {0x0409, 0x0000, 0x040C}, 0x0416, 0x0000},
        {"US English before neutral English", {0x0009, 0x0409, 0x040C}, 0x0416, 0x0409},
        {"neutral English", {0x040C, 0x0009}, 0x0416, 0x0009},
        {"British English is no fallback", {0x040C, 0x0809}, 0x0416, 0x040C},
        {"else the first", {0x040C, 0x0407}, 0x0416, 0x040C},
        {"unknown locale", {0x0407, 0x0409}, 0x0000, 0x0409},
    };
    for (const Case &c : cases) {
        ResFile f;
        // Each resource holds the low byte of its own language, which ties the data found to the
        // entry chosen.
        for (std::uint16_t lang : c.have) f.add(10, 7, lang, {static_cast<std::uint8_t>(lang & 0xFF)});
        const ResourceDirectory dir = ResourceDirectory::parse(f.data(), f.size());
        const ResourceEntry *e = dir.find(kRcData, NameOrId::ordinal(7), c.want);
        ASSERT_NE(e, nullptr) << c.what;
        // Needed beside the data check, because 0x0409 and 0x0009 share the low byte 9.
        EXPECT_EQ(e->language, c.chosen) << c.what;
        EXPECT_EQ(f.data()[e->offset], c.chosen & 0xFF) << c.what;
    }
}

TEST(ResourceFile, NamesAndTypes) {
    ResFile f;
    f.add(u"SHMENUBAR", 101, 0x0409, {1, 2, 3});
    f.add(5, u"ABOUTBOX", 0x0409, {4, 5});
    f.add(5, 200, 0x0409, {6});
    const ResourceDirectory dir = ResourceDirectory::parse(f.data(), f.size());
    ASSERT_EQ(dir.entries().size(), 3u);

    const ResourceEntry *custom = dir.find(NameOrId::named(u"shmenubar"), NameOrId::ordinal(101), 0x0409);
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->size, 3u);
    // Reading the third byte proves that the offset points at the start of the data.
    EXPECT_EQ(f.data()[custom->offset + 2], 3);

    const ResourceEntry *named = dir.find(NameOrId::ordinal(5), NameOrId::named(u"AboutBox"), 0x0409);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(f.data()[named->offset], 4);

    // One letter short: a prefix is not a match.
    EXPECT_EQ(dir.find(NameOrId::ordinal(5), NameOrId::named(u"ABOUTBO"), 0x0409), nullptr);
    EXPECT_EQ(dir.find(NameOrId::ordinal(5), NameOrId::ordinal(201), 0x0409), nullptr);
    // The name 200 exists, but under type 5, so both parts of the key must agree.
    EXPECT_EQ(dir.find(NameOrId::ordinal(4), NameOrId::ordinal(200), 0x0409), nullptr);
    // An ordinal is never the same as a name, even one of digits.
    EXPECT_EQ(dir.find(NameOrId::named(u"5"), NameOrId::ordinal(200), 0x0409), nullptr);
    EXPECT_TRUE(dir.has_type(NameOrId::ordinal(5)));
    EXPECT_FALSE(dir.has_type(NameOrId::ordinal(6)));
}

TEST(ResourceFile, BadFilesAreRefused) {
    ResFile good;
    good.add(10, 1, 0x0409, {1, 2, 3, 4, 5});
    const std::vector<std::uint8_t> &g = good.vec();
    // The empty entry, then a 32-byte header with ordinal type and name, then 5 bytes of data
    // padded to 8. The cuts and patches below rely on these positions.
    ASSERT_EQ(g.size(), 32u + 32u + 8u);

    struct Case {
        const char *what;
        std::vector<std::uint8_t> bytes;
        const char *message;
    };
    std::vector<Case> cases;
    cases.push_back({"inside the empty entry", {g.begin(), g.begin() + 20}, "truncated"});
    // Byte 50 is 18 bytes into the second entry, halfway through its data version.
    cases.push_back({"inside a header", {g.begin(), g.begin() + 50}, "truncated"});
    // The header ends at 64, so 4 of the 5 data bytes remain.
    cases.push_back({"inside the data", {g.begin(), g.begin() + 68}, "entry 1 at offset 32: data"});
    {
        // What is left is a well-formed entry, refused only because the first one must be empty.
        std::vector<std::uint8_t> b(g.begin() + 32, g.end());  // no empty first entry
        cases.push_back({"16-bit or headless", b, "not a 32-bit resource file"});
    }
    {
        std::vector<std::uint8_t> b = g;
        // The header size is the second field, 4 bytes into the entry, stored low byte first.
        b[32 + 4] = 8;  // header size smaller than the header
        cases.push_back({"header size", b, "header size 8"});
    }
    {
        // An empty entry whose header claims to reach past the end of the file.
        std::vector<std::uint8_t> b(g.begin(), g.begin() + 64);
        b[32] = 0;  // no data
        b[32 + 4] = 0;
        // This sets the second-lowest byte: 0x1000 is 4096, while only 32 bytes remain from the
        // entry's start.
        b[32 + 5] = 0x10;  // a header of 4096 bytes in a file of 64
        cases.push_back({"header past the end", b, "header size 4096 runs past the end of the file"});
    }
    for (const Case &c : cases) {
        try {
            ResourceDirectory::parse(c.bytes.data(), c.bytes.size());
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const ResourceFormatError &e) {
            // Matches part of the message, so a file refused for the wrong reason still fails the
            // test.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
    // Cut at an entry's end (its padding included or not), the file is whole.
    EXPECT_EQ(ResourceDirectory::parse(g.data(), 32).entries().size(), 0u);
    // 69 is 32 + 32 + 5: the data is complete but its three padding bytes are missing, which the
    // last entry is allowed.
    EXPECT_EQ(ResourceDirectory::parse(g.data(), 69).entries().size(), 1u);
}

}  // namespace
}  // namespace phone
