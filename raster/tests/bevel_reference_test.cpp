#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "raster/blur/gaussian.hpp"
#include "raster/colour_look.hpp"
#include "raster/refine/refine_effects.hpp"
#include "raster/testing/kernel_harness.hpp"

namespace raster {
namespace {

// The bevel one pixel at a time: the whole picture blurred for its alpha, each pixel made
// straight, shaded and rejoined on its own.
PictureData plain_bevel(const PictureData& source, const BevelEffect& e, double scale) {
    PictureData out = source, blurred = source;
    const float theta = e.angle * 0.017453292f;
    const float lx = std::sin(theta), ly = -std::cos(theta);
    const float sigma =
        std::max(static_cast<float>(static_cast<double>(e.thickness) * scale) * 0.5f, 0.3f);
    const float depth = std::min(1.0f, e.intensity) * sigma * 2.5f;
    gaussian_blur(blurred, sigma);
    const auto w = static_cast<std::int64_t>(source.width);
    const auto h = static_cast<std::int64_t>(source.height);
    const auto b = [&](std::int64_t x, std::int64_t y) {
        x = std::clamp<std::int64_t>(x, 0, w - 1);
        y = std::clamp<std::int64_t>(y, 0, h - 1);
        return blurred.samples[4 * static_cast<std::size_t>(y * w + x) + 3];
    };
    for (std::int64_t y = 0; y < h; ++y)
        for (std::int64_t x = 0; x < w; ++x) {
            const std::span<float, 4> px(out.samples.data() + 4 * (y * w + x), 4);
            std::optional<Rgb> c = straight(px);
            if (!c) continue;
            const float gx = (b(x + 1, y) - b(x - 1, y)) * 0.5f;
            const float gy = (b(x, y + 1) - b(x, y - 1)) * 0.5f;
            const float shade = std::clamp(-(ly * gy + lx * gx) * depth, -1.0f, 1.0f);
            for (float& v : *c) v = shade >= 0 ? v + (1.0f - v) * shade : v * (1.0f + shade);
            rejoin(px, *c, rejoined_alpha(px[3]));
        }
    return out;
}

TEST(Bevel, EqualsThePixelByPixelShadingOfTheBlurredAlpha) {
    struct Case {
        std::uint64_t w, h;
        BevelEffect effect;
        double scale;
    };
    const Case cases[] = {{1, 1, {4, 30, 1}, 1},      {1, 17, {3, 90, 0.5f}, 1},
                          {23, 1, {3, 0, 0.5f}, 1},   {64, 48, {6, 30, 0.8f}, 1},
                          {61, 37, {2, 225, 2}, 0.5}, {40, 30, {20, 135, 0.3f}, 1}};
    std::uint32_t seed = 7;
    for (const Case& c : cases) {
        const PictureData source = test::awkward_picture(c.w, c.h, seed++);
        PictureData got = source;
        as_cpu_effect(LayerEffect(c.effect)).apply(got, {{0, 0}, {0, 0}, {0, 0}, c.scale});
        const PictureData want = plain_bevel(source, c.effect, c.scale);
        // the colour curves of whole rows are within a few units in the last place of the
        // per-value ones
        EXPECT_LT(test::max_difference(got.samples, want.samples), 2e-6)
            << c.w << "x" << c.h << " thickness " << c.effect.thickness;
    }
}

}  // namespace
}  // namespace raster
