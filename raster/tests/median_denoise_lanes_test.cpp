/*
 * Holds the median and bilateral passes of each lane set this machine offers against slow
 * references that work one pixel at a time. Both references read their windows through held, which
 * repeats the picture's edge pixels. The median has to match its reference bit for bit. The
 * bilateral mean may differ from its reference by a small tolerance, but its lane sets must agree
 * with each other in every bit.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "raster/testing/kernel_harness.hpp"
#include "refine/median_denoise_passes.hpp"

namespace raster {
namespace {

using lanes::LaneSet;

// Used just to label failures, so that a message tells which lane set went wrong.
std::string name_of(LaneSet lanes) {
    switch (lanes) {
        case LaneSet::plain:
            return "plain";
        case LaneSet::avx2:
            return "avx2";
        case LaneSet::avx512:
            return "avx512";
    }
    return "?";
}

// Coordinates outside the picture take the nearest edge pixel: in a picture 9 wide, x = -2 reads
// column 0 and x = 10 column 8. They are signed because windows start left of and above the
// picture. The picture must have four channels and no zero side, as the clamp would otherwise get
// an upper bound below its lower one.
const float* held(const PictureData& p, std::int64_t x, std::int64_t y) {
    const auto w = static_cast<std::int64_t>(p.width), h = static_cast<std::int64_t>(p.height);
    return p.samples.data() +
           4 * (std::clamp<std::int64_t>(y, 0, h - 1) * w + std::clamp<std::int64_t>(x, 0, w - 1));
}

// The median one pixel at a time: every entry's key anew, every position counted in full.
PictureData plain_median(const PictureData& source, std::int64_t k) {
    // Starting from a copy matters: a pixel for which no window entry reaches the middle position
    // keeps its source value. That happens when too many keys are NaN, for k = 1 when fewer than 5
    // of the 9 are numbers.
    PictureData out = source;
    const std::size_t n = static_cast<std::size_t>((2 * k + 1) * (2 * k + 1));
    for (std::int64_t y = 0; y < static_cast<std::int64_t>(source.height); ++y)
        for (std::int64_t x = 0; x < static_cast<std::int64_t>(source.width); ++x) {
            std::vector<const float*> px;
            std::vector<float> key;
            for (std::int64_t dy = -k; dy <= k; ++dy)
                for (std::int64_t dx = -k; dx <= k; ++dx) {
                    px.push_back(held(source, x + dx, y + dy));
                    // The grouping of the sum is part of the definition. Adding in another order
                    // can round differently, which makes or breaks ties between keys and so
                    // changes the pixel picked.
                    key.push_back(0.0722f * px.back()[2] +
                                  (0.7152f * px.back()[1] + 0.2126f * px.back()[0]));
                }
            for (std::size_t j = 0; j < n; ++j) {
                std::size_t position = 0;
                // The position is the number of smaller keys plus the equal ones earlier in the
                // window, so numeric keys get distinct positions. With nine equal keys, entry 4,
                // the centre, is picked. A NaN key compares false with everything and gets
                // position 0, so it is never the median.
                for (std::size_t i = 0; i < n; ++i)
                    if (key[i] < key[j] || (i < j && key[i] == key[j])) ++position;
                if (position == n / 2) {
                    // The whole pixel is copied, alpha included, although alpha plays no part in
                    // the key.
                    std::copy_n(px[j], 4, out.samples.data() + 4 * (y * source.width + x));
                    break;
                }
            }
        }
    return out;
}

// Colours from a few values, NaN and infinities among them, so that windows hold many equal
// keys and NaN keys; alphas all different, so that the pixel picked among equal keys shows.
PictureData tied_picture(std::uint64_t w, std::uint64_t h, std::uint32_t seed) {
    const float inf = std::numeric_limits<float>::infinity();
    const std::array<float, 8> values{0.0f, 0.25f, 0.5f, 1.0f, -0.0f, inf, -inf, NAN};
    std::mt19937 rng(seed);
    std::uniform_int_distribution<std::size_t> pick(0, 15);
    PictureData p{std::vector<float>(w * h * 4), w, h, 4};
    for (std::size_t i = 0; i < w * h; ++i) {
        // most pixels grey, so that their keys tie; a few with a special colour
        const std::size_t grey = pick(rng) % 4;
        for (int c = 0; c < 3; ++c) {
            // Of the 16 draws, 0 to 12 keep the pixel's grey and 13 to 15 give infinity, minus
            // infinity or NaN. Each channel draws on its own, so one pixel can hold infinities of
            // both signs, whose weighted sum is NaN.
            const std::size_t v = pick(rng);
            p.samples[4 * i + c] = v < 13 ? values[grey] : values[v - 8];
        }
        p.samples[4 * i + 3] = static_cast<float>(i) / static_cast<float>(w * h);
    }
    return p;
}

struct Size {
    std::uint64_t w, h;
};
// The smallest sizes are narrower than the window, so that edge repeats reach it from both sides.
// Widths of 17 and 33 leave a pixel over after whole groups of 8 or 16.
const Size sizes[] = {{1, 1},  {1, 9},  {9, 1},   {2, 2},    {5, 3},
                      {16, 4}, {17, 6}, {33, 31}, {300, 200}};

TEST(MedianLanes, EveryLaneSetPicksThePixelOfThePlainMedian) {
    std::uint32_t seed = 1;
    for (const Size s : sizes)
        for (const std::int64_t k : {1, 2}) {
            const PictureData source = tied_picture(s.w, s.h, seed++);
            const PictureData want = plain_median(source, k);
            for (const LaneSet lanes : lanes::lane_sets_here()) {
                // The pass works in place, so each lane set needs a fresh copy of the source.
                PictureData got = source;
                refine::median_pass(got, static_cast<std::size_t>(k), lanes);
                EXPECT_TRUE(test::same_bits(got, want))
                    << s.w << "x" << s.h << " k " << k << " " << name_of(lanes);
            }
        }
}

// The bilateral mean one pixel at a time, as the filter defines it.
PictureData plain_bilateral(const PictureData& source, float sigma) {
    PictureData out = source;
    const float two_sigma2 = 2.0f * (sigma * sigma);
    const auto luminance = [](const float* px) {
        return 0.2126f * px[0] + 0.7152f * px[1] + 0.0722f * px[2];
    };
    for (std::int64_t y = 0; y < static_cast<std::int64_t>(source.height); ++y)
        for (std::int64_t x = 0; x < static_cast<std::int64_t>(source.width); ++x) {
            const float lp = luminance(held(source, x, y));
            std::array<float, 4> sum{};
            float weights = 0;
            for (std::int64_t dy = -2; dy <= 2; ++dy)
                for (std::int64_t dx = -2; dx <= 2; ++dx) {
                    const float* q = held(source, x + dx, y + dy);
                    const float dl = luminance(q) - lp;
                    // Distance and luminance step both lower the weight. A tap two columns away
                    // with equal luminance weighs exp(-4 / 4.5), about 0.41; a step of one sigma
                    // multiplies that by exp(-0.5), about 0.61.
                    const float w = std::exp(-static_cast<float>(dx * dx + dy * dy) / 4.5f -
                                             dl * dl / two_sigma2);
                    for (int c = 0; c < 4; ++c) sum[c] += w * q[c];
                    // The centre tap weighs exp(0) = 1 when its luminance is finite, so the
                    // division below can't be by zero then.
                    weights += w;
                }
            for (int c = 0; c < 4; ++c)
                out.samples[4 * (y * source.width + x) + c] = sum[c] / weights;
        }
    return out;
}

// The first sample of got further than 1e-6 relative from want's (NaN where want is NaN), or the
// sample count.
std::size_t first_apart(const PictureData& got, const PictureData& want) {
    // The margin is 1e-6 x (1 + |r|): 1e-6 around 0 and 3e-6 around 2. The test is written as a
    // negated <= so that a NaN in got counts as apart when want holds a number. Returning an index
    // lets a failure show where the pictures part.
    for (std::size_t i = 0; i < got.samples.size(); ++i) {
        const float g = got.samples[i], r = want.samples[i];
        if (std::isnan(r) ? !std::isnan(g) : !(std::abs(g - r) <= 1e-6f * (1 + std::abs(r))))
            return i;
    }
    return got.samples.size();
}

TEST(DenoiseLanes, EveryLaneSetGivesTheBilateralMeanAndTheSameBits) {
    std::uint32_t seed = 100;
    for (const Size s : sizes)
        for (const float sigma : {0.01f, 0.055f, 0.16f}) {
            // colours up to 2, so that luminance steps span the whole range of the weights
            PictureData source = test::awkward_picture(s.w, s.h, seed++);
            const PictureData want = plain_bilateral(source, sigma);
            // Stays empty until the first lane set has run; that result is then the yardstick for
            // the others.
            PictureData first;
            for (const LaneSet lanes : lanes::lane_sets_here()) {
                PictureData got = source;
                refine::bilateral_pass(got, sigma, lanes);
                const std::string where = std::to_string(s.w) + "x" + std::to_string(s.h) +
                                          " sigma " + std::to_string(sigma) + " " + name_of(lanes);
                EXPECT_EQ(first_apart(got, want), got.samples.size()) << where;
                if (first.samples.empty())
                    first = got;
                else
                    EXPECT_TRUE(test::same_bits(got, first)) << where;
            }
        }
}

TEST(DenoiseLanes, FarLuminanceStepsWeighNothing) {
    // a step whose square overflows gives the far taps weight 0: the pixel keeps its colour
    PictureData p{std::vector<float>(6 * 4, 0.0f), 6, 1, 4};
    for (std::size_t x = 0; x < 3; ++x) p.samples[4 * x] = 0.5f, p.samples[4 * x + 3] = 1;
    for (std::size_t x = 3; x < 6; ++x) p.samples[4 * x + 1] = 1e30f, p.samples[4 * x + 3] = 1;
    for (const LaneSet lanes : lanes::lane_sets_here()) {
        PictureData got = p;
        refine::bilateral_pass(got, 0.16f, lanes);
        // Exactly 0.5 is fair to ask: halving a float is exact here, so the weighted sum is half
        // the sum of the weights. The window of pixel 2 reaches columns 3 and 4, where the
        // luminance step of about 7e29 squares to infinity and the weight becomes exp(-infinity) =
        // 0.
        EXPECT_EQ(got.samples[4 * 2], 0.5f) << name_of(lanes);
        EXPECT_EQ(got.samples[4 * 2 + 1], 0.0f) << name_of(lanes);
    }
}

}  // namespace
}  // namespace raster
