/*
 * Table-driven tests feed script text to parse_script and check the two outcomes it can have: a
 * list of words, each with its action, position and source, or one error with no words. The good
 * cases compare actions only, through a helper that strips the rest, and a separate test covers
 * position and source. The refusals check which word is blamed, then the exact message for a few
 * samples. A last test holds the key table and the parser to each other in both directions.
 */
#include "phone/device/script.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace phone {
namespace script {

// Readable failures: what an action is, in script form.
void PrintTo(const Action &a, std::ostream *os) {
    // gtest finds this printer by argument-dependent lookup, so it has to stay in the namespace of
    // the action types. The visitor is instantiated once per alternative, and T is decayed because
    // v arrives as a const reference.
    std::visit(
        [os](const auto &v) {
            using T = std::decay_t<decltype(v)>;
            // std::hex stays set on the stream, so std::dec has to follow: without it a Wait{200}
            // printed after a key in the same vector would read "wait c8".
            if constexpr (std::is_same_v<T, Key>) *os << "key 0x" << std::hex << v.vk << std::dec;
            if constexpr (std::is_same_v<T, Text>) *os << "text \"" << v.text << '"';
            if constexpr (std::is_same_v<T, Wait>) *os << "wait " << v.ms;
            if constexpr (std::is_same_v<T, Shot>) *os << "shot " << v.file;
            if constexpr (std::is_same_v<T, Dump>) *os << "dump " << v.file;
            if constexpr (std::is_same_v<T, Start>) *os << "start " << v.program << " \"" << v.cmdline << '"';
            if constexpr (std::is_same_v<T, Close>) *os << "close \"" << v.window_class << '"';
            // The message prints in decimal even when the script wrote hex, so 0x8001 shows as
            // 32769.
            if constexpr (std::is_same_v<T, Post>) *os << "post \"" << v.window_class << "\" " << v.message;
            if constexpr (std::is_same_v<T, SetLocale>) *os << "locale " << v.name;
        },
        a);
}

}  // namespace script

