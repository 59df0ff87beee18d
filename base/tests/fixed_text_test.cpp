/*
 * Checks the text of a double with a fixed number of decimals: rounding, signs, huge and
 * non-finite values. The same table runs under each desktop locale, so that a decimal comma in one
 * of them would show.
 */
#include "base/fixed_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/testing/desktop_locale.hpp"

namespace base {
namespace {

TEST(FixedText, RoundsTheExactValueAndWritesAPointUnderEveryLocale) {
    struct Case {
        double value;
        int decimals;
        const char* expected;
    };
    // Negative decimals count as none: 7.0 with -3 gives 7. A null text marks the value of which
    // only the length is checked.
    const Case cases[] = {
        {1.25, 1, "1.2"},  // an exact tie goes to the even digit
        {1.35, 1, "1.4"},  // 1.35 is just above its double
        {1.05, 1, "1.1"},
        {-0.04, 1, "-0.0"},
        {2.5, 0, "2"},
        {-12.46, 1, "-12.5"},
        {0.001, 3, "0.001"},
        {1e21, 2, "1000000000000000000000.00"},
        {-std::numeric_limits<double>::max(), 0, nullptr},
        {std::numeric_limits<double>::infinity(), 1, "inf"},
        {-std::numeric_limits<double>::infinity(), 1, "-inf"},
        {7.0, -3, "7"},
    };
    for (const char* locale : test::kDesktopLocales) {
        const test::DesktopLocale desktop(locale);
        for (const Case& c : cases) {
            const std::string text = fixed_text(c.value, c.decimals);
            if (c.expected) {
                EXPECT_EQ(text, c.expected) << locale << " " << c.value;
            } else {
                EXPECT_EQ(text.size(), 310u) << locale;  // "-" and 309 digits
            }
        }
        EXPECT_EQ(fixed_text(std::nan(""), 2), "nan") << locale;
    }
}

}  // namespace
}  // namespace base
