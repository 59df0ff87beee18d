/*
 * Turns single tokens into floats or unsigned sizes without depending on the locale. Both readers
 * check the token's shape by hand first and leave the conversion to std::from_chars, accepting a
 * leading plus that from_chars does not. For a float outside the representable range, the digits
 * are examined again to tell overflow from underflow.
 */
#include "lut_tokens.hpp"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <limits>
#include <system_error>

namespace color {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t digits_from(std::string_view s, std::size_t pos) {
    std::size_t end = pos;
    while (end < s.size() && is_digit(s[end])) ++end;
    return end - pos;
}

bool equals_ignoring_case(std::string_view s, std::string_view lower) {
    // The second argument must already be lower case, as just the first is folded.
    if (s.size() != lower.size()) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i] >= 'A' && s[i] <= 'Z' ? char(s[i] - 'A' + 'a') : s[i];
        if (c != lower[i]) return false;
    }
    return true;
}

// Whether `s` (without its sign) has the shape of a number, words included.
bool is_number_shape(std::string_view s) {
    if (equals_ignoring_case(s, "inf") || equals_ignoring_case(s, "infinity") ||
        equals_ignoring_case(s, "nan"))
        return true;
    std::size_t pos = 0;
    const std::size_t whole = digits_from(s, pos);
    pos += whole;
    std::size_t fraction = 0;
    if (pos < s.size() && s[pos] == '.') {
        fraction = digits_from(s, ++pos);
        pos += fraction;
    }
    // Digits are needed on at least one side of the point: "5." and ".5" pass, "." does not.
    if (whole + fraction == 0) return false;
    if (pos < s.size() && (s[pos] == 'e' || s[pos] == 'E')) {
        ++pos;
        if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) ++pos;
        const std::size_t exponent = digits_from(s, pos);
        if (exponent == 0) return false;
        pos += exponent;
    }
    // Anything left over, such as the second point in "1.2.3", makes the token no number.
    return pos == s.size();
}

// Whether a number of the decimal shape, without its sign and with a non-zero digit, is at
// least 1 in magnitude: its first non-zero digit stands at a power of ten of 0 or more.
bool at_least_one(std::string_view s) {
    const std::size_t e = s.find_first_of("eE");
    const std::string_view mantissa = s.substr(0, e);
    std::int64_t exponent = 0;
    if (e != std::string_view::npos) {
        std::size_t pos = e + 1;
        const bool negative = s[pos] == '-';
        if (s[pos] == '+' || s[pos] == '-') ++pos;
        // Stops reading digits once the exponent is huge, which keeps the 64-bit sum from
        // overflowing however long the exponent is; its sign still decides the answer.
        constexpr std::int64_t cap = std::int64_t{1} << 40;
        for (; pos < s.size() && exponent < cap; ++pos) exponent = exponent * 10 + (s[pos] - '0');
        if (negative) exponent = -exponent;
    }
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_not_of("0.");
    if (first == std::string_view::npos) return false;
    // For "250" the point counts as index 3 and the first non-zero digit is at 0, giving power 2.
    // For "0.001e3" the indexes are 1 and 4, giving -3, and the exponent brings it to 0, so the
    // number is at least 1.
    const std::int64_t power =
        first < point ? std::int64_t(point - first) - 1 : std::int64_t(point) - std::int64_t(first);
    return power + exponent >= 0;
}

}  // namespace

std::optional<float> read_number_token(std::string_view token) {
    const bool negative = !token.empty() && token.front() == '-';
    std::string_view digits = token;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
        digits.remove_prefix(1);
    if (!is_number_shape(digits)) return std::nullopt;
    // The shape test has refused empty tokens and doubled signs, so front() is valid here. A minus
    // stays, because from_chars reads it.
    if (token.front() == '+') token.remove_prefix(1);

    float value = 0.0f;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (end != token.data() + token.size()) return std::nullopt;
    // from_chars reports overflow and underflow with this same error and leaves value unchanged.
    // "1e99" becomes infinity and "-1e-99" becomes negative zero.
    if (error == std::errc::result_out_of_range) {
        const float magnitude =
            at_least_one(digits) ? std::numeric_limits<float>::infinity() : 0.0f;
        return negative ? -magnitude : magnitude;
    }
    if (error != std::errc()) return std::nullopt;
    return value;
}

std::optional<std::uint64_t> read_size_token(std::string_view token) {
    if (!token.empty() && token.front() == '+') token.remove_prefix(1);
    // from_chars would stop quietly at the first other character, so the token must consist of
    // digits throughout. A number beyond 64 bits fails in the conversion below.
    if (token.empty() || digits_from(token, 0) != token.size()) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error != std::errc() || end != token.data() + token.size()) return std::nullopt;
    return value;
}

}  // namespace color
