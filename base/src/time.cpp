/*
 * Converts exact fractional times to and from text, seconds in floating point and frame numbers.
 * Products are formed in 128 bits and results that don't fit are clamped, so large values don't
 * wrap. `format_time` first limits the denominator to the bound that `parse_fraction` accepts.
 * Parsing goes through one of three helpers, chosen by the first separator found, and an empty
 * optional from any of them becomes a single error in `parse_time`.
 */
#include "base/time.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "base/utf8.hpp"

namespace base {
namespace {

using time_detail::u128;

constexpr int64_t int64_max = std::numeric_limits<int64_t>::max();
constexpr int64_t int64_min = std::numeric_limits<int64_t>::min();

int64_t saturate(__int128 v) {
    return v > int64_max ? int64_max : v < int64_min ? int64_min : static_cast<int64_t>(v);
}

// An optional "+" or "-" and one or more ASCII digits, within the signed 64-bit range.
std::optional<int64_t> parse_integer(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    // The negative range reaches one further, to 2^63, so the smallest int64 can be read.
    const u128 limit = negative ? u128(int64_max) + 1 : u128(int64_max);
    u128 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
        // Checked after every digit, so `value` stays far below the 128-bit range however long the
        // text is.
        if (value > limit) return std::nullopt;
    }
    // The negation wraps in unsigned arithmetic and the casts keep the low 64 bits, which also
    // works for 2^63, where negating an int64 would overflow.
    return static_cast<int64_t>(static_cast<uint64_t>(negative ? u128(0) - value : value));
}

// White space is allowed around the slash. A second slash ends up in the denominator and fails
// there as a non-digit.
std::optional<Time> parse_fraction(std::string_view s, std::size_t slash) {
    const auto num = parse_integer(trim_white_space(s.substr(0, slash)));
    const auto den = parse_integer(trim_white_space(s.substr(slash + 1)));
    // Also keeps zero and negative denominators out, so the sign can come only from the numerator.
    if (!num || !den || *den < 1 || *den > Time::max_text_denominator) return std::nullopt;
    return Time::normalize(*num, *den);
}

std::optional<Time> parse_decimal(std::string_view s, std::size_t dot) {
    const std::string_view fraction = s.substr(dot + 1);
    // Nine digits keep `scale` at or below 10^9. Longer fractions are refused, not rounded.
    if (fraction.size() > 9) return std::nullopt;
    int64_t f = 0;
    int64_t scale = 1;
    for (const char c : fraction) {
        if (c < '0' || c > '9') return std::nullopt;
        f = f * 10 + (c - '0');
        scale *= 10;
    }
    const std::string_view integer = s.substr(0, dot);
    // The sign is taken from the text because "-0" parses to 0 and loses it: "-0.5" has `i` 0, `f`
    // 5 and `scale` 10, and must give -5/10.
    const bool negative = !integer.empty() && integer.front() == '-';
    int64_t i = 0;
    // Nothing, or a lone minus, before the dot counts as 0, so ".5" and "-.5" are accepted; a lone
    // plus is not.
    if (!integer.empty() && integer != "-") {
        const auto parsed = parse_integer(integer);
        if (!parsed) return std::nullopt;
        i = *parsed;
    }
    // "1.25" gives 1 * 100 + 25 = 125 over 100.
    const __int128 scaled = __int128{i} * scale;
    return Time::normalize(negative ? scaled - f : scaled + f, scale);
}

void append_int(std::string& out, int64_t value) {
    // The longest value, the smallest int64, takes 20 characters, so the conversion always fits.
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
}

}  // namespace

