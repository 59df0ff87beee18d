/*
 * Checks the conversions between half and single precision in both directions. One test takes
 * every 16-bit pattern out and back, and the other two compare fixed cases at the edges, such as
 * signed zeros, subnormals, ties and overflow.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "platform/gpu/half.hpp"

namespace platform::gpu {
namespace {

TEST(Half, EveryHalfSurvivesTheRoundTrip) {
    for (std::uint32_t h = 0; h < 65536; ++h) {
        const float f = half_to_float(std::uint16_t(h));
        // All exponent bits set means infinity when the mantissa is zero and NaN otherwise, so
        // 0x7c00 must still come back exactly while a NaN may change its payload.
        const bool nan = (h & 0x7c00u) == 0x7c00u && (h & 0x3ffu) != 0;
        if (nan)
            EXPECT_TRUE(std::isnan(f)) << h;
        else
            EXPECT_EQ(float_to_half(f), h) << h;
    }
}

TEST(Half, WideningIsExact) {
    struct Case {
        std::uint16_t half;
        float value;
    };
    const Case cases[] = {
        {0x0000, 0.0f},         {0x8000, -0.0f},       {0x3c00, 1.0f},
        {0xc000, -2.0f},        {0x7bff, 65504.0f},    {0x0001, 5.9604645e-8f},
        {0x03ff, 6.097555e-5f}, {0x0400, 6.1035156e-5f}, {0x3555, 0.33325195f},
    };
    for (const Case& c : cases) {
        // Compared as bits because -0.0f == 0.0f holds, which would hide a lost sign for 0x8000.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(half_to_float(c.half)),
                  std::bit_cast<std::uint32_t>(c.value))
            << c.half;
    }
    EXPECT_EQ(half_to_float(0x7c00), std::numeric_limits<float>::infinity());
    EXPECT_EQ(half_to_float(0xfc00), -std::numeric_limits<float>::infinity());
}

TEST(Half, NarrowingRoundsToNearestEven) {
    struct Case {
        float value;
        std::uint16_t half;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Halves just below 65504 are 32 apart, so 65520 is the tie with 65536 and overflows to
    // infinity, while 65519 still rounds down.
    const Case cases[] = {
        {70000.0f, 0x7c00},        {-70000.0f, 0xfc00},    {65519.0f, 0x7bff},
        {65520.0f, 0x7c00},        {1e-8f, 0x0000},        {-1e-8f, 0x8000},
        {2.9802322e-8f, 0x0000},   // exactly half the smallest subnormal: ties to even zero
        {8.940697e-8f, 0x0002},    // one and a half subnormals: ties to even two
        {1.0f + 1.0f / 2048, 0x3c00},  // tie between 1 and the next half: even
        {1.0f + 3.0f / 2048, 0x3c02},
        {inf, 0x7c00},             {0.5f, 0x3800},
    };
    for (const Case& c : cases) EXPECT_EQ(float_to_half(c.value), c.half) << c.value;
    EXPECT_EQ(float_to_half(std::numeric_limits<float>::quiet_NaN()) & 0x7e00u, 0x7e00u);
}

}  // namespace
}  // namespace platform::gpu
