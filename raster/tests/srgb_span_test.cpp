#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "lanes/srgb_lanes.hpp"
#include "raster/srgb.hpp"
#include "srgb_spans.hpp"

namespace raster {
namespace {

// The distance of two finite floats of one sign in units in the last place.
std::int64_t ulps_apart(float a, float b) {
    return std::abs(static_cast<std::int64_t>(std::bit_cast<std::int32_t>(a)) -
                    std::bit_cast<std::int32_t>(b));
}

TEST(SrgbSpan, WithinAFewUnitsOfTheCurvesAndTheirOwnValuesPastTheTables) {
    std::vector<float> values;
    // every 61st float from 0 to 2.5, so that every table entry and the stretch between are hit
    for (std::uint32_t bits = 0; bits <= std::bit_cast<std::uint32_t>(2.5f); bits += 61)
        values.push_back(std::bit_cast<float>(bits));
    for (const float v :
         {0.0031308f, std::nextafter(0.0031308f, 1.0f), 0.04045f, std::nextafter(0.04045f, 1.0f),
          0x1p-9f, 0x1p-5f, 1.0f, std::nextafter(2.0f, 0.0f), 2.0f})
        values.push_back(v);
    struct Curve {
        const char* name;
        float (*one)(float);
        void (*span)(std::span<float>);
        std::int64_t ulps;
    };
    for (const Curve curve : {Curve{"encode", srgb_encode, srgb_encode_span, 4},
                              Curve{"decode", srgb_decode, srgb_decode_span, 2}}) {
        std::vector<float> got = values;
        curve.span(got);
        std::int64_t worst = 0;
        for (std::size_t i = 0; i < values.size(); ++i)
            worst = std::max(worst, ulps_apart(got[i], curve.one(values[i])));
        EXPECT_LE(worst, curve.ulps) << curve.name;
        // the linear segments below, and values past the tables, keep the functions' bits
        std::vector<float> outside = {-0.5f, -0.0f, 1e-30f, 0.001f,
                                      2.0f,  7.5f,  1e30f,  std::numeric_limits<float>::infinity()};
        std::vector<float> want = outside;
        for (float& v : want) v = curve.one(v);
        curve.span(outside);
        for (std::size_t i = 0; i < want.size(); ++i)
            EXPECT_EQ(std::bit_cast<std::uint32_t>(outside[i]),
                      std::bit_cast<std::uint32_t>(want[i]))
                << curve.name << " at " << i;
        std::vector<float> nan = {std::numeric_limits<float>::quiet_NaN()};
        curve.span(nan);
        EXPECT_TRUE(std::isnan(nan[0])) << curve.name;
    }
}

// The spans, eight values at a time where the processor allows, give the bits of the one-value
// loops: random values over the tables and the linear segments, groups that mix in values past
// the tables (2 and above, NaN, negatives), and a length that leaves a partial group.
TEST(SrgbSpan, TheWidePathsHaveTheBitsOfTheOneValueLoops) {
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> unit(-0.1f, 2.2f), small(0.0f, 0.05f);
    std::vector<float> values;
    for (int i = 0; i < 20000; ++i) values.push_back(i % 3 == 0 ? small(rng) : unit(rng));
    for (const float v : {0.0031308f, std::nextafter(0.0031308f, 1.0f), 0.04045f,
                          std::nextafter(0.04045f, 1.0f), std::nextafter(2.0f, 0.0f), 2.0f, 1.0f,
                          std::numeric_limits<float>::quiet_NaN(), 1e30f, -0.0f})
        values.insert(values.begin() + static_cast<std::ptrdiff_t>(rng() % values.size()), v);
    values.push_back(0.5f);
    struct Curve {
        const char* name;
        void (*span)(std::span<float>);
        void (*one_by_one)(std::span<float>);
    };
    for (const Curve curve : {Curve{"encode", srgb_encode_span, srgb_encode_span_one_by_one},
                              Curve{"decode", srgb_decode_span, srgb_decode_span_one_by_one}}) {
        std::vector<float> wide = values, one = values;
        curve.span(wide);
        curve.one_by_one(one);
        std::size_t differ = 0;
        for (std::size_t i = 0; i < values.size(); ++i)
            differ += std::bit_cast<std::uint32_t>(wide[i]) != std::bit_cast<std::uint32_t>(one[i]);
        EXPECT_EQ(differ, 0u) << curve.name;
    }
}

// The curves without tables against the curves worked out in double precision, at every 61st float
// of 0 .. 1 and at the ends of each segment: within five units in the last place (the worst where
// the encoding's 0.055 is taken off, and where the decoding's is added near 1), the linear
// segments with srgb_encode's and srgb_decode's bits.
TEST(SrgbUnitCurves, WithinFiveUnitsOfTheCurvesOverTheUnitRange) {
    std::vector<float> values;
    for (std::uint32_t bits = 0; bits <= std::bit_cast<std::uint32_t>(1.0f); bits += 61)
        values.push_back(std::bit_cast<float>(bits));
    for (const float v : {0.0031308f, std::nextafter(0.0031308f, 1.0f), 0.04045f,
                          std::nextafter(0.04045f, 1.0f), 0x1p-9f, 0x1p-5f, 0.5f, 1.0f})
        values.push_back(v);
    const auto encode = [](float x) {
        if (x <= lanes::srgb_encode_threshold) return srgb_encode(x);
        return static_cast<float>(1.055 * std::pow(double(x), double(0.41666666f)) - 0.055);
    };
    struct Curve {
        const char* name;
        float (*exact)(float);
        float (*unit)(float);
    };
    for (const Curve curve : {Curve{"encode", encode, lanes::srgb_encode_unit},
                              Curve{"decode", srgb_decode, lanes::srgb_decode_unit}}) {
        std::int64_t worst = 0;
        float worst_at = 0;
        for (const float v : values) {
            const std::int64_t apart = ulps_apart(curve.unit(v), curve.exact(v));
            if (apart > worst) worst = apart, worst_at = v;
        }
        EXPECT_LE(worst, 5) << curve.name << " at " << worst_at;
    }
}

}  // namespace
}  // namespace raster
