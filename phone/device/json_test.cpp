#include "phone/device/json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace phone::json {
namespace {

std::string literal(std::string_view s) {
    std::string out;
    append_string(out, s);
    return out;
}

// ---------------------------------------------------------------- writing

TEST(JsonWriter, BuildsNestedValuesWithCommasInTheRightPlaces) {
    Writer w;
    w.begin_object()
        .key("a").value(1)
        .key("list").begin_array().value(true).value(false).null().begin_object().end_object().begin_array().end_array().end_array()
        .key("s").value("x")
        .end_object();
    EXPECT_TRUE(w.complete());
    EXPECT_EQ(w.str(), R"({"a":1,"list":[true,false,null,{},[]],"s":"x"})");
}

TEST(JsonWriter, WritesEveryIntegerWidthExactly) {
    Writer w;
    w.begin_array()
        .value(std::numeric_limits<std::int64_t>::min())
        .value(std::numeric_limits<std::uint64_t>::max())
        .value(-1)
        .value(0u)
        .value(static_cast<unsigned char>(200))
        .value(static_cast<short>(-300))
        .end_array();
    EXPECT_EQ(w.str(), "[-9223372036854775808,18446744073709551615,-1,0,200,-300]");
}

TEST(JsonWriter, StringLiteralIsAStringNotABoolean) {
    Writer w;
    w.begin_array().value("no").value(std::string("yes")).value(true).end_array();
    EXPECT_EQ(w.str(), R"(["no","yes",true])");
}

TEST(JsonWriter, IsIncompleteUntilEveryContainerIsClosed) {
    Writer w;
    EXPECT_FALSE(w.complete());
    w.begin_object().key("a").begin_array();
    EXPECT_FALSE(w.complete());
    w.end_array();
    EXPECT_FALSE(w.complete());
    w.end_object();
    EXPECT_TRUE(w.complete());
}

TEST(JsonWriter, MisuseThrowsInsteadOfWritingBrokenJson) {
    struct Case {
        const char *name;
        void (*misuse)(Writer &);
    };
    const Case cases[] = {
        {"value in an object without a key", [](Writer &w) { w.begin_object().value(1); }},
        {"key in an array", [](Writer &w) { w.begin_array().key("a"); }},
        {"key at top level", [](Writer &w) { w.key("a"); }},
        {"two keys in a row", [](Writer &w) { w.begin_object().key("a").key("b"); }},
        {"end_object after a bare key", [](Writer &w) { w.begin_object().key("a").end_object(); }},
        {"end_array closing an object", [](Writer &w) { w.begin_object().end_array(); }},
        {"end_object closing an array", [](Writer &w) { w.begin_array().end_object(); }},
        {"end with nothing open", [](Writer &w) { w.end_array(); }},
        {"second top-level value", [](Writer &w) { w.value(1).value(2); }},
    };
    for (const auto &c : cases) {
        Writer w;
        EXPECT_THROW(c.misuse(w), std::logic_error) << c.name;
    }
}

TEST(JsonString, EscapesWhatJsonRequiresAndKeepsUtf8) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"plain", R"("plain")"},
        {"", R"("")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"C:\\Windows", R"("C:\\Windows")"},
        {"a\nb\rc\td", R"("a\nb\rc\td")"},
        {"\b\f", R"("\b\f")"},
        {std::string("\0", 1), R"("\u0000")"},
        {"\x01\x1f", R"("\u0001\u001f")"},
        {"\x7f", "\"\x7f\""},  // DEL needs no escape
        {"/", R"("/")"},
        {"Grüße", "\"Grüße\""},
        {"\u20ac \U0001F600", "\"\u20ac \U0001F600\""},
        {"\u2028", "\"\u2028\""},
    };
    for (const auto &c : cases) EXPECT_EQ(literal(c.in), c.out) << c.in;
}

TEST(JsonString, ReplacesBytesThatAreNotUtf8) {
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        const char *name;
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"stray byte", "a\xff" "b", "\"a" + fffd + "b\""},
        {"lone continuation", "\x80", "\"" + fffd + "\""},
        {"truncated at the end", "\xc3", "\"" + fffd + "\""},
        {"truncated before ASCII", "\xe2\x82" "x", "\"" + fffd + fffd + "x\""},
        {"overlong slash", "\xc0\xaf", "\"" + fffd + fffd + "\""},
        {"surrogate", "\xed\xa0\x80", "\"" + fffd + fffd + fffd + "\""},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\"" + fffd + fffd + fffd + fffd + "\""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(literal(c.in), c.out) << c.name;
        EXPECT_TRUE(parse(literal(c.in)).value) << c.name;
    }
}

TEST(JsonString, EveryAsciiCharacterRoundTrips) {
    std::string all;
    for (int c = 0; c < 0x80; ++c) all += static_cast<char>(c);
    auto r = parse(literal(all));
    ASSERT_TRUE(r.value) << r.error;
    EXPECT_EQ(r.value->as_string(), all);
}

// ---------------------------------------------------------------- parsing

