/*
 * Checks the JSON reader, the writer and the search for a string's end on fixed texts. The reader
 * returns either a value or an error, whose text joins the reason with a line and column; the
 * tests compare that whole text, so wording and position are both fixed here. Further tests cover
 * the nesting limit and the two ways to treat repeated keys.
 */
#include "base/json_parse.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/json_scan.hpp"
#include "base/json_write.hpp"

namespace base {
namespace {

TEST(ParseJson, ReadsEveryKindAndWritesItBack) {
    const std::string text =
        R"({"n":null,"t":true,"f":false,"u":18446744073709551615,"i":-9223372036854775808,)"
        R"("d":2.5,"s":"a\"\\\/\b\f\n\r\t\u00e9\ud83d\ude00","a":[1,[],{}],"o":{"k":"v"}})";
    const auto value = parse_json_value(text);
    ASSERT_TRUE(value.has_value()) << value.error().text();
    const JsonObject& o = *value->as_object();
    EXPECT_TRUE(o.find("n")->is_null());
    EXPECT_EQ(*o.find("u")->as_uint(), UINT64_MAX);
    EXPECT_EQ(*o.find("i")->as_int(), INT64_MIN);
    EXPECT_EQ(*o.find("d")->as_float(), 2.5);
    EXPECT_EQ(*o.find("s")->as_string(), "a\"\\/\b\f\n\r\t\xc3\xa9\xf0\x9f\x98\x80");
    EXPECT_EQ(write_json(*value),
              R"({"n":null,"t":true,"f":false,"u":18446744073709551615,"i":-9223372036854775808,)"
              R"("d":2.5,"s":"a\"\\/\b\f\n\r\t)"
              "\xc3\xa9\xf0\x9f\x98\x80"
              R"(","a":[1,[],{}],"o":{"k":"v"}})");
}

TEST(ParseJson, NumbersKeepTheirKind) {
    struct Case {
        const char* text;
        JsonKind kind;
        double value;
    };
    // Integers are UInt from 0 up and Int below it, as long as they fit in 64 bits; 2^64 and -2^63
    // - 1 are each one too far and become Float. "-0" is Float because an integer would lose its
    // sign. Numbers too small for a double become a zero of the same sign, not an error.
    const std::vector<Case> cases = {
        {"0", JsonKind::UInt, 0},
        {"-1", JsonKind::Int, -1},
        {"-0", JsonKind::Float, -0.0},
        {"1.0", JsonKind::Float, 1},
        {"1e2", JsonKind::Float, 100},
        {"1E+2", JsonKind::Float, 100},
        {"18446744073709551616", JsonKind::Float, 18446744073709551616.0},
        {"-9223372036854775809", JsonKind::Float, -9223372036854775809.0},
        {"1e-400", JsonKind::Float, 0},
        {"-1e-400", JsonKind::Float, -0.0},
        {"4.9e-324", JsonKind::Float, 4.9e-324},
        {"0.001e-400", JsonKind::Float, 0},
        {"-0.001e-400", JsonKind::Float, -0.0},
    };
    for (const auto& c : cases) {
        const auto v = parse_json_value(c.text);
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_EQ(v->kind(), c.kind) << c.text;
        EXPECT_EQ(*v->as_double(), c.value) << c.text;
        // The comparison above takes -0.0 and 0.0 as equal, so the sign needs its own check.
        EXPECT_EQ(std::signbit(*v->as_double()), std::signbit(c.value)) << c.text;
    }
}

TEST(ParseJson, RefusesMalformedTextWithItsPlace) {
    struct Case {
        std::string text;
        const char* error;
    };
    // Lines and columns count from 1, and the column is that of the character at fault: 4 for the
    // x of "nulx". Where the text ends too early it is that of the last character, 3 for "nul",
    // and 0 for a line with nothing on it. A bad surrogate is noticed at the last digit of its
    // escape. Numbers too large are errors, unlike those too small, and are judged with the
    // exponent applied: 0.01e311 is 1e309 and does not fit.
    const std::vector<Case> cases = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"  \n ", "EOF while parsing a value at line 2 column 1"},
        {"{} x", "trailing characters at line 1 column 4"},
        {"1 2", "trailing characters at line 1 column 3"},
        {"nul", "EOF while parsing a value at line 1 column 3"},
        {"nulx", "expected ident at line 1 column 4"},
        {"x", "expected value at line 1 column 1"},
        {"[1,]", "trailing comma at line 1 column 4"},
        {"[1 2]", "expected `,` or `]` at line 1 column 4"},
        {"[1", "EOF while parsing a list at line 1 column 2"},
        {"{\"a\":1,}", "trailing comma at line 1 column 8"},
        {"{\"a\" 1}", "expected `:` at line 1 column 6"},
        {"{\"a\":1 \"b\"}", "expected `,` or `}` at line 1 column 8"},
        {"{1:2}", "key must be a string at line 1 column 2"},
        {"{\"a\":1", "EOF while parsing an object at line 1 column 6"},
        {"\"abc", "EOF while parsing a string at line 1 column 4"},
        {"\"a\x01\"",
         "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
        {"\"\\x\"", "invalid escape at line 1 column 3"},
        {"\"\\u12g4\"", "invalid escape at line 1 column 6"},
        {"\"\\udc00\"", "lone leading surrogate in hex escape at line 1 column 7"},
        {"\"\\ud800x\"", "unexpected end of hex escape at line 1 column 8"},
        {"\"\\ud800\\u0041\"", "lone leading surrogate in hex escape at line 1 column 13"},
        {"\"\\ud800\\u12g4\"", "invalid escape at line 1 column 12"},
        {"\"\xff\"", "invalid unicode code point at line 1 column 2"},
        {"01", "invalid number at line 1 column 2"},
        {"-", "EOF while parsing a value at line 1 column 1"},
        {"-a", "invalid number at line 1 column 2"},
        {"1.e5", "invalid number at line 1 column 3"},
        {"1e", "EOF while parsing a value at line 1 column 2"},
        {"1e400", "number out of range at line 1 column 5"},
        {"0.01e311", "number out of range at line 1 column 8"},
        {"-12.5e308", "number out of range at line 1 column 9"},
        {"\xef\xbb\xbf{}", "expected value at line 1 column 1"},
    };
    for (const auto& c : cases) {
        const auto v = parse_json_value(c.text);
        ASSERT_FALSE(v.has_value()) << c.text;
        EXPECT_EQ(v.error().text(), c.error) << c.text;
    }
}

