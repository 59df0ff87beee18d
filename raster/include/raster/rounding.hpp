#pragma once
// The number conversions every kernel shares: rounding halves away from zero, rounding up, and
// float-to-integer conversion that saturates at the type's limits and turns NaN into 0.

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

namespace raster {

// v truncated towards zero into T; NaN gives 0, values beyond T's range its nearest limit.
template <std::integral T>
constexpr T saturate_to(double v) {
    using limits = std::numeric_limits<T>;
    if (v != v) return 0;
    // the limits as doubles round to a power of two at or beyond them, so the comparisons
    // leave only values that convert exactly
    if (v <= static_cast<double>(limits::min())) return limits::min();
    if (v >= static_cast<double>(limits::max())) return limits::max();
    return static_cast<T>(v);
}

// The nearest integer to v, halves away from zero, saturating.
template <std::integral T>
T round_to(double v) {
    return saturate_to<T>(std::round(v));
}

// The smallest integer not below v, saturating.
template <std::integral T>
T ceil_to(double v) {
    return saturate_to<T>(std::ceil(v));
}

// a + b, held at the largest value instead of wrapping: margins of an effect chain add up this
// way, since a wrapped sum would pad too little and clip what the effects draw.
constexpr std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t sum = a + b;
    return sum < a ? std::numeric_limits<std::uint64_t>::max() : sum;
}

}  // namespace raster
