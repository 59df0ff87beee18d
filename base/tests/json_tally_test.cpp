/*
 * Checks the counts that json_tally takes from a JSON text, and the memory estimate built on them.
 * The first test compares each counter with a table of small texts. The second hands the tally of
 * texts of about 3 MiB to json_parse_peak_bytes, then parses each text in a child process whose
 * limit is set from that estimate.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/json_parse.hpp"
#include "base/json_scan.hpp"
#include "base/testing/address_sanitizer.hpp"
#include "base/testing/limited_child.hpp"

namespace base {
namespace {

// Counters that a row leaves out keep their defaults and are still compared, so a row also states
// what must not be counted.
struct TallyCase {
    std::string text;
    std::uint64_t depth;
    JsonTally tally;
};

// An object of `n` members, all with the key "k".
std::string repeated_key(int n) {
    std::string text = "{";
    for (int i = 0; i < n; ++i) text += R"("k":0,)";
    // The last comma gives way to the brace: n = 2 ends as {"k":0,"k":0}. With n = 0 this would
    // overwrite the opening brace, so n must be at least 1.
    text.back() = '}';
    return text;
}

TEST(JsonTally, CountsWhatAParseBuilds) {
    // The expected open_items fit a peak, not a total: [[1,2],[3]] has 5 items, but at most 3 of
    // them in arrays still open, first 1 + 2 and later 2 + 1.
    const TallyCase cases[] = {
        {"0", 127, {.values = 1}},
        {"[]", 127, {.values = 2, .containers = 1}},
        {"[ ]", 127, {.values = 2, .containers = 1}},
        {"[1,2,3]", 127, {.values = 4, .items = 3, .open_items = 3, .containers = 1}},
        {R"({"a":1,"b":[2,{}]})",
         127,
         {.values = 6,
          .items = 2,
          .members = 2,
          .open_items = 2,
          .open_members = 2,
          .containers = 3}},
        {"[[1,2],[3]]", 127, {.values = 6, .items = 5, .open_items = 3, .containers = 3}},
        // Strings hide what they hold; the long ones count their bytes, twice with a backslash.
        {R"(["[,:{","0123456789abcdef","0123456789abcde\""])",
         127,
         {.values = 4,
          .items = 3,
          .open_items = 3,
          .containers = 1,
          .long_strings = 2,
          .long_string_bytes = 16 + 2 * 17}},
        // Counting stops at the first level too deep, where an item starts.
        {"[1,[2,[3,4]]]", 2, {.values = 5, .items = 4, .open_items = 4, .containers = 2}},
        // Objects of more than 16 members keep an index.
        {repeated_key(16), 127, {.values = 32, .members = 16, .open_members = 16, .containers = 1}},
        {repeated_key(17),
         127,
         {.values = 34, .members = 17, .indexed_members = 17, .open_members = 17, .containers = 1}},
    };
    for (const TallyCase& c : cases) {
        SCOPED_TRACE(c.text);
        const JsonTally t = json_tally(c.text, c.depth);
        EXPECT_EQ(t.values, c.tally.values);
        EXPECT_EQ(t.items, c.tally.items);
        EXPECT_EQ(t.members, c.tally.members);
        EXPECT_EQ(t.indexed_members, c.tally.indexed_members);
        EXPECT_EQ(t.open_items, c.tally.open_items);
        EXPECT_EQ(t.open_members, c.tally.open_members);
        EXPECT_EQ(t.containers, c.tally.containers);
        EXPECT_EQ(t.long_strings, c.tally.long_strings);
        EXPECT_EQ(t.long_string_bytes, c.tally.long_string_bytes);
    }
}

// `unit` repeated between `open` and `close`, separated by commas, to about `size` bytes.
std::string repeated(char open, std::string_view unit, char close, std::size_t size) {
    std::string text(1, open);
    // The length is tested before a unit is added, so the text can pass `size` by at most the
    // length of one unit.
    while (text.size() < size) {
        text += unit;
        text += ',';
    }
    text.back() = close;
    return text;
}

TEST(JsonTally, TheParseFitsInThePeakItAllowsFor) {
    if (LUMORA_TEST_ADDRESS_SANITIZER) GTEST_SKIP() << "the sanitizer reserves address space";
    // Below the length from which arrays are read on the data-parallel pool.
    constexpr std::size_t size = std::size_t{3} << 20;
    std::string members = "{";
    // Counting up keeps the keys distinct, where repeated() would give the same key each time.
    for (int i = 0; members.size() < size; ++i) members += '"' + std::to_string(i) + "\":0,";
    members.back() = '}';
    // The 120 levels here and the array put around them make 121, which kJsonDepth has to allow
    // for the text to parse.
    const std::string deep = std::string(120, '[') + "0" + std::string(120, ']');
    const std::string cases[] = {
        repeated('[', "0", ']', size),
        repeated('{', R"("":0)", '}', size),
        members,
        repeated('[', deep, ']', size),
        repeated('[', R"("0123456789abcdef")", ']', size),
        repeated('[', R"("\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n")", ']', size),
        repeated('[', std::string(1000, 'x').insert(0, 1, '"').append(1, '"'), ']', size),
        repeated('[', R"({"s":0.25,"e":0.5,"t":" a"})", ']', size),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        const std::uint64_t peak = json_parse_peak_bytes(json_tally(text, kJsonDepth));
        // The child gets 8 MiB beyond the estimate, which is under 3 bytes for each byte of a 3
        // MiB text.
        const std::string parsed = base::test::run_limited(peak + (std::uint64_t{8} << 20), [&] {
            return parse_json_value(text) ? std::string("parsed") : std::string("refused");
        });
        EXPECT_EQ(parsed, "parsed") << peak / text.size() << " bytes a byte allowed for";
    }
}

}  // namespace
}  // namespace base
