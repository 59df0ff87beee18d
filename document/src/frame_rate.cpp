/*
 * Turns text such as 24, 29.97 or 30000/1001 into an exact fraction and back, for direct callers
 * and for JSON values. Both read paths meet in read_rate, which takes a fraction at its word but
 * snaps a decimal to a nearby standard rate. Its plain nullopt becomes a parse error or a JSON
 * message in the outer functions.
 */
#include "document/frame_rate.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numeric>
#include <optional>

#include "base/utf8.hpp"

namespace document {

namespace {

constexpr std::array<FrameRate, 15> standard_rates = {{
    {24000, 1001},
    {24, 1},
    {25, 1},
    {30000, 1001},
    {30, 1},
    {50, 1},
    {60000, 1001},
    {60, 1},
    {48, 1},
    {48000, 1001},
    {120, 1},
    {120000, 1001},
    {240, 1},
    {15, 1},
    {12, 1},
}};

// Takes one plus sign and then needs a digit, so ++5 and +-5 fail. Trailing characters or a number
// above 4294967295 also give nullopt.
std::optional<uint32_t> parse_side(std::string_view s) {
    s = base::trim_white_space(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty() || s.front() < '0' || s.front() > '9') return std::nullopt;
    uint32_t value = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), value);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return value;
}

std::optional<double> parse_decimal(std::string_view s) {
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && (s.front() == '-' || s.front() == '+')) return std::nullopt;
    }
    if (s.empty()) return std::nullopt;
    double value = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), value);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return value;
}

// Both arguments must be nonzero. They also have to fit 32 bits once reduced, or the casts would
// cut them; the callers ensure both.
std::optional<FrameRate> in_range(uint64_t num, uint64_t den) {
    const uint64_t g = std::gcd(num, den);
    const FrameRate rate{static_cast<uint32_t>(num / g), static_cast<uint32_t>(den / g)};
    const double fps = rate.fps();
    if (fps < 0.01 || fps > 1000) return std::nullopt;
    return rate;
}

std::optional<FrameRate> read_rate(std::string_view text) {
    const std::string_view s = base::trim_white_space(text);
    if (const auto slash = s.find('/'); slash != std::string_view::npos) {
        const auto num = parse_side(s.substr(0, slash));
        const auto den = parse_side(s.substr(slash + 1));
        if (!num || !den || *num == 0 || *den == 0) return std::nullopt;
        return in_range(*num, *den);
    }
    const auto x = parse_decimal(s);
    // from_chars also accepts inf and nan, which are stopped here.
    if (!x || !std::isfinite(*x) || *x <= 0) return std::nullopt;
    for (const FrameRate& rate : standard_rates) {
        const double r = rate.fps();
        // The tolerance is relative: 23.98 is 0.00017 away from 24000/1001 and snaps to it, while
        // 24 is 0.001 away and goes on to match 24/1.
        if (std::abs(r - *x) / r < 0.0005) return rate;
    }
    // Other decimals are kept to thousandths: 12.5 becomes 12500/1000, then 25/2. The clamp keeps
    // a huge value within what the cast can hold.
    const double n = std::clamp(std::round(*x * 1000), 0.0, 4294967295.0);
    if (n == 0) return std::nullopt;
    return in_range(static_cast<uint64_t>(n), 1000);
}

}  // namespace

std::expected<FrameRate, base::MediaError> parse_frame_rate(std::string_view text) {
    if (const auto rate = read_rate(text)) return *rate;
    return std::unexpected(
        base::MediaError::parse(base::quote_text(text) + " is not a frame rate"));
}

std::string format_frame_rate(FrameRate rate) {
    return std::to_string(rate.num) + "/" + std::to_string(rate.den);
}

ReadResult<FrameRate> read_frame_rate(const base::JsonValue& v) {
    const auto* s = v.as_string();
    if (!s) return std::unexpected(invalid_type(v, "a string"));
    auto rate = parse_frame_rate(*s);
    if (!rate) return std::unexpected(rate.error().text());
    return *rate;
}

base::JsonValue write_frame_rate(FrameRate rate) {
    return base::JsonValue(format_frame_rate(rate));
}

}  // namespace document