TEST(JsonParse, ReadsBackWhatTheWriterWrote) {
    Writer w;
    w.begin_object()
        .key("name").value("Grüße \"x\"\n")
        .key("n").value(std::numeric_limits<std::int64_t>::min())
        .key("ok").value(false)
        .key("none").null()
        .key("items").begin_array().value(1).value("two").begin_object().key("k").value(3).end_object().end_array()
        .end_object();
    auto r = parse(w.str());
    ASSERT_TRUE(r.value) << r.error;
    const Value &v = *r.value;
    EXPECT_EQ(v["name"].as_string(), "Grüße \"x\"\n");
    EXPECT_EQ(v["n"].as_int(), std::numeric_limits<std::int64_t>::min());
    EXPECT_FALSE(v["ok"].as_bool());
    EXPECT_TRUE(v["none"].is_null());
    ASSERT_EQ(v["items"].size(), 3u);
    EXPECT_EQ(v["items"][0].as_int(), 1);
    EXPECT_EQ(v["items"][1].as_string(), "two");
    EXPECT_EQ(v["items"][2]["k"].as_int(), 3);
    // Members stay in the order written.
    ASSERT_EQ(v.as_object().size(), 5u);
    EXPECT_EQ(v.as_object()[0].first, "name");
    EXPECT_EQ(v.as_object()[4].first, "items");
}

TEST(JsonParse, AcceptsEveryFormOfTheGrammar) {
    struct Case {
        const char *text;
        Value::Type type;
    };
    const Case cases[] = {
        {" \t\r\n{ \"a\" : [ ] } \n", Value::Type::Object},
        {"[]", Value::Type::Array},
        {"0", Value::Type::Integer},
        {"-0", Value::Type::Integer},
        {"9223372036854775807", Value::Type::Integer},
        {"9223372036854775808", Value::Type::Number},  // beyond 64 bits: kept as a number
        {"-12.5e-3", Value::Type::Number},
        {"1E+2", Value::Type::Number},
        {"0.0", Value::Type::Number},
        {"true", Value::Type::Bool},
        {"null", Value::Type::Null},
        {R"("\/\b\f\n\r\t\"\\")", Value::Type::String},
    };
    for (const auto &c : cases) {
        auto r = parse(c.text);
        ASSERT_TRUE(r.value) << c.text << ": " << r.error;
        EXPECT_EQ(r.value->type(), c.type) << c.text;
    }
    EXPECT_DOUBLE_EQ(parse("-12.5e-3").value->as_number(), -0.0125);
    EXPECT_DOUBLE_EQ(parse("1E+2").value->as_number(), 100.0);
}

TEST(JsonParse, DecodesUnicodeEscapesToUtf8) {
    struct Case {
        const char *text;
        std::string utf8;
    };
    const Case cases[] = {
        {R"("\u0041")", "A"},
        {R"("\u00e9\u00C9")", "éÉ"},
        {R"("\u20ac")", "\u20ac"},
        {R"("\ud83d\ude00")", "\U0001F600"},
        {R"("\u0000")", std::string("\0", 1)},
        {"\"\xe2\x82\xac\"", "\u20ac"},
    };
    for (const auto &c : cases) {
        auto r = parse(c.text);
        ASSERT_TRUE(r.value) << c.text << ": " << r.error;
        EXPECT_EQ(r.value->as_string(), c.utf8) << c.text;
    }
}

TEST(JsonParse, RejectsWhatIsNotStrictJson) {
    const std::string cases[] = {
        "",
        "   ",
        "{",
        "[1,]",
        "[1 2]",
        "{\"a\":1,}",
        "{\"a\" 1}",
        "{a:1}",
        "{'a':1}",
        "{\"a\":1,\"a\":2}",
        "01",
        "-",
        "+1",
        "1.",
        ".5",
        "1e",
        "1e400",
        "NaN",
        "nul",
        "True",
        "true false",
        "1 // note",
        "/* c */ 1",
        "\"a\nb\"",
        "\"a\tb\"",
        "\"unterminated",
        "\"\\x\"",
        "\"\\u12\"",
        "\"\\u12G4\"",
        "\"\\ud800\"",
        "\"\\ud800\\u0041\"",
        "\"\\udc00\"",
        "\"\xff\"",
        "\"\xc0\xaf\"",
        "\xef\xbb\xbf{}",  // a byte-order mark is not JSON
        "\v1",
        std::string(300, '['),
    };
    for (const auto &text : cases) {
        auto r = parse(text);
        EXPECT_FALSE(r.value) << "accepted: " << text;
        EXPECT_EQ(r.error.rfind("offset ", 0), 0u) << text << ": " << r.error;
    }
}

TEST(JsonParse, NamesWhereTheTextWentWrong) {
    EXPECT_EQ(parse("[1,]").error, "offset 3: expected a value");
    EXPECT_EQ(parse("{\"a\":1} x").error, "offset 8: unexpected text after the value");
    EXPECT_EQ(parse("{\"a\":1,\"a\":2}").error, "offset 7: duplicate member name \"a\"");
}

TEST(JsonParse, NestsAsDeepAsTheLimitButNoFurther) {
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(parse(nested(256)).value);
    EXPECT_FALSE(parse(nested(257)).value);
}

TEST(JsonValue, AccessorsRefuseTheWrongType) {
    auto v = *parse(R"({"s":"x","n":1,"d":1.5,"a":[1]})").value;
    EXPECT_THROW(v["s"].as_int(), TypeError);
    EXPECT_THROW(v["n"].as_string(), TypeError);
    EXPECT_THROW(v["d"].as_int(), TypeError);
    EXPECT_DOUBLE_EQ(v["n"].as_number(), 1.0);
    EXPECT_THROW(v["missing"], TypeError);
    EXPECT_EQ(v.find("missing"), nullptr);
    EXPECT_THROW(v["a"][1], TypeError);
    EXPECT_THROW(v["a"]["k"], TypeError);
    EXPECT_THROW(v["s"].size(), TypeError);
}

}  // namespace
}  // namespace phone::json
