/*
 * Tests the numbers a user types into a field and the numbers shown back. Typed entries are small
 * expressions that may carry a unit, a percentage or a change relative to the current value; an
 * entry that cannot be read gives no value. Both directions run under several desktop locales,
 * since the decimal mark of the C locale must not affect them. Doubles are compared exactly,
 * without a tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "base/testing/desktop_locale.hpp"
#include "ui/number/format_number.hpp"
#include "ui/number/typed_number.hpp"

namespace ui {
namespace {

// No unit means the field accepts none, so "12.5 px" is then refused. The current value is the
// base for percentages and for entries that start with "*" or "/".
struct EntryCase {
    std::string text;
    std::optional<std::string_view> unit;
    double current;
    std::optional<double> expected;
};

// Wraps 1 in that many pairs of parentheses: nested(2) is "((1))".
std::string nested(int pairs) {
    return std::string(pairs, '(') + "1" + std::string(pairs, ')');
}

TEST(ParseTypedNumber, ReadsEntries) {
    const auto none = std::nullopt;
    // "50%" of 80 is 40 and "*2" on 12.5 is 25, but "-5" is a plain negative number and no change
    // to the current 10. A comma is a decimal mark, so "1,000" is 1. Limits are tried on both
    // sides: 15 levels of parentheses or signs pass and 16 do not, 64 characters pass and 65 do
    // not. Division by zero and results too large for a double give no value.
    const EntryCase cases[] = {
        {" \t12,5\u00a0 ", none, 3, 12.5},
        {"12.5 px", "px", 3, 12.5},
        {"12.5PX", "px", 3, 12.5},
        {"12.5 px", "PX", 3, 12.5},
        {"12.5 px", none, 3, none},
        {"12.5 px", "°", 3, none},
        {"90°", "°", 3, 90},
        {"50%", "%", 80, 40},
        {"*2", none, 12.5, 25},
        {"/4", none, 10, 2.5},
        {"*2", none, -3, -6},
        {"*2", none, 0.1, 0.2},
        {"-5", none, 10, -5},
        {"2x3", none, 0, 6},
        {"2X3", none, 0, 6},
        {"2×3", none, 0, 6},
        {"2*3", none, 0, 6},
        {"2(3)", none, 0, none},
        {"1e3", none, 0, none},
        {"1,000", none, 0, 1},
        {"1,000.5", none, 0, none},
        {"7/0", none, 0, none},
        {"7/-0", none, 0, none},
        {"0/7", none, 0, 0},
        {nested(15), none, 0, 1},
        {nested(16), none, 0, none},
        {std::string(15, '-') + "1", none, 0, -1},
        {std::string(16, '-') + "1", none, 0, none},
        {"", none, 0, none},
        {"   ", none, 0, none},
        {std::string(64, '1'), none, 0, 1.1111111111111111e63},
        {std::string(65, '1'), none, 0, none},
        {"1 + 2 * 3", none, 0, 7},
        {"1 2", none, 0, 12},
        {"10-2-3", none, 0, 5},
        {"12/3/2", none, 0, 2},
        {"(10+5)%", none, 40, 6},
        {"-50%", none, 200, -100},
        {"1.", none, 0, 1},
        {".5", none, 0, 0.5},
        {".", none, 0, none},
        {"1..2", none, 0, none},
        {"(1+2", none, 0, none},
        {"1+", none, 0, none},
        {"+", none, 0, none},
        {"*", none, 4, none},
        {"abc", none, 0, none},
        {"50%%", none, 200, none},
        {"3%", none, 0, 0},
        {"*2", none, std::numeric_limits<double>::quiet_NaN(), none},
        {"*10", none, 1e308, none},
        {"px", "px", 0, none},
    };
    // Qt sets the C locale from the desktop: entries read the same under a comma locale.
    for (const char* locale : base::test::kDesktopLocales) {
        const base::test::DesktopLocale desktop(locale);
        for (const EntryCase& c : cases) {
            const auto value = parse_typed_number(c.text, c.unit, c.current);
            EXPECT_EQ(value, c.expected) << '"' << c.text << "\" unit " << c.unit.value_or("none")
                                         << " current " << c.current << " " << locale;
        }
    }
}

TEST(ParseTypedNumber, RelativeChangeUsesTheExactCurrentValue) {
    const double current = 0.1 + 0.2;  // 0.30000000000000004
    // Equality holds only if the full value is used: starting from a rounded 0.3 would give a
    // different double. The next two lines do the same with the smallest and the largest positive
    // double.
    EXPECT_EQ(parse_typed_number("*1", std::nullopt, current), current);
    EXPECT_EQ(parse_typed_number("/1", std::nullopt, 5e-324), 5e-324);
    EXPECT_EQ(parse_typed_number("*1", std::nullopt, 1.7976931348623157e308),
              1.7976931348623157e308);
}

TEST(EvalNumberExpression, StopsAtTheFirstUnreadCharacter) {
    // Reads "2+3" as 5 and stops at index 3, the parenthesis that was never opened. Judging what
    // is left over is up to the caller, who can see it from pos.
    NumberExpression state{.chars = U"2+3)4", .pos = 0, .percent_base = 0, .depth = 0};
    EXPECT_EQ(eval_number_expression(state), 5);
    EXPECT_EQ(state.pos, 3u);
    EXPECT_EQ(state.depth, 0);
}

// Exact halves go to the even digit: 0.125 becomes "0.12", 0.375 "0.38", 2.5 "2" and 3.5 "4".
// Trailing zeros are dropped, and a value that rounds to zero loses its minus sign.
TEST(FormatNumber, RoundsAndTrims) {
    const struct {
        double value;
        std::uint16_t decimals;
        const char* text;
    } cases[] = {
        {1.5, 2, "1.5"},
        {2, 2, "2"},
        {-0.001, 2, "0"},
        {-0.4, 0, "0"},
        {1234.5678, 1, "1234.6"},
        {100, 0, "100"},
        {0.125, 2, "0.12"},
        {0.375, 2, "0.38"},
        {2.5, 0, "2"},
        {3.5, 0, "4"},
        {-2.5, 0, "-2"},
        {0.5, 0, "0"},
        {-0.5, 0, "0"},
        {-0.0, 3, "0"},
        {1000, 2, "1000"},
        {-12.30, 3, "-12.3"},
        {1e21, 0, "1000000000000000000000"},
        {0.1, 20, "0.10000000000000000555"},
        {std::numeric_limits<double>::infinity(), 2, "inf"},
    };
    for (const char* locale : base::test::kDesktopLocales) {
        const base::test::DesktopLocale desktop(locale);
        for (const auto& c : cases) {
            EXPECT_EQ(format_number(c.value, c.decimals), c.text)
                << c.value << " " << c.decimals << " " << locale;
        }
    }
}

TEST(FormatNumber, TakesManyDecimals) {
    // 65535 is the largest count of decimals the 16-bit type holds. The largest double is a whole
    // number of 309 digits, so no decimal point or zeros may remain after it.
    const std::string text = format_number(std::numeric_limits<double>::max(), 65535);
    EXPECT_EQ(text.size(), 309u);
    // The 2 stands for the leading "0.", followed by 1074 decimals.
    EXPECT_EQ(format_number(5e-324, 65535).size(), 2u + 1074u);  // every digit of 2^-1074
}

}  // namespace
}  // namespace ui
