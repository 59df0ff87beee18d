/*
 * Pins down Time, a signed 64-bit fraction, through reduction, arithmetic, ordering, frame
 * conversion and text. Tables hold edge cases with worked results, and seeded random tests then
 * check properties such as round trips. The nearest-fraction results are checked by separate
 * means: a search over all small denominators, and the neighbouring fractions when the limit is
 * 2^31. Helpers multiply in 128 bits because products of the fields can exceed 64.
 */
#include "base/time.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <vector>

#include "base/utf8.hpp"

namespace base {

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Time and
// outside the unnamed one. It prints the raw fields, which keeps 2/4 and 1/2 apart in a failure
// message.
void PrintTo(Time t, std::ostream* os) { *os << t.num << "/" << t.den; }

namespace {

constexpr int64_t max64 = std::numeric_limits<int64_t>::max();
constexpr int64_t min64 = std::numeric_limits<int64_t>::min();
// The largest denominator allowed in text: 1/2147483648 parses and 1/2147483649 is refused.
constexpr int64_t text_limit = int64_t{1} << 31;

// Fields, not just values: normalised times are equal exactly when their fields are.
void expect_fields(Time actual, Time expected, const std::string& context) {
    // Time's own == would not do here, as it takes 2/4 and 1/2 as equal.
    EXPECT_EQ(actual.num, expected.num) << context;
    EXPECT_EQ(actual.den, expected.den) << context;
}

// These also require normalize and + to be usable in constant expressions, so losing constexpr
// breaks the build.
static_assert(Time::normalize(10, -4) == Time{-5, 2});
static_assert(Time{1, 2} + Time{1, 3} == Time{5, 6});
static_assert(sizeof(Time) == 2 * sizeof(int64_t));

TEST(Time, NormalizeReducesAndKeepsWithin64Bits) {
    const __int128 two64 = __int128{1} << 64;
    struct Case {
        __int128 n, d;
        Time expected;
    };
    // The sign goes to the numerator and common factors are removed first. While a part does not
    // fit, both are halved towards zero, with the denominator kept at 1 or more. So (2^63 + 1)/5
    // becomes 2^62/2 and then 2^61/1, and -(2^64 - 1)/2 becomes min64 + 1 over 1.
    const Case cases[] = {
        {10, 4, {5, 2}},
        {3, -6, {-1, 2}},
        {-3, -6, {1, 2}},
        {0, -7, {0, 1}},
        {min64, 1, {min64, 1}},
        // 2^63 does not fit: halved once, the denominator stays 1
        {-__int128{min64}, 1, {int64_t{1} << 62, 1}},
        {__int128{max64} * 2 + 1, 2, {max64, 1}},
        {-(__int128{max64} * 2 + 1), 2, {min64 + 1, 1}},
        // halving can leave a common factor, which is reduced again
        {__int128{max64} + 2, 5, {int64_t{1} << 61, 1}},
        // a value that halves to zero is 0/1
        {1, two64, {0, 1}},
        {3, two64 * 3, {0, 1}},
        {1, max64, {1, max64}},
        // a common factor wider than 64 bits
        {((__int128{1} << 66) + 7) * 320, ((__int128{1} << 66) + 7) * 59, {320, 59}},
        // a zero denominator saturates like a division
        {5, 0, {max64, 1}},
        {-5, 0, {min64, 1}},
        {0, 0, {0, 1}},
    };
    for (const auto& c : cases) {
        // std::to_string has no overload for __int128, so the message shows the values as long
        // double, possibly rounded.
        expect_fields(Time::normalize(c.n, c.d), c.expected,
                      std::to_string(static_cast<long double>(c.n)) + " over " +
                          std::to_string(static_cast<long double>(c.d)));
    }
}

TEST(Time, AdditionAndSubtraction) {
    struct Case {
        Time a, b, sum, difference;
    };
    // The expected fields are reduced: 1001/30000 twice is 2002/30000, so 1001/15000. For 1/2^31
    // and 1/3 the common denominator is 3 * 2^31 = 6442450944, with numerators 3 + 2^31 and 3 -
    // 2^31.
    const Case cases[] = {
        {{1, 2}, {1, 3}, {5, 6}, {1, 6}},
        {{1001, 30000}, {1001, 30000}, {1001, 15000}, {0, 1}},
        {{-3, 2}, {3, 2}, {0, 1}, {-3, 1}},
        // denominators are not capped at 2^31
        {{1, text_limit}, {1, 3}, {2147483651, 6442450944}, {-2147483645, 6442450944}},
        // 0 - min: the negation saturates to max
        {{0, 1}, {min64, 1}, {min64, 1}, {max64, 1}},
        // max + 1 = 2^63 does not fit and is halved
        {{max64, 1}, {1, 1}, {int64_t{1} << 62, 1}, {max64 - 1, 1}},
    };
    for (const auto& c : cases) {
        const std::string context = format_time(c.a) + " and " + format_time(c.b);
        expect_fields(c.a + c.b, c.sum, context);
        expect_fields(c.a - c.b, c.difference, context);
    }
    // the saturated negation is reduced: max = 7 * 1317624576693539401
    expect_fields(-Time{min64, 7}, Time{1317624576693539401, 1}, "negation");
    expect_fields(-Time{5, 3}, Time{-5, 3}, "negation");
}

TEST(Time, ComparesExactly) {
    struct Case {
        Time a, b;
        std::strong_ordering order;
    };
    // 1/3 against 333333333/1000000000 cross-multiplies to 1000000000 against 999999999. For the
    // pair that is equal as doubles the products are max64 * (max64 - 2) and (max64 - 1)^2, which
    // differ by exactly one, so the comparison needs the full 128 bits.
    const Case cases[] = {
        {{1, 2}, {1, 2}, std::strong_ordering::equal},
        {{1, 3}, {333333333, 1000000000}, std::strong_ordering::greater},
        {{-1, 3}, {0, 1}, std::strong_ordering::less},
        {{min64, 1}, {-max64, 1}, std::strong_ordering::less},
        // equal as doubles, apart as rationals
        {{max64, max64 - 1}, {max64 - 1, max64 - 2}, std::strong_ordering::less},
        {{max64, 1}, {max64 - 1, 1}, std::strong_ordering::greater},
        // unreduced values still compare by value
        {{2, 4}, {1, 2}, std::strong_ordering::equal},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a <=> c.b, c.order) << format_time(c.a) << " vs " << format_time(c.b);
        // Equality is a separate operator and must agree with the ordering, also for unreduced
        // values.
        EXPECT_EQ(c.a == c.b, c.order == 0);
    }
}

TEST(Time, SortIsStableAndExact) {
    // The two fractions just above 1 start in the wrong order. They are equal as doubles, so a
    // stable sort on seconds would leave them that way.
    std::vector<Time> times = {{max64 - 1, max64 - 2}, {3, 1}, {2, 4}, {max64, max64 - 1},
                               {-1, 3}, {1, 2}, {min64, 1}};
    sort_times(times);
    const std::vector<Time> expected = {{min64, 1}, {-1, 3}, {2, 4}, {1, 2},
                                        {max64, max64 - 1}, {max64 - 1, max64 - 2}, {3, 1}};
    ASSERT_EQ(times.size(), expected.size());
    for (std::size_t i = 0; i < times.size(); ++i) {
        // 2/4 and 1/2 are equal values written differently; they keep their order
        expect_fields(times[i], expected[i], "position " + std::to_string(i));
    }
}

TEST(Time, Ranges) {
    // An end before the start keeps the start and gives a zero duration, never a negative one.
    const TimeRange backwards = TimeRange::between({5, 1}, {3, 1});
    expect_fields(backwards.start, {5, 1}, "start");
    expect_fields(backwards.duration, {0, 1}, "clamped duration");
    expect_fields(TimeRange::between({1, 3}, {7, 2}).duration, {19, 6}, "duration");

    const TimeRange range{{1, 1}, {2, 1}};
    expect_fields(range.end(), {3, 1}, "end");
    struct Case {
        TimeRange range;
        Time t;
        bool inside;
    };
    // The start belongs to the range and the end does not: for 1 + 2 seconds, 2999/1000 is inside
    // and 3 is outside.
    const Case cases[] = {
        {range, {1, 1}, true},           {range, {2999, 1000}, true},
        {range, {3, 1}, false},          {range, {999, 1000}, false},
        {{{1, 1}, {0, 1}}, {1, 1}, false},  // an empty range contains nothing
        {{{-1, 2}, {1, 1}}, {0, 1}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.range.contains(c.t), c.inside)
            << format_time(c.t) << " in " << format_time(c.range.start) << " + "
            << format_time(c.range.duration);
    }
}

TEST(Time, FromSeconds) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        int64_t den;
        double seconds;
        Time expected;
    };
    // The seconds are multiplied by the denominator and rounded to a whole numerator, so 0.0000005
    // at 1000000 is 0.5 and becomes 1. A denominator of zero or less counts as 1, so 2.5 gives
    // 3/1. Finite values out of range saturate at either end, but negative infinity and NaN give
    // 0.
    const Case cases[] = {
        {1000000, 0.0000005, {1, 1000000}},   // halves away from zero
        {1000000, -0.0000005, {-1, 1000000}},
        {0, 2.5, {3, 1}},
        {-4, -2.5, {-3, 1}},
        {1000, 1.5, {3, 2}},
        {1000000, 1.0 / 3.0, {333333, 1000000}},
        {1000, inf, {max64, 1}},
        {1000, -inf, {0, 1}},
        {1000, std::nan(""), {0, 1}},
        {1, 1e300, {max64, 1}},
        {1, -1e300, {min64, 1}},
        {1, 9223372036854775808.0, {max64, 1}},
        {1, -9223372036854775808.0, {min64, 1}},
    };
    for (const auto& c : cases) {
        expect_fields(time_from_seconds(c.den, c.seconds), c.expected,
                      std::to_string(c.seconds) + " s at " + std::to_string(c.den));
    }
    EXPECT_DOUBLE_EQ((Time{-3, 2}).seconds(), -1.5);
}

