#pragma once
// Exact rational time in seconds: arithmetic, order, text form and conversions to seconds and
// frame indices.

#include <compare>
#include <cstdint>
#include <expected>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "base/media_error.hpp"

namespace base {

// A time of num/den seconds. Every operation returns it normalised: den >= 1, the sign on num,
// num and den coprime, zero as 0/1; so equal times have equal fields.
struct Time {
    int64_t num = 0;
    int64_t den = 1;

    // n/d reduced by their gcd, the sign moved to the numerator. A result beyond 64 bits is
    // halved (numerator toward zero, denominator down but at least 1) until it fits, then
    // reduced again. A zero denominator saturates like a division: the largest time for n > 0,
    // the smallest for n < 0, 0 for n = 0.
    static constexpr Time normalize(__int128 n, __int128 d);

    constexpr double seconds() const { return static_cast<double>(num) / static_cast<double>(den); }

    // The nearest time whose denominator is at most max_den (taken as 1 when smaller): the best
    // rational approximation, a tie going to the last convergent of the continued fraction.
    // Times with den <= max_den are returned unchanged.
    Time limit_denominator(int64_t max_den) const;
    // The nearest time that the text form holds exactly (den <= max_text_denominator).
    Time with_text_denominator() const;
    static constexpr int64_t max_text_denominator = int64_t{1} << 31;

    friend constexpr Time operator+(Time a, Time b);
    // Saturating: the negation of the smallest numerator is the largest one.
    friend constexpr Time operator-(Time t);
    // a + (-b), with the saturating negation.
    friend constexpr Time operator-(Time a, Time b);
    // Exact order of the values by 128-bit cross products.
    friend constexpr std::strong_ordering operator<=>(Time a, Time b);
    friend constexpr bool operator==(Time a, Time b) { return (a <=> b) == 0; }
};

// A span of time: start inclusive, start + duration exclusive.
struct TimeRange {
    Time start;
    Time duration;

    constexpr Time end() const { return start + duration; }
    // The range from start to end; an end before start gives duration 0.
    static constexpr TimeRange between(Time start, Time end);
    constexpr bool contains(Time t) const { return !(t < start) && t < end(); }
};

// seconds * den rounded to the nearest integer (halves away from zero, saturated) over den; a den
// below 2 means 1. +inf gives the largest numerator over 1, -inf and NaN give 0.
Time time_from_seconds(int64_t den, double seconds);

// The index of the frame at rate_num/rate_den frames a second that holds t (rounded toward
// negative infinity), or with `round` the nearest index (halves up); saturated to 64 bits.
// A zero rate_den is an infinite rate: the largest index for t > 0, the smallest for t < 0, 0
// at t = 0 or at the rate 0/0.
int64_t time_to_frames(uint32_t rate_num, uint32_t rate_den, Time t, bool round);

// The start time of frame `frames`; a zero rate_num gives the largest numerator over 1.
Time frames_to_time(uint32_t rate_num, uint32_t rate_den, int64_t frames);

// "N" or "N/D" of t.with_text_denominator(), so every text written reads back with parse_time.
std::string format_time(Time t);

// Reads "N", "N/D" (1 <= D <= 2^31) or a decimal with at most nine fraction digits, each with
// an optional trailing "s" and surrounding white space. Fails with a Parse error whose detail
// is the quoted argument followed by " is not a time".
std::expected<Time, MediaError> parse_time(std::string_view text);

// Sorts ascending by the exact order, keeping equal times in their order.
void sort_times(std::span<Time> times);

// ---------------------------------------------------------------------------------------------

namespace time_detail {

using u128 = unsigned __int128;

constexpr u128 magnitude(__int128 v) { return v < 0 ? u128(0) - u128(v) : u128(v); }

constexpr u128 gcd(u128 a, u128 b) {
    while (b != 0 && ((a | b) >> 64) != 0) {
        const u128 r = a % b;
        a = b;
        b = r;
    }
    if (b == 0) return a;  // the divisor itself may need more than 64 bits
    // 64-bit steps once both fit: much cheaper than 128-bit division
    auto x = static_cast<uint64_t>(a);
    auto y = static_cast<uint64_t>(b);
    while (y != 0) {
        const uint64_t r = x % y;
        x = y;
        y = r;
    }
    return x;
}

}  // namespace time_detail

constexpr Time Time::normalize(__int128 n, __int128 d) {
    using time_detail::u128;
    constexpr int64_t max = std::numeric_limits<int64_t>::max();
    constexpr int64_t min = std::numeric_limits<int64_t>::min();
    if (d == 0) return n > 0 ? Time{max, 1} : n < 0 ? Time{min, 1} : Time{0, 1};
    const bool negative = (n < 0) != (d < 0);
    u128 un = time_detail::magnitude(n);
    u128 ud = time_detail::magnitude(d);
    const u128 num_limit = negative ? u128(max) + 1 : u128(max);
    const auto reduce = [&] {
        const u128 g = time_detail::gcd(un, ud);
        un /= g;
        ud /= g;
    };
    reduce();
    if (un > num_limit || ud > u128(max)) {
        do {
            un >>= 1;
            ud = ud > 1 ? ud >> 1 : 1;
        } while (un > num_limit || ud > u128(max));
        reduce();  // halving can leave a common factor, or a zero over a denominator above 1
    }
    const auto bits = static_cast<uint64_t>(negative ? u128(0) - un : un);
    return Time{static_cast<int64_t>(bits), static_cast<int64_t>(ud)};
}

constexpr Time operator+(Time a, Time b) {
    return Time::normalize(__int128{a.num} * b.den + __int128{b.num} * a.den,
                           __int128{a.den} * b.den);
}

constexpr Time operator-(Time t) {
    const int64_t n = t.num == std::numeric_limits<int64_t>::min()
                          ? std::numeric_limits<int64_t>::max()
                          : -t.num;
    return Time::normalize(n, t.den);
}

constexpr Time operator-(Time a, Time b) { return a + -b; }

constexpr std::strong_ordering operator<=>(Time a, Time b) {
    return __int128{a.num} * b.den <=> __int128{b.num} * a.den;
}

constexpr TimeRange TimeRange::between(Time start, Time end) {
    const Time duration = end - start;
    return TimeRange{start, duration < Time{} ? Time{} : duration};
}

}  // namespace base