namespace {

using namespace script;

// Virtual-key values as the platform documents them, written out here so a slip in the
// shared header or the key table shows.
constexpr unsigned kUp = 0x26, kDown = 0x28, kLeft = 0x25, kRight = 0x27, kReturn = 0x0D, kEscape = 0x1B;
// The words do not follow the order of these keys: star and hash give F8 and F9, while record
// gives F10.
constexpr unsigned kF1 = 0x70, kF2 = 0x71, kF6 = 0x75, kF7 = 0x76, kF8 = 0x77, kF9 = 0x78, kF10 = 0x79;

// Keeps script order and drops position and source, so a result can be compared with a plain list
// of expected actions.
std::vector<Action> actions(const ScriptResult &r) {
    std::vector<Action> out;
    for (const auto &w : r.words) out.push_back(w.action);
    return out;
}

TEST(Script, ParsesGoodScripts) {
    struct Case {
        std::string text;
        std::vector<Action> expected;
    };
    // The cases fix the quoting rules: quotes may open in the middle of a word, and blanks or
    // colons inside them are plain text, so text:"up down" up is two words. Times after at: are
    // read as UTC: 2026-12-19 is day 20806 after 1970-01-01 and 06:45 is 24300 seconds, which
    // makes 1797662700000 milliseconds. File extensions match in either case and keep their
    // spelling, while fr-fr is normalised to fr_FR.
    const Case cases[] = {
        {"", {}},
        {" \t\r\n ", {}},
        {"down down 0 6 4 5 soft1", {Key{kDown}, Key{kDown}, Key{'0'}, Key{'6'}, Key{'4'}, Key{'5'}, Key{kF1}}},
        {"up down left right action soft1 soft2 back volup voldown record star hash",
         {Key{kUp}, Key{kDown}, Key{kLeft}, Key{kRight}, Key{kReturn}, Key{kF1}, Key{kF2}, Key{kEscape}, Key{kF6},
          Key{kF7}, Key{kF10}, Key{kF8}, Key{kF9}}},
        {"0 1 2 3 4 5 6 7 8 9",
         {Key{'0'}, Key{'1'}, Key{'2'}, Key{'3'}, Key{'4'}, Key{'5'}, Key{'6'}, Key{'7'}, Key{'8'}, Key{'9'}}},
        {"up\ndown\r\n\tback", {Key{kUp}, Key{kDown}, Key{kEscape}}},
        {"text:\"hello world\"", {Text{"hello world"}}},
        {"text:plain", {Text{"plain"}}},
        {"text:\"\"", {Text{""}}},
        {"text:\"a:b\"", {Text{"a:b"}}},
        {R"(text:"say \"hi\" \\o/")", {Text{R"(say "hi" \o/)"}}},
        {"text:\"tab\there\"", {Text{"tab\there"}}},
        {"text:one\" two\"", {Text{"one two"}}},
        {"text:\"Grüße\"", {Text{"Grüße"}}},
        {"text:\"up down\" up", {Text{"up down"}, Key{kUp}}},
        {"wait:200", {Wait{200}}},
        {"wait:0", {Wait{0}}},
        {"wait:31622400000", {Wait{kMaxScriptWaitMs}}},
        {"at:\"2026-12-19 06:45\"", {At{1797662700000}}},
        {"at:\"2028-02-29 00:00\"", {At{1835395200000}}},
        {"shot:a.png", {Shot{"a.png"}}},
        {"shot:\"my shots/Last.PNG\"", {Shot{"my shots/Last.PNG"}}},
        {"dump:windows.json", {Dump{"windows.json"}}},
        {"dump:\"out/w.JSON\"", {Dump{"out/w.JSON"}}},
        {"start:settings", {Start{"settings", ""}}},
        {"start:settings:\"sounds.cpl.xml\"", {Start{"settings", "sounds.cpl.xml"}}},
        {"start:tmail:\"mailto:help@example.com\"", {Start{"tmail", "mailto:help@example.com"}}},
        {"start:iexplore:\"\"", {Start{"iexplore", ""}}},
        {"close:\"MSSettings\"", {Close{"MSSettings"}}},
        {"close:Alarms", {Close{"Alarms"}}},
        {"close:\"a b:c\"", {Close{"a b:c"}}},
        {"post:\"Alarms\":0x8001", {Post{"Alarms", 0x8001}}},
        {"post:\"Alarms\":0XfF", {Post{"Alarms", 0xFF}}},
        {"post:Alarms:1024", {Post{"Alarms", 1024}}},
        {"post:\"x\":0", {Post{"x", 0}}},
        {"post:\"x\":4294967295", {Post{"x", 0xFFFFFFFFu}}},
        {"post:\"x\":0xFFFFFFFF", {Post{"x", 0xFFFFFFFFu}}},
        {"locale:de_DE", {SetLocale{"de_DE"}}},
        {"locale:fr-fr", {SetLocale{"fr_FR"}}},
        {"start:alarms wait:5000 down action shot:a.png close:\"Alarms\" wait:200",
         {Start{"alarms", ""}, Wait{5000}, Key{kDown}, Key{kReturn}, Shot{"a.png"}, Close{"Alarms"}, Wait{200}}},
    };
    for (const auto &c : cases) {
        auto r = parse_script(c.text);
        // The message is evaluated only when the assertion fails, which is exactly when r.error
        // holds a value to dereference.
        ASSERT_FALSE(r.error) << c.text << ": " << r.error->message();
        EXPECT_EQ(actions(r), c.expected) << c.text;
    }
}

// Positions count words from 1, not bytes. The source keeps its quotes and the number's hex
// spelling but none of the blanks around the word.
TEST(Script, KeepsEachWordAsWrittenWithItsPosition) {
    auto r = parse_script("  up\ttext:\"a b\"  \n post:\"X\":0x10 ");
    ASSERT_FALSE(r.error);
    // Fatal on a wrong count, because the lines below index the words.
    ASSERT_EQ(r.words.size(), 3u);
    EXPECT_EQ(r.words[0].position, 1u);
    EXPECT_EQ(r.words[0].source, "up");
    EXPECT_EQ(r.words[1].position, 2u);
    EXPECT_EQ(r.words[1].source, "text:\"a b\"");
    EXPECT_EQ(r.words[2].position, 3u);
    EXPECT_EQ(r.words[2].source, "post:\"X\":0x10");
}

TEST(Script, RefusesBadWordsNamingWordAndPosition) {
    struct Case {
        std::string text;
        std::size_t position;
        std::string word;
    };
    // Several entries sit just past an accepted limit: 31622400001 is one above the longest wait,
    // 4294967296 one above the largest 32-bit message, and 2026 has no 29 February while 2028
    // does. In text:"a\" the escaped quote leaves the string open, and "10" is looked up whole
    // rather than as the keys 1 and 0.
    const Case cases[] = {
        {"foo", 1, "foo"},
        {"up Up", 2, "Up"},
        {"down 10", 2, "10"},
        {"soft3", 1, "soft3"},
        {"up down bad up", 3, "bad"},
        {"up:1", 1, "up:1"},
        {"star:", 1, "star:"},
        {"text", 1, "text"},
        {"text:a:b", 1, "text:a:b"},
        {"wait", 1, "wait"},
        {"wait:", 1, "wait:"},
        {"at:2026-12-19", 1, "at:2026-12-19"},
        {"at:\"2026-12-19 6:45\"", 1, "at:\"2026-12-19 6:45\""},
        {"at:\"2026-02-29 06:45\"", 1, "at:\"2026-02-29 06:45\""},
        {"at:\"2026-12-19 24:00\"", 1, "at:\"2026-12-19 24:00\""},
        {"at:\"2026-12-19 06:45:00\"", 1, "at:\"2026-12-19 06:45:00\""},
        {"wait:abc", 1, "wait:abc"},
        {"wait:-1", 1, "wait:-1"},
        {"wait:+1", 1, "wait:+1"},
        {"wait:1.5", 1, "wait:1.5"},
        {"wait:5s", 1, "wait:5s"},
        {"wait:31622400001", 1, "wait:31622400001"},
        {"wait:99999999999999999999999", 1, "wait:99999999999999999999999"},
        {"shot:a.jpg", 1, "shot:a.jpg"},
        {"shot:", 1, "shot:"},
        {"shot:.png", 1, "shot:.png"},
        {"shot:a.png:b", 1, "shot:a.png:b"},
        {"dump:a.txt", 1, "dump:a.txt"},
        {"dump:", 1, "dump:"},
        {"start:", 1, "start:"},
        {"start", 1, "start"},
        {"start:a:b:c", 1, "start:a:b:c"},
        {"start::\"x\"", 1, "start::\"x\""},
        {"close:", 1, "close:"},
        {"close:\"\"", 1, "close:\"\""},
        {"post:\"X\"", 1, "post:\"X\""},
        {"post:\"X\":", 1, "post:\"X\":"},
        {"post:\"X\":0x", 1, "post:\"X\":0x"},
        {"post:\"X\":0x1G", 1, "post:\"X\":0x1G"},
        {"post:\"X\":-1", 1, "post:\"X\":-1"},
        {"post:\"X\":4294967296", 1, "post:\"X\":4294967296"},
        {"post:\"X\":0x100000000", 1, "post:\"X\":0x100000000"},
        {"post:\"\":1", 1, "post:\"\":1"},
        {"post:\"X\":1:2", 1, "post:\"X\":1:2"},
        {"locale:", 1, "locale:"},
        {"locale:german", 1, "locale:german"},
        {"locale:\"de DE\"", 1, "locale:\"de DE\""},
        {"up text:\"open ended", 2, "text:\"open ended"},
        {"text:\"a\\\"", 1, "text:\"a\\\""},
        {R"(text:"a\nb")", 1, R"(text:"a\nb")"},
        {"text:\"\xff\"", 1, "text:\"\xff\""},
        {"back text:\"\xc3\"", 2, "text:\"\xc3\""},
    };
    for (const auto &c : cases) {
        auto r = parse_script(c.text);
        // Fatal, since the checks below dereference the error.
        ASSERT_TRUE(r.error) << "accepted: " << c.text;
        EXPECT_EQ(r.error->position, c.position) << c.text;
        EXPECT_EQ(r.error->word, c.word) << c.text;
        // Only presence is checked here; the message tests below pin the wording for chosen words.
        EXPECT_FALSE(r.error->reason.empty()) << c.text;
        // A bad script runs no word at all, not even the good ones before it.
        EXPECT_TRUE(r.words.empty()) << c.text;
    }
}

TEST(Script, ErrorMessageNamesPositionWordAndReason) {
    auto r = parse_script("up down wait:soon");
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->message(), "word 3 \"wait:soon\": wait takes whole milliseconds, at most 31622400000");
    r = parse_script("up frob");
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->message(), "word 2 \"frob\": not a key or a command");
    r = parse_script("post:\"X\"");
    ASSERT_TRUE(r.error);
    // The word is quoted as written, with its inner quotes left unescaped.
    EXPECT_EQ(r.error->message(), "word 1 \"post:\"X\"\": expected post:\"CLASS\":NUMBER");
}