TEST(Time, ToFrames) {
    struct Case {
        uint32_t num, den;
        Time t;
        int64_t floor, nearest;
    };
    // One second at 30000/1001 is 29.97 frames, so floor gives 29 and nearest 30. Halves go up,
    // not away from zero as in time_from_seconds: -1/50 at 25 is -0.5, which floors to -1 and
    // rounds to 0.
    const Case cases[] = {
        {30000, 1001, {1, 1}, 29, 30},
        {25, 1, {-1, 50}, -1, 0},
        {1, 1, {5, 2}, 2, 3},      // halves round up
        {1, 1, {-5, 2}, -3, -2},
        {25, 1, {0, 1}, 0, 0},
        {0, 1, {7, 1}, 0, 0},
        {60000, 1001, {max64, 1}, max64, max64},  // saturated
        {60000, 1001, {min64, 1}, min64, min64},
        // a zero rate denominator is an infinite rate
        {25, 0, {1, 1000}, max64, max64},
        {25, 0, {-1, 1000}, min64, min64},
        {25, 0, {0, 1}, 0, 0},
        {0, 0, {1, 1}, 0, 0},
    };
    for (const auto& c : cases) {
        const std::string context =
            format_time(c.t) + " at " + std::to_string(c.num) + "/" + std::to_string(c.den);
        // The last argument selects rounding to the nearest frame; false takes the floor.
        EXPECT_EQ(time_to_frames(c.num, c.den, c.t, false), c.floor) << context;
        EXPECT_EQ(time_to_frames(c.num, c.den, c.t, true), c.nearest) << context;
    }
}

