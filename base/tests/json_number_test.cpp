/*
 * Checks the JSON text of doubles and singles. Fixed tables pin the shape of the text, and random
 * bit patterns must come back from it unchanged. The writers append to a string, so small helpers
 * give them an empty one and return the text of a single value. The random test reads doubles
 * through the JSON parser, so a fault there can fail it too.
 */
#include "base/json_number.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base/json_parse.hpp"

namespace base {
namespace {

std::string json_double(double d) {
    std::string s;
    append_json_double(s, d);
    return s;
}

std::string json_float(float f) {
    std::string s;
    append_json_float(s, f);
    return s;
}

TEST(JsonNumber, DoubleForms) {
    const double inf = std::numeric_limits<double>::infinity();
    // Whole numbers keep a ".0". Plain digits reach from 0.00001 up to below 1e16; 0.000001 and
    // 1e16 take an exponent. JSON has no infinity or NaN, so these become null.
    const std::vector<std::pair<double, const char*>> cases = {
        {96, "96.0"},
        {2, "2.0"},
        {-2, "-2.0"},
        {0, "0.0"},
        {-0.0, "-0.0"},
        {0.1, "0.1"},
        {0.00001, "0.00001"},
        {0.000001, "1e-6"},
        {1e-7, "1e-7"},
        {1.2345e-7, "1.2345e-7"},
        {1e16, "1e16"},
        {9999999999999998.0, "9999999999999998.0"},
        {1.5e20, "1.5e20"},
        {123.456, "123.456"},
        {double(0.6f), "0.6000000238418579"},
        {double(0.1f), "0.10000000149011612"},
        {0.3333333333333333, "0.3333333333333333"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e308"},
        {inf, "null"},
        {-inf, "null"},
        {std::nan(""), "null"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(json_double(value), text) << text;
}

TEST(JsonNumber, FloatForms) {
    // Singles change form at other sizes than doubles: 1e-6 and 1e12 stay plain, 1e-7 and 1e13
    // take an exponent. Their digits are chosen for single precision, so 0.1f gives 0.1, while the
    // same value widened to a double gives 0.10000000149011612.
    const std::vector<std::pair<float, const char*>> cases = {
        {0.1f, "0.1"},       {1.0f, "1.0"},   {0.6f, "0.6"},
        {1e-6f, "0.000001"}, {1e-7f, "1e-7"}, {1e12f, "1000000000000.0"},
        {1e13f, "1e13"},     {-2.5f, "-2.5"}, {std::numeric_limits<float>::infinity(), "null"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(json_float(value), text) << text;
}

TEST(JsonNumber, SignedExponents) {
    const auto signed_double = [](double d) {
        std::string s;
        append_json_double(s, d, ExponentSign::Always);
        return s;
    };
    const auto signed_float = [](float f) {
        std::string s;
        append_json_float(s, f, ExponentSign::Always);
        return s;
    };
    // The plus goes to positive exponents alone: 1e-6 keeps its form, and so does 1234.5, which
    // has no exponent.
    EXPECT_EQ(signed_double(1.5e20), "1.5e+20");
    EXPECT_EQ(signed_double(1e16), "1e+16");
    EXPECT_EQ(signed_double(0.000001), "1e-6");
    EXPECT_EQ(signed_double(1234.5), "1234.5");
    EXPECT_EQ(signed_float(1.5e13f), "1.5e+13");
    EXPECT_EQ(signed_float(1e-7f), "1e-7");
    EXPECT_EQ(signed_float(-3e38f), "-3e+38");
}

TEST(JsonNumber, PlainText) {
    EXPECT_EQ(plain_double_text(1.5), "1.5");
    EXPECT_EQ(plain_double_text(1.0), "1.0");
    // Here no size brings in an exponent; WholeNumbers::Plain also drops the ".0", but leaves
    // fractions alone.
    EXPECT_EQ(plain_double_text(1e20), "100000000000000000000.0");
    EXPECT_EQ(plain_double_text(1e-7), "0.0000001");
    EXPECT_EQ(plain_double_text(-0.0), "-0.0");
    EXPECT_EQ(plain_double_text(1.0, WholeNumbers::Plain), "1");
    EXPECT_EQ(plain_double_text(-6.0, WholeNumbers::Plain), "-6");
    EXPECT_EQ(plain_double_text(0.5, WholeNumbers::Plain), "0.5");
    EXPECT_EQ(plain_double_text(1e-7, WholeNumbers::Plain), "0.0000001");
    EXPECT_EQ(plain_double_text(1e20, WholeNumbers::Plain), "100000000000000000000");
}

// Random bit patterns cover every exponent; the written text must read back to the same bits,
// through the JSON reader for doubles and widened singles, and through a single-precision
// reading for the single-precision form.
TEST(JsonNumber, MillionRandomValuesReadBackBitExactly) {
    // A fixed seed repeats the same values in each run, so a failure can be met again.
    std::mt19937_64 random(20261221);
    int checked = 0;
    for (int i = 0; i < 1000000; ++i) {
        const uint64_t bits = random();
        const double d = std::bit_cast<double>(bits);
        const float f = std::bit_cast<float>(static_cast<uint32_t>(bits >> 32));
        if (std::isfinite(d)) {
            const auto back = parse_json_value(json_double(d));
            ASSERT_TRUE(back.has_value()) << json_double(d);
            // Bits are compared because -0.0 and 0.0 are equal as numbers.
            ASSERT_EQ(std::bit_cast<uint64_t>(*back->as_double()), bits) << json_double(d);
            ++checked;
        }
        if (std::isfinite(f)) {
            // The single is widened exactly, written as a double, and must narrow back to its own
            // bits.
            const auto widened = parse_json_value(json_double(f));
            ASSERT_TRUE(widened.has_value());
            ASSERT_EQ(std::bit_cast<uint32_t>(static_cast<float>(*widened->as_double())),
                      std::bit_cast<uint32_t>(f));
            const std::string text = json_float(f);
            float g = 0;
            // Read straight into a float: going through a double would round twice and could end
            // on a neighbour.
            ASSERT_EQ(std::from_chars(text.data(), text.data() + text.size(), g).ec, std::errc())
                << text;
            ASSERT_EQ(std::bit_cast<uint32_t>(g), std::bit_cast<uint32_t>(f)) << text;
        }
    }
    // Guards against a loop that skips nearly everything. Of random doubles, 1 in 2048 is infinite
    // or NaN, which leaves about 999,500 to check.
    EXPECT_GT(checked, 990000);
}

}  // namespace
}  // namespace base