TEST(Script, ErrorMessageNamesCharactersATerminalDoesNotShow) {
    const struct {
        // A byte that is no valid UTF-8 shows as <0xFF>, an invisible character as its code point,
        // and é stays as it is. For example, C2 85 decodes to (2 << 6) + 5 = U+0085. The
        // byte-order mark is a separate literal because a hex escape would swallow the "d" of
        // "down".
        std::string script, message;
    } cases[] = {
        {"up \x01", "word 2 \"<U+0001>\": not a key or a command"},
        {"down\x1b[A", "word 1 \"down<U+001B>[A\": not a key or a command"},
        {"text:\"a\" \x7f", "word 2 \"<U+007F>\": not a key or a command"},
        {"\xc2\x85", "word 1 \"<U+0085>\": not a key or a command"},
        {"up d\xff", "word 2 \"d<0xFF>\": not valid UTF-8"},
        {"caf\xc3\xa9", "word 1 \"caf\xc3\xa9\": not a key or a command"},
        // A no-break space, a zero-width space and a byte-order mark show as a blank or nothing.
        {"down\xc2\xa0up", "word 1 \"down<U+00A0>up\": not a key or a command"},
        {"down \xe2\x80\x8bup", "word 2 \"<U+200B>up\": not a key or a command"},
        {"\xef\xbb\xbf"
         "down",
         "word 1 \"<U+FEFF>down\": not a key or a command"},
    };
    for (const auto &c : cases) {
        auto r = parse_script(c.script);
        ASSERT_TRUE(r.error) << c.script;
        EXPECT_EQ(r.error->message(), c.message);
    }
}

TEST(Script, KeyWordsAndVirtualKeysMapBothWays) {
    for (const auto &k : key_names()) {
        // This also requires that no two words share a virtual key, since key_word can return only
        // one of them.
        EXPECT_EQ(key_word(k.vk), k.word);
        auto r = parse_script(k.word);
        ASSERT_FALSE(r.error) << k.word;
        EXPECT_EQ(actions(r), std::vector<Action>{Key{k.vk}}) << k.word;
    }
    // Fixed pairs are needed as well: a table with two codes swapped would still pass the round
    // trip above.
    EXPECT_EQ(key_word(kF1), "soft1");
    EXPECT_EQ(key_word(kF9), "hash");
    EXPECT_EQ(key_word(0), "");
    // Letters have no key word, although digits, which also use their character codes, do.
    EXPECT_EQ(key_word('A'), "");
}

}  // namespace
}  // namespace phone
