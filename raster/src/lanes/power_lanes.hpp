#pragma once
// x^g without std::pow, for code written once for any arithmetic type (any_lanes.hpp): exp2 of
// g log2 x, both from polynomials. The relative error is about 2e-7 plus the rounding of
// g log2 x to a float (6e-8 |g log2 x|): within 2e-6 of std::pow for x from 10^-6 up and g up
// to 2.

#include "lanes/any_lanes.hpp"

namespace raster {

// x = x^g for x >= 0 and 0 < g finite: 0 at 0, exactly 1 at 1; results below 2^-126 come out
// as about 2^-126 and above 2^126 as about 2^126, subnormal x as 2^-127 times its mantissa's
// 1.m. NaN stays NaN.
template <class V>
inline void raise_lanes(V& x, float g) {
    // x = 2^e m with m in [sqrt(1/2), sqrt(2)), log2 m = 2 atanh(t) / ln 2 for t = (m-1)/(m+1)
    LaneUintsOf<V> bits;
    bits_of(x, bits);
    V e, m;
    uints_to_floats(bits >> 23, e);
    from_bits((bits & 0x007fffffu) | 0x3f800000u, m);
    const auto upper = m > 1.41421356f;
    m = upper ? m * 0.5f : m;
    e = upper ? e - 126.0f : e - 127.0f;
    const V t = (m - 1.0f) / (m + 1.0f), t2 = t * t;
    const V log_m =
        t * (2.88539008f +
             t2 * (0.961796694f + t2 * (0.577078016f + t2 * (0.412198583f + t2 * 0.320598898f))));
    V y = g * (e + log_m);
    V low, high;
    fill_lanes(low, -126.0f);
    fill_lanes(high, 126.0f);
    keep_larger(y, low);
    keep_smaller(y, high);
    // y = n + f, n whole, |f| <= 1/2
    const V n = (y + 0x1.8p23f) - 0x1.8p23f;
    const V f = y - n;
    const V two_f =
        1.0f +
        f * (0.693147181f +
             f * (0.240226507f +
                  f * (0.0555041087f +
                       f * (0.00961812911f +
                            f * (0.00133335581f + f * (0.000154035304f + f * 1.52527338e-05f))))));
    LaneUintsOf<V> scale_bits;
    truncate_to_uints(n + 127.0f, scale_bits);
    V scale;
    from_bits(scale_bits << 23, scale);
    x = x > 0.0f ? two_f * scale : x * 0.0f;
}

}  // namespace raster
