#pragma once
// Conversions of computed doubles and floats into ranges and integers.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace compositor {

// The integer part of `v` (toward zero), held within the signed 64-bit range; NaN gives 0.
inline std::int64_t saturating_i64(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    if (v < -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

// `v` within [low, high]; a value that is not finite counts as 0 first.
inline double clamp_finite(double v, double low, double high) {
    return std::clamp(std::isfinite(v) ? v : 0.0, low, high);
}

}  // namespace compositor