// Returns the closest fraction whose denominator is at most `max_den`; a limit below 1 counts as
// 1. For 355/113 and a limit of 10, the convergents are 3/1 and 22/7, and the next denominator,
// 113, is too large. The semiconvergent's denominator is 1 + 1 * 7 = 8, and as 2 * 1 * 8 <= 113
// the result is 22/7.
Time Time::limit_denominator(int64_t max_den) const {
    const u128 limit = max_den > 1 ? u128(max_den) : 1;
    if (u128(den) <= limit) return *this;
    // Continued fraction of |t| = n/d: p1/q1 is the last convergent within the limit, p0/q0 the
    // one before; the answer is p1/q1 or the semiconvergent between them nearest the limit.
    u128 n = time_detail::magnitude(num);
    u128 d = u128(den);
    u128 p0 = 0, q0 = 1, p1 = 1, q1 = 0;
    while (true) {
        const u128 a = n / d;
        const u128 q2 = q0 + a * q1;
        // With `num` and `den` in lowest terms the last convergent has `den` itself as
        // denominator. That is above the limit, so the loop ends here before `d` becomes 0.
        if (q2 > limit) break;
        const u128 p2 = p0 + a * p1;
        p0 = p1, q0 = q1, p1 = p2, q1 = q2;
        const u128 r = n - a * d;
        n = d, d = r;
    }
    // The first pass gives a denominator of 1, which is within any limit, so `q1` is at least 1
    // here.
    const u128 k = (limit - q0) / q1;
    const u128 semi_q = q0 + k * q1;
    // p1/q1 lies d/(q1*den) from |t|, the semiconvergent 1/(q1*semi_q) from p1/q1
    const bool convergent = 2 * d * semi_q <= u128(den);
    const u128 p = convergent ? p1 : p0 + k * p1;
    const u128 q = convergent ? q1 : semi_q;
    const __int128 signed_p = static_cast<__int128>(p);
    // The search ran on the magnitude, so the sign is put back now.
    return normalize(num < 0 ? -signed_p : signed_p, static_cast<__int128>(q));
}

Time Time::with_text_denominator() const { return limit_denominator(max_text_denominator); }

Time time_from_seconds(int64_t den, double seconds) {
    // Positive infinity becomes the largest time; negative infinity and NaN give a default `Time`.
    if (!std::isfinite(seconds)) return seconds > 0 ? Time{int64_max, 1} : Time{};
    const int64_t effective = den >= 2 ? den : 1;
    const double scaled = std::round(seconds * static_cast<double>(effective));
    // 2^63 is exact in double; everything at or beyond it saturates
    constexpr double bound = 9223372036854775808.0;
    // The range is tested before the cast, as casting a double that doesn't fit is undefined.
    const int64_t num = scaled >= bound ? int64_max
                        : scaled <= -bound ? int64_min
                                           : static_cast<int64_t>(scaled);
    return Time::normalize(num, effective);
}

int64_t time_to_frames(uint32_t rate_num, uint32_t rate_den, Time t, bool round) {
    const __int128 p = __int128{t.num} * rate_num;
    const __int128 q = __int128{t.den} * rate_den;
    // A zero denominator gives the limit on the side of the time's sign, or 0 for time 0.
    if (q == 0) return p > 0 ? int64_max : p < 0 ? int64_min : 0;
    __int128 index = p / q;
    __int128 remainder = p % q;
    // Division truncates toward zero, so a negative remainder is turned into a floor. For -1/2 at
    // 25 frames per second, -25 / 2 gives -12 and remainder -1, corrected to -13 and 1.
    if (remainder < 0) {
        index -= 1;
        remainder += q;
    }
    // An exact half goes up, so the -13 with remainder 1 of 2 becomes -12 when rounding.
    if (round && 2 * remainder >= q) index += 1;
    return saturate(index);
}

Time frames_to_time(uint32_t rate_num, uint32_t rate_den, int64_t frames) {
    // The rate's numerator is the divisor below, so 0 needs its own answer. Otherwise 48 frames at
    // 24000/1001 give 48048/24000 seconds.
    if (rate_num == 0) return Time{int64_max, 1};
    return Time::normalize(__int128{frames} * rate_den, rate_num);
}

// Whole numbers are written without a denominator: 3/1 becomes "3" and 3/2 stays "3/2".
std::string format_time(Time t) {
    const Time written = t.with_text_denominator();
    std::string out;
    append_int(out, written.num);
    if (written.den != 1) {
        out += '/';
        append_int(out, written.den);
    }
    return out;
}

std::expected<Time, MediaError> parse_time(std::string_view text) {
    std::string_view s = trim_white_space(text);
    // One unit letter may follow the number, as in "2.5s" or "1/2s".
    if (!s.empty() && s.back() == 's') s.remove_suffix(1);
    std::optional<Time> result;
    // The slash is looked for first, so "1.5/2" is taken as a fraction and fails on its dot.
    if (const auto slash = s.find('/'); slash != std::string_view::npos) {
        result = parse_fraction(s, slash);
    } else if (const auto dot = s.find('.'); dot != std::string_view::npos) {
        result = parse_decimal(s, dot);
    } else if (const auto integer = parse_integer(s)) {
        result = Time{*integer, 1};
    }
    if (!result)
        return std::unexpected(
            MediaError::parse(quote_text(text, QuotedNul::Short) + " is not a time"));
    return *result;
}

// Equal times keep their order.
void sort_times(std::span<Time> times) { std::stable_sort(times.begin(), times.end()); }

}  // namespace base