TEST(Time, FromFrames) {
    // 30 * 1001 / 30000 reduces to 1001/1000. A zero rate numerator ends up as the zero
    // denominator of the time, which saturates, while a zero rate denominator makes the time 0.
    expect_fields(frames_to_time(30000, 1001, 30), {1001, 1000}, "30 frames at 29.97");
    expect_fields(frames_to_time(0, 1, 5), {max64, 1}, "rate 0");
    expect_fields(frames_to_time(25, 1, -1), {-1, 25}, "frame -1");
    expect_fields(frames_to_time(25, 0, 7), {0, 1}, "rate over 0");

    // every frame's start time maps back to that frame
    std::mt19937_64 rng(11);
    const uint32_t rates[][2] = {{30000, 1001}, {24000, 1001}, {25, 1}, {48000, 1}, {1, 7}};
    for (const auto& rate : rates) {
        for (int i = 0; i < 2000; ++i) {
            // The shift leaves 40 bits, so frames run from -2^39 to 2^39 - 1. Times 1001 that is
            // below 2^49, so the time is exact and never halved.
            const auto frames = static_cast<int64_t>(rng() >> 24) - (int64_t{1} << 39);
            const Time t = frames_to_time(rate[0], rate[1], frames);
            // The time lies exactly on the frame start, so floor and nearest must agree. An error
            // of the least amount downwards would make floor return the frame before.
            EXPECT_EQ(time_to_frames(rate[0], rate[1], t, false), frames);
            EXPECT_EQ(time_to_frames(rate[0], rate[1], t, true), frames);
        }
    }
}

