/*
 * Feeds JSON texts to decode_request and checks the request that comes back, or the fault it
 * describes. Accepted texts are compared as whole requests; refused ones are mostly matched by a
 * part of the description, so that each case shows which rule stopped it. Many cases hide their
 * value under a key that a probe does not use, which tests the skipping of values apart from the
 * reading of fields.
 */
#include <gtest/gtest.h>

#include <string>

#include "drovel/protocol.hpp"

namespace drovel {
namespace {

// Balanced empty arrays: a depth of 2 gives [[]].
std::string nested_arrays(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
}

// A probe whose skipped key "x" holds `value`.
std::string probe_with(const std::string& value) {
    // The value goes in as it is, without quotes or checks, so that broken JSON can be placed
    // there too.
    return R"({"type":"probe","x":)" + value + "}";
}

struct Accepted {
    std::string json;
    Request request;
};

TEST(RequestDecode, AcceptsEachRequestWithWhatItMayCarry) {
    const Accepted cases[] = {
        {R"({"type":"hello","version":7})", Hello{7}},
        {R"({"type":"hello","version":0})", Hello{0}},
        {R"({"type":"hello","version":4294967295})", Hello{4294967295u}},
        {R"({"version":3,"type":"hello","x":[1,{"a":null}],"y":"s","z":true,"w":-2.5e-3})",
         Hello{3}},
        {" \t\n\r{ \"type\" : \"hello\" ,\n\"version\"\t:\r1 } \r\n ", Hello{1}},
        {R"({"\u0074ype":"h\u0065llo","version":1})", Hello{1}},
        {R"({"type":"probe"})", Probe{}},
        {R"({"type":"probe","version":"one","at":5,"ключ":{"":[]}})", Probe{}},
        {R"({"type":"shutdown","at":null})", Shutdown{}},
        {R"({"type":"frame","at":"1001/30000"})", Frame{{1001, 30000}}},
        {R"({"type":"frame","at":"1.5s"})", Frame{{3, 2}}},
        {R"({"type":"frame","at":" 3 "})", Frame{{3, 1}}},
        {R"({"at":"\u0031/2","type":"frame"})", Frame{{1, 2}}},
        {R"({"type":"frame","at":"2/2147483648"})", Frame{{1, 1073741824}}},
    };
    for (const auto& c : cases) {
        const auto decoded = decode_request(c.json);
        // The error is read just when the check fails, as the streamed part is not evaluated
        // otherwise; reading it from a successful result would be undefined.
        ASSERT_TRUE(decoded.has_value()) << c.json << ": " << decoded.error();
        EXPECT_EQ(*decoded, c.request) << c.json;
    }
}

TEST(RequestDecode, SkipsEveryFormOfJsonValueUnderOtherKeys) {
    const std::string values[] = {
        "null",
        "true",
        "false",
        "0",
        "-0",
        "12",
        "-1.5",
        "1e9",
        "1E-2",
        "2.5e+10",
        std::string(100000, '7'),
        R"("")",
        R"("plain")",
        R"("\"\\\/\b\f\n\r\t")",
        R"("\u0000\u00e9\uFFFF")",
        R"("\ud83d\ude00")",
        "\"caf\xc3\xa9 \xf0\x9f\x98\x80\"",
        "[]",
        "{}",
        "[[],{}]",
        R"({"a":{"b":[1,"2",{"c":null}]}})",
        " [ 1 , 2 ] ",
        nested_arrays(max_request_depth - 1),
    };
    for (const auto& value : values) {
        const auto decoded = decode_request(probe_with(value));
        EXPECT_TRUE(decoded.has_value()) << value.substr(0, 60) << ": " << decoded.error();
    }
}

struct Refused {
    std::string json;
    // A word of the description, showing which rule refused it.
    std::string fault;
};

// These texts are sound JSON, apart from the two empty ones, but break a rule about requests.
TEST(RequestDecode, RefusesWhatIsNotOneRequest) {
    // A version is judged by its spelling: -0 counts as negative, and 1.0 and 1e2 are not integers
    // although their values are whole. A key given twice is refused even where the request does
    // not use it, as with version in a probe. 100000 nines must be reported as too large and not
    // wrap round to a small number.
    const Refused cases[] = {
        {"", "expected a request"},
        {" \n ", "expected a request"},
        {R"(["hello",1])", "expected an object"},
        {R"("hello")", "expected an object"},
        {"{}", "missing \"type\""},
        {R"({"version":1})", "missing \"type\""},
        {R"({"type":"Hello","version":1})", "unknown"},
        {R"({"type":"hello ","version":1})", "unknown"},
        {R"({"type":"shutdownx"})", "unknown"},
        {R"({"type":5})", "not a string"},
        {R"({"type":null})", "not a string"},
        {R"({"type":"hello","type":"hello","version":1})", "second \"type\""},
        {R"({"type":"probe","\u0074ype":"probe"})", "second \"type\""},
        {R"({"type":"hello"})", "missing \"version\""},
        {R"({"type":"hello","version":-1})", "negative"},
        {R"({"type":"hello","version":-0})", "negative"},
        {R"({"type":"hello","version":1.5})", "not an integer"},
        {R"({"type":"hello","version":1.0})", "not an integer"},
        {R"({"type":"hello","version":1e2})", "not an integer"},
        {R"({"type":"hello","version":4294967296})", "over 4294967295"},
        {R"({"type":"hello","version":)" + std::string(100000, '9') + "}", "over 4294967295"},
        {R"({"type":"hello","version":"1"})", "not a number"},
        {R"({"type":"hello","version":null})", "not a number"},
        {R"({"type":"hello","version":1,"version":1})", "second \"version\""},
        {R"({"type":"probe","version":1,"version":1})", "second \"version\""},
        {R"({"type":"frame"})", "missing \"at\""},
        {R"({"type":"frame","at":"soon"})", "is not a time"},
        {R"({"type":"frame","at":"1/0"})", "is not a time"},
        {R"({"type":"frame","at":"1/2147483649"})", "is not a time"},
        {R"({"type":"frame","at":""})", "is not a time"},
        {R"({"type":"frame","at":5})", "not a string"},
        {R"({"type":"frame","at":"1","at":"1"})", "second \"at\""},
    };
    for (const auto& c : cases) {
        const auto decoded = decode_request(c.json);
        // Just the first 80 characters are printed, which keeps the 100000-digit case from
        // flooding the log.
        ASSERT_FALSE(decoded.has_value()) << c.json.substr(0, 80);
        EXPECT_NE(decoded.error().find(c.fault), std::string::npos)
            << c.json.substr(0, 80) << " gave " << decoded.error();
    }
}

TEST(RequestDecode, RefusesTextThatIsNotStrictJson) {
    // UTF-8 is checked inside strings: the cases are a stray byte, an overlong form, an encoded
    // surrogate and a sequence cut short. Outside a string the byte 0xff is simply not a value. In
    // 01 the number ends after the 0, so the complaint is about the missing comma. The zero byte
    // is appended as a character, because a literal would lose it.
    const Refused cases[] = {
        {R"({"type":"probe"}x)", "trailing characters"},
        {R"({"type":"probe"}{})", "trailing characters"},
        {std::string(R"({"type":"probe"})") + '\0', "trailing characters"},
        {R"({"type":"probe",})", "expected a key"},
        {R"({"type":"probe" "x":1})", "expected ',' or '}'"},
        {R"({"type":"probe","x"})", "expected ':'"},
        {R"({'type':'probe'})", "expected a key"},
        {R"({"type":"probe")", "expected ',' or '}'"},
        {R"({"type":"probe)", "unterminated string"},
        {"{\"type\":\"pro\nbe\"}", "control character"},
        {probe_with(R"("\x")"), "invalid escape"},
        {probe_with(R"("\u12")"), "invalid \\u escape"},
        {probe_with(R"("\u12g4")"), "invalid \\u escape"},
        {probe_with(R"("\ud800")"), "lone surrogate"},
        {probe_with(R"("\udc00")"), "lone surrogate"},
        {probe_with(R"("\ud800\u0041")"), "lone surrogate"},
        {probe_with(R"("\ud800\ud800")"), "lone surrogate"},
        {R"({"type":"hel\udfffo","version":1})", "lone surrogate"},
        {probe_with("\"\xff\""), "invalid UTF-8"},
        {probe_with("\"\xc0\xaf\""), "invalid UTF-8"},
        {probe_with("\"\xed\xa0\x80\""), "invalid UTF-8"},
        {probe_with("\"\xe2\x82\""), "invalid UTF-8"},
        {R"({"type":"probe","x":)"
         "\xff}",
         "expected a value"},
        {probe_with("tru"), "expected a value"},
        {probe_with("True"), "expected a value"},
        {probe_with("nul"), "expected a value"},
        {probe_with("+1"), "expected a value"},
        {probe_with(".5"), "expected a value"},
        {probe_with("-"), "expected a digit"},
        {probe_with("1."), "expected a fraction digit"},
        {probe_with("1e"), "expected an exponent digit"},
        {probe_with("1e+"), "expected an exponent digit"},
        {probe_with("01"), "expected ',' or '}'"},
        {probe_with("[1,]"), "expected a value"},
        {probe_with("[1 2]"), "expected ',' or ']'"},
        {probe_with("{\"a\":1,}"), "expected a key"},
        {probe_with("{\"a\" 1}"), "expected ':'"},
        {probe_with("[1"), "expected ',' or ']'"},
        {probe_with("[}"), "expected a value"},
        {probe_with(""), "expected a value"},
    };
    for (const auto& c : cases) {
        const auto decoded = decode_request(c.json);
        ASSERT_FALSE(decoded.has_value()) << c.json;
        // The description also carries a position, so a part of it is looked for and not the
        // whole.
        EXPECT_NE(decoded.error().find(c.fault), std::string::npos)
            << c.json << " gave " << decoded.error();
    }
}

// Checks both sides of the limit, with arrays and with objects, as either kind of bracket has to
// count.
TEST(RequestDecode, NestingStopsAtTheLimitWithoutRecursion) {
    // The request object is one level, so a skipped value may open one level fewer.
    EXPECT_TRUE(decode_request(probe_with(nested_arrays(max_request_depth - 1))).has_value());
    const std::string objects = [] {
        std::string value = "1";
        // Wraps the value 127 times for a limit of 128; the request object around it supplies the
        // last level.
        for (int i = 1; i < max_request_depth; ++i) value = R"({"k":)" + value + "}";
        return value;
    }();
    EXPECT_TRUE(decode_request(probe_with(objects)).has_value());
    // The first two are one level too deep. The third opens 262144 arrays and closes none, so the
    // depth has to be refused on the way in; a reader that called itself for each level could run
    // out of stack.
    for (const std::string& deeper :
         {nested_arrays(max_request_depth), R"({"k":)" + objects + "}", std::string(262144, '[')}) {
        const auto decoded = decode_request(probe_with(deeper));
        ASSERT_FALSE(decoded.has_value());
        EXPECT_NE(decoded.error().find("nesting deeper than 128"), std::string::npos)
            << decoded.error();
    }
}

TEST(RequestDecode, DescribesWhereTheFaultIs) {
    // Positions count bytes from 0. The object takes bytes 0 to 15, so the stray x is at 16.
    EXPECT_EQ(decode_request(R"({"type":"probe"}x)").error(), "trailing characters at byte 16");
    // Here the comma is byte 15 and the position is that of the second key's opening quote. The
    // value 1 is not a string either, but the repeated key is reported first.
    EXPECT_EQ(decode_request(R"({"type":"probe","type":1})").error(),
              "a second \"type\" at byte 16");
}

// The position of each name is fixed here, so reordering the names breaks this test. Names must
// match in full and in case: frames and Hello have no tag.
TEST(RequestDecode, TagsAreTheFourNamesInOrder) {
    const std::pair<std::string_view, std::optional<std::size_t>> cases[] = {
        {"hello", 0},
        {"probe", 1},
        {"frame", 2},
        {"shutdown", 3},
        {"Hello", std::nullopt},
        {"", std::nullopt},
        {"frames", std::nullopt},
        {"unsupported", std::nullopt},
    };
    for (const auto& [type, tag] : cases) EXPECT_EQ(request_tag(type), tag) << type;
    // The explicit length keeps the zero byte in the view. A comparison that stopped at it would
    // take this for hello.
    EXPECT_EQ(request_tag(std::string_view("hello\0", 6)), std::nullopt);
}

}  // namespace
}  // namespace drovel
