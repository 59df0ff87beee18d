/*
 * Compares the directional blur with a slow double-precision model, and the offset-sum loops with
 * a plain float loop. The blur is allowed a small difference, because the model works in another
 * precision. The offset sums must match bit for bit on each lane set the processor offers, so
 * results do not vary between machines. Both tests use seeded random samples, and the sizes are
 * chosen to reach edges and loop tails.
 */
#include "raster/blur/directional_blur.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "lanes/offset_sums.hpp"
#include "raster/testing/kernel_harness.hpp"

namespace raster {
namespace {

// The blur as its contract reads, in double: at each pixel the mean of n + 1 bilinear samples
// with the positions held to the picture.
PictureData plain_directional_blur(const PictureData& p, float angle, float length) {
    const std::size_t c = p.channels;
    // Negative lengths count as 0 and lengths above 1000 as 1000, so the model needs the same
    // limits as the blur it checks.
    const float l = std::clamp(length, 0.0f, 1000.0f);
    // At least one step, because n is a divisor below. A length of 9.5 gives n = 10 and so 11
    // samples; a length of 0 gives two samples at the same place.
    const auto n = std::max<std::uint64_t>(static_cast<std::uint64_t>(std::ceil(l)), 1);
    // Degrees to radians. The product is formed in float and only then widened to double.
    const double theta = angle * 0.017453292f;
    // Results go to a copy, so that later pixels still read unblurred samples from p.
    PictureData out = p;
    const auto at = [&](std::int64_t i, std::int64_t j, std::size_t k) -> double {
        return p
            .samples[(static_cast<std::size_t>(j) * p.width + static_cast<std::size_t>(i)) * c + k];
    };
    for (std::size_t y = 0; y < p.height; ++y)
        for (std::size_t x = 0; x < p.width; ++x)
            for (std::size_t k = 0; k < c; ++k) {
                double sum = 0;
                for (std::uint64_t s = 0; s <= n; ++s) {
                    // Spreads the samples evenly and centred on the pixel: a length of 4 gives t =
                    // -2, -1, 0, 1, 2.
                    const double t = (static_cast<double>(s) / static_cast<double>(n) - 0.5) * l;
                    const double sx = std::clamp(x + std::cos(theta) * t, 0.0, p.width - 1.0);
                    // Rows count downwards, so the sine is subtracted and a positive angle points
                    // up.
                    const double sy = std::clamp(y - std::sin(theta) * t, 0.0, p.height - 1.0);
                    const auto x0 = static_cast<std::int64_t>(std::floor(sx));
                    const auto y0 = static_cast<std::int64_t>(std::floor(sy));
                    // At the last column x0 + 1 would leave the picture. Holding it there is
                    // harmless, since tx is 0 at that position.
                    const std::int64_t x1 = std::min<std::int64_t>(x0 + 1, p.width - 1);
                    const std::int64_t y1 = std::min<std::int64_t>(y0 + 1, p.height - 1);
                    const double tx = sx - x0, ty = sy - y0;
                    sum += (at(x0, y0, k) * (1 - tx) + at(x1, y0, k) * tx) * (1 - ty) +
                           (at(x0, y1, k) * (1 - tx) + at(x1, y1, k) * tx) * ty;
                }
                // The loop runs from 0 to n inclusive, hence n + 1 samples in the mean.
                out.samples[(y * p.width + x) * c + k] = static_cast<float>(sum / (n + 1));
            }
    return out;
}

TEST(DirectionalBlur, MatchesTheMeanOfHeldBilinearSamples) {
    struct Case {
        float angle, length;
        std::uint64_t width, height;
    };
    // whole and fractional offsets, steps along both axes, segments longer than the picture
    const Case cases[] = {{0, 4, 37, 29},    {90, 4, 37, 29},   {33, 9.5f, 37, 29},
                          {-71, 25, 41, 23}, {200, 0.7f, 9, 7}, {45, 60, 30, 20},
                          {30, 20, 150, 3},  {137, 3.25f, 1, 1}};
    for (const Case& c : cases) {
        const PictureData source = test::random_picture(c.width, c.height, 71);
        // The blur works in place, so it gets a copy and the model still sees the untouched
        // source.
        PictureData p = source;
        directional_blur(p, c.angle, c.length);
        const PictureData plain = plain_directional_blur(source, c.angle, c.length);
        EXPECT_LT(test::max_difference(p.samples, plain.samples), 2e-6)
            << c.angle << " degrees, " << c.length << " pixels";
    }
    // any channel count
    PictureData three{std::vector<float>(23 * 17 * 3), 23, 17, 3};
    std::mt19937 rng(72);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (float& v : three.samples) v = unit(rng);
    const PictureData plain = plain_directional_blur(three, 21, 7.5f);
    directional_blur(three, 21, 7.5f);
    EXPECT_LT(test::max_difference(three.samples, plain.samples), 2e-6);
}

TEST(OffsetSum, EverySampleHasTheBitsOfTheWrittenOrderOnEveryLaneSet) {
    // lengths through the wide loops' blocks and their one-sample tails, on every set of lanes
    // this processor runs
    std::mt19937 rng(73);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<float> from(400);
    for (float& v : from) v = unit(rng);
    // Offsets are unsorted and include 0. The largest, 40, with the longest length, 351, reads up
    // to index 350 + 40 = 390, which stays inside the 400 samples.
    const std::vector<std::int64_t> offsets = {17, 0, 40, 3, 21, 1, 36};
    const std::vector<float> weights = {0.3f, -0.7f, 0.11f, 1.9f, 0.01f, -0.25f, 0.6f};
    // One tap, two taps and all seven, so both the first product alone and the loop of additions
    // are covered.
    for (const std::size_t count : {std::size_t{1}, std::size_t{2}, offsets.size()})
        for (const std::size_t len : {1u, 7u, 8u, 15u, 16u, 31u, 32u, 64u, 150u, 351u}) {
            std::vector<float> expected(len);
            for (std::size_t s = 0; s < len; ++s) {
                // The first product starts the sum and the others are added in tap order. Float
                // addition is not associative, so this order is part of what the lanes must
                // reproduce.
                float sum = from[s + offsets[0]] * weights[0];
                for (std::size_t k = 1; k < count; ++k)
                    sum = sum + from[s + offsets[k]] * weights[k];
                expected[s] = sum;
            }
            for (const lanes::LaneSet set : lanes::lane_sets_here()) {
                std::vector<float> out(len);
                // The set is named explicitly, so narrower loops are tested even where a wider one
                // is available.
                lanes::offset_sum_on(set, from.data(), offsets.data(), weights.data(), count,
                                     out.data(), len);
                for (std::size_t s = 0; s < len; ++s)
                    ASSERT_EQ(out[s], expected[s]) << count << " taps, " << len << " samples, at "
                                                   << s << ", lane set " << int(set);
            }
        }
}

}  // namespace
}  // namespace raster