TEST(ParseJson, NestingStopsAt128Levels) {
    const auto nested = [](int levels) {
        return std::string(static_cast<std::size_t>(levels), '[') +
               std::string(static_cast<std::size_t>(levels), ']');
    };
    EXPECT_TRUE(parse_json_value(nested(127)).has_value());
    const auto deep = parse_json_value(nested(128));
    ASSERT_FALSE(deep.has_value());
    EXPECT_EQ(deep.error().reason, "recursion limit exceeded");
    EXPECT_TRUE(deep.error().too_deep);
    // The depth has to be refused on the way down, since recursing through 100000 levels could use
    // up the stack.
    EXPECT_FALSE(parse_json_value(std::string(100000, '[')).has_value());
    // The flag tells the depth limit apart from plain syntax errors.
    EXPECT_FALSE(parse_json_value("[1,]").error().too_deep);
    // A caller that wraps values of 127 levels in its own allows for its levels.
    EXPECT_TRUE(parse_json_value(nested(129), DuplicateKeys::KeepLast, 129).has_value());
    // The limit is the deepest nesting still read: 129 lets 129 levels through and refuses 130,
    // and 126 refuses 127.
    EXPECT_FALSE(parse_json_value(nested(130), DuplicateKeys::KeepLast, 129).has_value());
    EXPECT_FALSE(parse_json_value(nested(127), DuplicateKeys::KeepLast, 126).has_value());
}

TEST(ParseJson, RepeatedKeyKeepsFirstPlaceAndLastValue) {
    const auto v = parse_json_value(R"({"name":"a","x":1,"name":"b"})");
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(write_json(*v), R"({"name":"b","x":1})");
}

TEST(ParseJson, RefusingModeNamesTheRepeatedKey) {
    const std::string text = "{\"a\":1,\n\"a\":2}";
    const auto v = parse_json_value(text, DuplicateKeys::Refuse);
    ASSERT_FALSE(v.has_value());
    // Column 3 of the second line is the closing quote of the repeated key, where the key is known
    // in full.
    EXPECT_EQ(v.error().text(), "duplicate field `a` at line 2 column 3");
    // Keys are compared within one object only; a nested object or a neighbour in an array may use
    // the same key.
    EXPECT_TRUE(parse_json_value(R"({"a":{"a":1},"b":[{"a":1},{"a":2}]})", DuplicateKeys::Refuse));
}

TEST(WriteJson, PrettyAndEscapes) {
    const auto v = parse_json_value(R"({"a":[1,{"b":"\u0001\u007f"}],"e":[],"o":{}})");
    ASSERT_TRUE(v.has_value());
    // Each level indents by two spaces, while empty arrays and objects stay on one line. U+0001
    // has to be escaped; 0x7f does not and is written raw.
    EXPECT_EQ(write_json(*v, JsonStyle::Pretty),
              "{\n  \"a\": [\n    1,\n    {\n      \"b\": \"\\u0001\x7f\"\n    }\n  ],\n"
              "  \"e\": [],\n  \"o\": {}\n}");
}

// The search starts at the first byte of the contents and returns the offset just past the closing
// quote: in "abc" that quote is at 4, so 5. Offsets count bytes, so a raw é takes two. If no
// unescaped quote follows, the result is the length of the text, even when a backslash comes last.
TEST(JsonScan, StringEnds) {
    const struct {
        std::string_view text;
        std::size_t from;
        std::size_t end;
    } cases[] = {
        {R"("abc",1)", 1, 5},
        {R"("",1)", 1, 2},
        {R"("a\"b",1)", 1, 6},     // an escaped quote
        {R"("a\\",1)", 1, 5},      // an escaped backslash before the closing quote
        {R"("a\\\"",1)", 1, 7},    // an escaped backslash, then an escaped quote
        {R"(x"é\u00e9")", 2, 11},  // from the contents after an opening quote at 1
        {R"("never closed)", 1, 13},
        {R"("ends in a backslash\)", 1, 21},
        {R"("a\)", 1, 3},
    };
    for (const auto& c : cases) EXPECT_EQ(json_string_end(c.text, c.from), c.end) << c.text;
}

}  // namespace
}  // namespace base
