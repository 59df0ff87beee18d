/*
 * Checks that frame rate text is read into a reduced fraction, that a formatted rate reads back to
 * the same value, and that bad text is refused with a message that quotes it. The tables run
 * through parse_frame_rate, and the last test covers the JSON functions, which hold a rate as the
 * same kind of string.
 */
#include "document/frame_rate.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace document {
namespace {

// Fractions are reduced, as 60/2 to 30/1. A decimal close to an NTSC rate becomes the exact one:
// 29.97 gives 30000/1001, about 29.97003, while 29.5 stays 59/2. The ends of the accepted range,
// 1/100 and 1000/1, are both included.
TEST(FrameRate, ReadsFractionsAndSnapsDecimals) {
    const std::vector<std::pair<const char*, FrameRate>> cases = {
        {"30000/1001", {30000, 1001}},
        {"60/2", {30, 1}},
        {" 24 / 1 ", {24, 1}},
        {"+25/1", {25, 1}},
        {"29.97", {30000, 1001}},
        {"59.94", {60000, 1001}},
        {"47.952", {48000, 1001}},
        {"23.976", {24000, 1001}},
        {"25", {25, 1}},
        {"12.5", {25, 2}},
        {"29.5", {59, 2}},
        {"2.997e1", {30000, 1001}},
        {"1/100", {1, 100}},
        {"1000/1", {1000, 1}},
        {"0.01", {1, 100}},
        {"\u00a025\u00a0", {25, 1}},
    };
    for (const auto& [text, rate] : cases) {
        const auto r = parse_frame_rate(text);
        ASSERT_TRUE(r.has_value()) << text;
        EXPECT_EQ(*r, rate) << text;
        const auto again = parse_frame_rate(format_frame_rate(*r));
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(*again, rate);
    }
}

// 1/101 and 1001/1 lie just outside the range, and 4294967296 is 2^32, one more than 32 bits can
// hold.
TEST(FrameRate, RefusesWithTheQuotedText) {
    for (const char* text : {"0/1", "1/0", "-25/1", "25/1/1", "abc", "0", "-30", "inf", "", "1/101",
                             "1001/1", "0.0004", "nan", "4294967296/1", "25/+-1", "++25"}) {
        const auto r = parse_frame_rate(text);
        ASSERT_FALSE(r.has_value()) << text;
        EXPECT_EQ(r.error().text(),
                  "could not parse: \"" + std::string(text) + "\" is not a frame rate");
    }
    // These are std::string because one text holds a NUL, and its length of 5 is given to keep
    // what follows the NUL. The literal with \x7f is split before 25, or the hex escape would take
    // those digits too.
    const std::vector<std::pair<std::string, std::string>> escaped = {
        {"fa\"st\t", R"("fa\"st\t")"},
        {"25\\1\r\n", R"("25\\1\r\n")"},
        {std::string("25\0/1", 5), R"("25\u{0}/1")"},
        {"\x01\x7f" "25", R"("\u{1}\u{7f}25")"},
        {"\u200b25\u00e9", "\"\\u{200b}25\u00e9\""},
    };
    for (const auto& [text, quoted] : escaped)
        EXPECT_EQ(parse_frame_rate(text).error().text(),
                  "could not parse: " + quoted + " is not a frame rate");
}

TEST(FrameRate, JsonForm) {
    EXPECT_EQ(*write_frame_rate({25, 1}).as_string(), "25/1");
    EXPECT_EQ(read_frame_rate(base::JsonValue::integer(25)).error(),
              "invalid type: integer `25`, expected a string");
    EXPECT_EQ(*read_frame_rate(base::JsonValue("30000/1001")), (FrameRate{30000, 1001}));
}

}  // namespace
}  // namespace document
