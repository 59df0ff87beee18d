/*
 * Holds the lane versions of power, rounding, square root and the sRGB curves to their scalar
 * references. Most tests walk one shared sweep of values, while rounding builds its own list
 * around the halves. The lane functions work in place on a single float or on a vector, and for
 * power and rounding both forms must agree, so a value's result does not depend on its place in a
 * row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "lanes/any_lanes.hpp"
#include "lanes/avx512.hpp"
#include "lanes/power_lanes.hpp"
#include "lanes/srgb_lanes.hpp"
#include "raster/srgb.hpp"

namespace raster {
namespace {

// Values from 10^-7 to 100 a step of 0.02 % apart, with 0 and 1.
std::vector<float> sweep() {
    // The loop below could not supply these two: a product never grows from 0, and its rounded
    // steps need not hit 1 exactly.
    std::vector<float> xs = {0.0f, 1.0f};
    for (float x = 1e-7f; x < 100.0f; x *= 1.0002f) xs.push_back(x);
    return xs;
}

TEST(PowerLanes, IsStdPowWithinTwoMillionthsAndExactAtZeroAndOne) {
    for (const float g : {0.1f, 0.4545f, 1.0f / 1.2f, 1.2f, 2.0f}) {
        for (const float x : sweep()) {
            // raise_lanes overwrites its argument, so x is kept for the reference.
            float y = x;
            raise_lanes(y, g);
            // The reference is computed in double, so its own error is negligible beside the
            // bound.
            const double exact = std::pow(static_cast<double>(x), static_cast<double>(g));
            // The bound is relative, so at x = 0 it is zero and demands an exact result.
            ASSERT_LE(std::abs(y - exact), 2e-6 * exact) << x << "^" << g;
        }
        float one = 1.0f, zero = 0.0f, nan = std::numeric_limits<float>::quiet_NaN();
        raise_lanes(one, g);
        raise_lanes(zero, g);
        raise_lanes(nan, g);
        EXPECT_EQ(one, 1.0f);
        EXPECT_EQ(zero, 0.0f);
        EXPECT_TRUE(std::isnan(nan));
    }
}

TEST(PowerLanes, VectorsHaveTheBitsOfOneValueAtATime) {
    const std::vector<float> xs = sweep();
    for (std::size_t i = 0; i + 16 <= xs.size(); i += 16) {
        lanes::Floats16 v;
        for (int j = 0; j < 16; ++j) v[j] = xs[i + j];
        raise_lanes(v, 0.8f);
        for (int j = 0; j < 16; ++j) {
            float y = xs[i + j];
            raise_lanes(y, 0.8f);
            // Comparing bits also tells 0 from -0, which == would not.
            ASSERT_EQ(std::bit_cast<std::uint32_t>(v[j]), std::bit_cast<std::uint32_t>(y))
                << xs[i + j];
        }
    }
}

TEST(AnyLanes, RoundingIsStdRoundHalvesAwayFromZero) {
    std::vector<float> xs;
    // Quarters from 0 to 275 with both neighbours. The float just below 0.5 must give 0, although
    // adding 0.5 to it already rounds to 1, and 2.5 must give 3, not the even 2.
    for (int k = 0; k <= 1100; ++k) {
        const float x = static_cast<float>(k) / 4.0f;
        xs.insert(xs.end(), {x, std::nextafter(x, 0.0f), std::nextafter(x, 1e9f)});
    }
    // Only full groups are checked: of the 3303 values the last 7 are left out.
    for (std::size_t i = 0; i + 8 <= xs.size(); i += 8) {
        lanes::Floats8 v;
        for (int j = 0; j < 8; ++j) v[j] = xs[i + j];
        round_lanes(v);
        for (int j = 0; j < 8; ++j) {
            float y = xs[i + j];
            round_lanes(y);
            ASSERT_EQ(y, std::round(xs[i + j])) << xs[i + j];
            ASSERT_EQ(v[j], y) << xs[i + j];
        }
    }
}

TEST(AnyLanes, SquareRootsAreStdSqrtWithinAUnitInTheLastPlace) {
    for (const float x : sweep()) {
        float y = x;
        sqrt_lanes(y);
        // The allowed error is the gap from the true root to the next float above it.
        ASSERT_LE(std::abs(y - std::sqrt(x)), std::nextafter(std::sqrt(x), 1e9f) - std::sqrt(x))
            << x;
    }
}

// The wide curves keep to srgb_encode and srgb_decode over 0 .. 100, through the curves without
// tables below srgb_wide_limit and the functions themselves beyond (and for NaN).
TEST(SrgbLanes, TheWideCurvesFollowTheCurvesPastOne) {
    for (const float x : sweep()) {
        ASSERT_NEAR(lanes::srgb_encode_wide(x), srgb_encode(x), 1e-6f * std::max(x, 1.0f)) << x;
        // This bound is purely relative, so decoding 0 must match exactly, while encoding above is
        // allowed 1e-6 even near 0.
        ASSERT_NEAR(lanes::srgb_decode_wide(x), srgb_decode(x), 1e-6f * srgb_decode(x)) << x;
        if (x >= lanes::srgb_wide_limit) {
            ASSERT_EQ(lanes::srgb_encode_wide(x), srgb_encode(x));
            ASSERT_EQ(lanes::srgb_decode_wide(x), srgb_decode(x));
        }
    }
    // The sweep holds no NaN, so it is checked apart.
    EXPECT_TRUE(std::isnan(lanes::srgb_encode_wide(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_TRUE(std::isnan(lanes::srgb_decode_wide(std::numeric_limits<float>::quiet_NaN())));
}

}  // namespace
}  // namespace raster