TEST(Time, Format) {
    struct Case {
        Time t;
        const char* text;
    };
    const Case cases[] = {
        {{0, 1}, "0"},
        {{-1, 2}, "-1/2"},
        {{5, 1}, "5"},
        {{-12, 1}, "-12"},
        {{1001, 30000}, "1001/30000"},
        {{min64, 1}, "-9223372036854775808"},
        {{max64, 2147483647}, "9223372036854775807/2147483647"},
        {{1, text_limit}, "1/2147483648"},
        // beyond the text's denominator bound: the nearest time within it
        {{2147483651, 6442450944}, "477218589/1431655765"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_time(c.t), c.text);
}

TEST(Time, ParseAccepts) {
    struct Case {
        const char* text;
        Time expected;
    };
    // Outer white space is dropped, including Unicode spaces, and one "s" may follow. The sign
    // covers the fraction digits too, so "-1.25" is -125/100 = -5/4, and "-0.5" stays negative
    // although its whole part is zero. Digits may be absent on either side of the point, and even
    // "." is 0. Nine fraction digits are the most accepted.
    const Case cases[] = {
        {"5", {5, 1}},
        {" +5 ", {5, 1}},
        {"5s", {5, 1}},
        {"1001/30000", {1001, 30000}},
        {"10/4", {5, 2}},
        {"0/7", {0, 1}},
        {" 1 / 2 s", {1, 2}},
        {"-3/2", {-3, 2}},
        {"+7/+14", {1, 2}},
        {"1.5", {3, 2}},
        {"1.5s", {3, 2}},
        {"-0.5", {-1, 2}},
        {"-1.25", {-5, 4}},
        {".5", {1, 2}},
        {"-.5", {-1, 2}},
        {"5.", {5, 1}},
        {".", {0, 1}},
        {"-.", {0, 1}},
        {"2.000000001", {2000000001, 1000000000}},
        {"0.000000001", {1, 1000000000}},
        {"-9223372036854775808", {min64, 1}},
        {"9223372036854775807", {max64, 1}},
        {"\u00a0\u30005\t\n", {5, 1}},
        {"1/2147483648", {1, text_limit}},
        {"4/2147483648", {1, 536870912}},
        // 18446744073709551615/2 halved once
        {"9223372036854775807.5", {max64, 1}},
        {"-9223372036854775808.5", {min64, 1}},
        {"00012", {12, 1}},
    };
    for (const auto& c : cases) {
        const auto parsed = parse_time(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text << ": " << parsed.error().text();
        expect_fields(*parsed, c.expected, c.text);
    }
}

TEST(Time, ParseRefuses) {
    // Some refusals sit right beside accepted forms: "5 s" fails although "1 / 2 s" passes, and
    // "+.5" fails although "-.5" passes. The whole part must fit 64 bits by itself, so
    // 9223372036854775808.5 fails while 9223372036854775807.5 is halved to fit.
    const char* texts[] = {
        "", "  ", "s", "+", "-",                 // no integer
        "5 s", "1.5 s",                           // a space before the "s"
        "5S", "5ss",                              // only one lower-case "s"
        "1/0", "1/-2", "1/2147483649",            // denominator range
        "/5", "5/", "1 2",                        // empty side, inner space
        "1.5/2", "1/2.5",                         // fractions of decimals
        "+.5", "+-1", "--1",                      // signs
        "1.0000000001",                           // ten fraction digits
        "1.-5", "1.5.0", "1. 5", " .5 .",         // fraction characters
        "1e3", "1,5", "0x10", "\u22125",          // no such syntax
        "9223372036854775808", "-9223372036854775809",
        "99999999999999999999999999999999999999999",  // far beyond 128 bits
        "9223372036854775808.5",
    };
    for (const char* text : texts) {
        const auto parsed = parse_time(text);
        ASSERT_FALSE(parsed.has_value()) << text << " gave " << format_time(*parsed);
        EXPECT_EQ(parsed.error().kind(), MediaErrorKind::Parse);
        EXPECT_EQ(parsed.error().detail(), quote_text(text) + " is not a time");
    }
}

TEST(Time, ParseErrorQuotesTheArgumentAsPassed) {
    // text() puts the kind of error before the message, and detail() is the message alone. The
    // quoted argument keeps its outer spaces and shows quotes and control characters escaped.
    EXPECT_EQ(parse_time("abc").error().text(), "could not parse: \"abc\" is not a time");
    EXPECT_EQ(parse_time(" x ").error().detail(), "\" x \" is not a time");
    EXPECT_EQ(parse_time("1.5 s").error().detail(), "\"1.5 s\" is not a time");
    EXPECT_EQ(parse_time("a\"\t").error().detail(), "\"a\\\"\\t\" is not a time");
    // The explicit length keeps the NUL in the argument; a plain C string would end before it.
    EXPECT_EQ(parse_time(std::string_view("1\0", 2)).error().detail(), "\"1\\0\" is not a time");
}

// Random times of every magnitude up to the text's denominator bound, plus the extremes.
std::vector<Time> text_times() {
    // These bypass normalize, so they must be written in lowest terms, or the field comparison
    // after the round trip would fail.
    std::vector<Time> times = {{0, 1},           {min64, 1},          {max64, 1},
                               {1, text_limit},  {-1, text_limit},    {max64, text_limit - 1},
                               {min64, 2147483647}, {max64 - 2, text_limit}};
    std::mt19937_64 rng(2024);
    for (int i = 0; i < 100000; ++i) {
        // Drawing the bit length first makes small and large values equally common; a uniform draw
        // would give almost only huge ones. Zero bits is handled apart because shifting a 64-bit
        // value by 64 is undefined. With 31 bits the denominator is at most 1 + (2^31 - 1) = 2^31.
        const unsigned num_bits = rng() % 64;
        const unsigned den_bits = rng() % 32;
        const auto magnitude = static_cast<int64_t>(num_bits ? rng() >> (64 - num_bits) : 0);
        const int64_t num = rng() % 2 ? -magnitude : magnitude;
        const auto den = static_cast<int64_t>(1 + (den_bits ? rng() >> (64 - den_bits) : 0));
        times.push_back(Time::normalize(num, den));
    }
    return times;
}

TEST(Time, TextRoundTrip) {
    for (const Time t : text_times()) {
        ASSERT_LE(t.den, text_limit);
        const std::string text = format_time(t);
        const auto parsed = parse_time(text);
        ASSERT_TRUE(parsed.has_value()) << text;
        expect_fields(*parsed, t, text);
        // A time already within the bound must come back unchanged.
        expect_fields(t.with_text_denominator(), t, text);
    }
}

// The distance |n/d - p/q| as a fraction num/(q*d): its numerator is |n*q - p*d|.
__int128 distance_numerator(Time t, __int128 p, __int128 q) {
    // In the callers q is at most 2^31, so each product stays near 2^94 and leaves room for one
    // more factor of 2^31 in the comparison.
    const __int128 v = __int128{t.num} * q - p * t.den;
    return v < 0 ? -v : v;
}

// Is p/q at most as far from t as r/s?
bool at_most_as_far(Time t, __int128 p, __int128 q, __int128 r, __int128 s) {
    // Both distances share the factor t.den, which cancels, and cross-multiplying avoids division;
    // q and s must be positive. For t = 1/3, comparing 0/1 with 1/2 gives numerators 1 and 1, then
    // 1 * 2 <= 1 * 1 is false: 0/1 is farther.
    return distance_numerator(t, p, q) * s <= distance_numerator(t, r, s) * q;
}

TEST(Time, LimitDenominatorIsTheNearestWithinTheLimit) {
    std::mt19937_64 rng(7);
    for (const int64_t limit : {1, 2, 3, 7, 100, 1000}) {
        for (int i = 0; i < 300; ++i) {
            // The denominator starts above the limit. Normalising may bring it back within, and
            // then the nearest fraction is t itself.
            const auto den = static_cast<int64_t>(limit + 1 + (rng() >> (24 + rng() % 40)));
            const auto magnitude = static_cast<int64_t>(rng() >> (14 + rng() % 50));
            const Time t = Time::normalize(rng() % 2 ? -magnitude : magnitude, den);
            const Time best = t.limit_denominator(limit);
            ASSERT_LE(best.den, limit);
            expect_fields(Time::normalize(best.num, best.den), best, "reduced");
            // against every denominator within the limit, and the two numerators around t
            for (int64_t q = 1; q <= limit; ++q) {
                const __int128 scaled = __int128{t.num} * q;
                __int128 p = scaled / t.den;
                // Integer division truncates towards zero, so a negative value with a remainder
                // needs one step down to be the floor. For -7/2 it gives -3, corrected to -4, and
                // the candidates -4 and -3 enclose t.
                if (scaled % t.den < 0) --p;
                // For a given q no other numerator can be nearer than these two, so the loop
                // covers every fraction within the limit.
                for (const __int128 candidate : {p, p + 1}) {
                    ASSERT_TRUE(at_most_as_far(t, best.num, best.den, candidate, q))
                        << format_time(t) << " limit " << limit << " gave " << best.num << "/"
                        << best.den << ", nearer over " << q;
                }
            }
        }
    }
}

// The neighbours of p/q among the fractions with denominators up to `limit`:
// left a/b with p*b - a*q = 1 and right c/e with c*q - p*e = 1, b and e the largest allowed.
struct Neighbours {
    __int128 a, b, c, e;
};

// Needs s in lowest terms with a denominator within the limit. For s = 1/2 and limit 5, the
// inverse of 1 modulo 2 is 1, b and e both grow to 5, and the neighbours are (5 - 1)/2 = 2 over 5
// and (5 + 1)/2 = 3 over 5.
Neighbours farey_neighbours(Time s, int64_t limit) {
    // inverse of p modulo q by the extended Euclidean algorithm
    __int128 r0 = s.den, r1 = ((s.num % s.den) + s.den) % s.den, x0 = 0, x1 = 1;
    // Each r equals its x times p modulo q throughout. The loop ends with r0 = 1, the common
    // divisor, so x0 is then the inverse of p.
    while (r1 != 0) {
        const __int128 quotient = r0 / r1;
        const __int128 r = r0 - quotient * r1;
        r0 = r1, r1 = r;
        const __int128 x = x0 - quotient * x1;
        x0 = x1, x1 = x;
    }
    const __int128 q = s.den;
    // x0 can be negative, so it is brought into 0 to q - 1.
    const __int128 inverse = ((x0 % q) + q) % q;
    // The largest number within the limit that has this residue modulo q: residue 2, q = 3 and
    // limit 10 give 2 + 8 / 3 * 3 = 8.
    const auto largest = [&](__int128 residue) { return residue + (limit - residue) / q * q; };
    const __int128 b = largest(inverse);
    // This residue makes p * e one less than a multiple of q, so the division for c below is
    // exact. The outer modulo matters when q is 1: the inverse is then 0 and the residue must be
    // 0, not 1.
    const __int128 e = largest((q - inverse) % q);
    return {(s.num * b - 1) / q, b, (s.num * e + 1) / q, e};
}

TEST(Time, TextOfLargeDenominatorsIsTheNearestTextTime) {
    struct Case {
        Time t, nearest;
    };
    // 1/2^40 goes to 0 because the smallest positive text time, 1/2^31, is much farther away. For
    // 3/2^32 the reciprocal is 1431655765.33, so the nearest is 1/1431655765.
    const Case known[] = {
        {{2147483651, 6442450944}, {477218589, 1431655765}},
        {{1, int64_t{1} << 40}, {0, 1}},
        {{-1, int64_t{1} << 40}, {0, 1}},
        {{max64, (int64_t{1} << 62) + 1}, {2, 1}},
        {{min64, 8589934591}, {-8589934593, 8}},
        {{399694466929131633, 127226689473216512}, {355, 113}},
        {{3, int64_t{1} << 32}, {1, 1431655765}},
        {{2147483649, int64_t{1} << 32}, {1073741824, 2147483647}},
    };
    for (const auto& c : known) expect_fields(c.t.with_text_denominator(), c.nearest, format_time(c.t));

    std::mt19937_64 rng(99);
    for (int i = 0; i < 20000; ++i) {
        const auto den = static_cast<int64_t>(text_limit + 1 + (rng() >> (1 + rng() % 33)));
        const auto magnitude = static_cast<int64_t>(rng() >> (1 + rng() % 63));
        const Time t = Time::normalize(rng() % 2 ? -magnitude : magnitude, den);
        // Reduction can bring the denominator back within the bound; TextRoundTrip covers such
        // times.
        if (t.den <= text_limit) continue;
        const Time s = t.with_text_denominator();
        ASSERT_LE(s.den, text_limit);
        const std::string text = format_time(t);
        const auto parsed = parse_time(text);
        ASSERT_TRUE(parsed.has_value()) << text;
        // The text must hold the same fraction that with_text_denominator returns, so formatting
        // and direct rounding cannot drift apart.
        expect_fields(*parsed, s, text);
        // no time within the bound is nearer: t lies no nearer to either neighbour of s
        const Neighbours n = farey_neighbours(s, text_limit);
        // Checks the helper before relying on it. A difference of 1 shows that the fractions are
        // adjacent, so none within the bound lies between s and either neighbour.
        ASSERT_EQ(s.num * n.b - n.a * s.den, 1);
        ASSERT_EQ(n.c * s.den - s.num * n.e, 1);
        // The two neighbours are enough, since any other allowed fraction lies beyond one of them.
        // If t is no nearer to either than to s, nothing within the bound beats s.
        ASSERT_TRUE(at_most_as_far(t, s.num, s.den, n.a, n.b)) << t.num << "/" << t.den;
        ASSERT_TRUE(at_most_as_far(t, s.num, s.den, n.c, n.e)) << t.num << "/" << t.den;
    }
}

}  // namespace
}  // namespace base
