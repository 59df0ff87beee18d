#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "neighbourhood_reference.hpp"
#include "raster/blur/box_blur_effect.hpp"
#include "raster/blur/directional_blur.hpp"
#include "raster/effect_margins.hpp"
#include "raster/refine/glow_shadow.hpp"
#include "raster/refine/refine_effects.hpp"
#include "raster/testing/kernel_harness.hpp"

namespace raster {
namespace {

const EffectPlacement& unit = test::unit_placement;
using test::applied;

TEST(BoxBlur, EqualsTheBoxMeanOfTheEdgePaddedPicture) {
    const PictureData p = test::random_picture(41, 29, 13);
    std::string radii;
    for (int r = 1; r <= 50; ++r) radii += " " + std::to_string(r);
    const std::vector<float> want = test::reference(p, "boxmeans" + radii);
    ASSERT_EQ(want.size(), 50 * p.samples.size());
    for (int r = 1; r <= 50; ++r) {
        const PictureData out = applied(BoxBlurEffect{float(r)}, p);
        EXPECT_LT(
            test::max_difference(
                out.samples, std::span(want).subspan((r - 1) * p.samples.size(), p.samples.size())),
            1e-4)
            << r;
    }
    EXPECT_TRUE(test::same_bits(applied(BoxBlurEffect{0.4f}, p), p));
    EXPECT_TRUE(test::same_bits(applied(BoxBlurEffect{0.5f}, p), applied(BoxBlurEffect{1}, p)));
    EXPECT_TRUE(test::same_bits(applied(BoxBlurEffect{1.5f}, p, {{0, 0}, {0, 0}, {0, 0}, 2}),
                                applied(BoxBlurEffect{3}, p)));
}

TEST(BoxBlur, ASinglePixelSpreadsANinthOverItsSquare) {
    PictureData dot{std::vector<float>(5 * 5 * 4, 0.0f), 5, 5, 4};
    for (int c = 0; c < 4; ++c) dot.samples[4 * 12 + c] = 1.0f;
    const PictureData out = applied(BoxBlurEffect{1}, dot);
    for (std::uint64_t y = 0; y < 5; ++y)
        for (std::uint64_t x = 0; x < 5; ++x) {
            const bool near = x >= 1 && x <= 3 && y >= 1 && y <= 3;
            EXPECT_NEAR(out.samples[4 * (y * 5 + x) + 3], near ? 1.0f / 9 : 0.0f, 1e-7)
                << x << "," << y;
        }
}

TEST(Sharpen, HandsItsNumbersToTheUnsharpMask) {
    const PictureData p = test::random_picture(40, 30, 14);
    PictureData want = p;
    unsharp_blur(want, 60, 2, 0);
    EXPECT_TRUE(
        test::same_bits(applied(SharpenEffect{0.6f, 1}, p, {{0, 0}, {0, 0}, {0, 0}, 2}), want));
    for (const SharpenEffect e :
         {SharpenEffect{0, 2}, SharpenEffect{-1, 2}, SharpenEffect{1, 0.29f}})
        EXPECT_TRUE(test::same_bits(applied(e, p), p)) << e.amount << " " << e.radius;
    const PictureData strong = applied(SharpenEffect{5, 3}, p);
    for (std::size_t i = 0; i < p.samples.size(); i += 4)
        for (int c = 0; c < 3; ++c) {
            ASSERT_GE(strong.samples[i + c], 0.0f);
            ASSERT_LE(strong.samples[i + c], std::max(p.samples[i + 3], p.samples[i + c]));
        }
}

TEST(Glow, AddsTheBlurredLayerWithEveryPixelBright) {
    const PictureData p = test::random_picture(47, 33, 15);
    const std::vector<float> g = test::reference(p, "gaussian 3");
    const PictureData out = applied(GlowEffect{-1, 3, 0.7f, std::nullopt}, p);
    std::vector<float> want(p.samples.size());
    for (std::size_t i = 0; i < p.samples.size(); i += 4) {
        for (int c = 0; c < 3; ++c) want[i + c] = p.samples[i + c] + g[i + c] * 0.7f;
        want[i + 3] = std::min(p.samples[i + 3] + (1 - p.samples[i + 3]) * g[i + 3] * 0.7f, 1.0f);
    }
    EXPECT_LT(test::max_difference(out.samples, want), 1e-5);
    EXPECT_TRUE(test::same_bits(applied(GlowEffect{0.5f, 3, 0, std::nullopt}, p), p));
}

TEST(Glow, TheThresholdBandAndAColour) {
    // opaque grey pixels whose encoded luma is 0.45, 0.5 and 0.55, unblurred (radius 0)
    const auto grey = [](float encoded) {
        const float v =
            encoded <= 0.04045f ? encoded / 12.92f : std::pow((encoded + 0.055f) / 1.055f, 2.4f);
        return Rgba{v, v, v, 1};
    };
    PictureData p{{}, 3, 1, 4};
    for (const float e : {0.45f, 0.5f, 0.55f})
        for (const float v : grey(e)) p.samples.push_back(v);
    const PictureData out = applied(GlowEffect{0.5f, 0, 1, Rgba{0, 0, 1, 1}}, p);
    EXPECT_NEAR(out.samples[2] - p.samples[2], 0.0f, 1e-5);
    EXPECT_NEAR(out.samples[6] - p.samples[6], 0.5f, 1e-3);
    EXPECT_NEAR(out.samples[10] - p.samples[10], 1.0f, 1e-5);
    EXPECT_EQ(out.samples[4], p.samples[4]);  // the colour has no red
    // light spreads into the transparent margin with alpha min(g.a x intensity, 1)
    PictureData dot{std::vector<float>(9 * 9 * 4, 0.0f), 9, 9, 4};
    for (int c = 0; c < 4; ++c) dot.samples[4 * 40 + c] = 1.0f;
    const PictureData lit = applied(GlowEffect{0, 1, 2, std::nullopt}, dot);
    EXPECT_GT(lit.samples[4 * 41 + 3], 0.0f);
    EXPECT_LE(lit.samples[4 * 41 + 3], 1.0f);
}

TEST(DropShadow, ShiftedBlurredAlphaUnderTheLayer) {
    const PictureData p = test::random_picture(50, 40, 16);
    const DropShadowEffect e{{0.2f, 0.1f, 0.0f, 0.8f}, 0.5f, 90, 4, 6};
    PictureData shifted{std::vector<float>(50 * 40, 0.0f), 50, 40, 1};
    for (std::uint64_t y = 0; y < 40; ++y)
        for (std::uint64_t x = 4; x < 50; ++x)
            shifted.samples[y * 50 + x] = p.samples[4 * (y * 50 + x - 4) + 3];
    const std::vector<float> m = test::reference(shifted, "gaussian 3");
    const PictureData out = applied(e, p);
    std::vector<float> want(p.samples.size());
    for (std::size_t i = 0; i < 50 * 40; ++i)
        for (int c = 0; c < 4; ++c)
            want[4 * i + c] =
                p.samples[4 * i + c] + e.color[c] * 0.5f * m[i] * (1 - p.samples[4 * i + 3]);
    EXPECT_LT(test::max_difference(out.samples, want), 1e-5);
    // moved wholly out of the picture the shadow adds nothing, however far: sample columns at
    // the 64-bit limit have no neighbour past it
    for (const DropShadowEffect far : {DropShadowEffect{{1, 1, 1, 1}, 1, 0, 100, 0},
                                       DropShadowEffect{{1, 1, 1, 1}, 1, 270, 1e30f, 0},
                                       DropShadowEffect{{1, 1, 1, 1}, 1, 0, 1e30f, 0}})
        EXPECT_TRUE(test::same_bits(applied(far, p), p)) << far.direction << " " << far.distance;
}

TEST(DropShadow, WithoutSoftnessTheShapeIsOnlyShifted) {
    PictureData clear{std::vector<float>(6 * 1 * 4, 0.0f), 6, 1, 4};
    clear.samples[4 * 1 + 3] = 1.0f;  // an opaque black pixel at x = 1
    const PictureData out = applied(DropShadowEffect{{1, 1, 1, 1}, 1, 90, 2.5f, 0}, clear);
    // the shape moves 2.5 pixels: split between x = 3 and x = 4
    EXPECT_NEAR(out.samples[4 * 3 + 3], 0.5f, 1e-5);
    EXPECT_NEAR(out.samples[4 * 4 + 3], 0.5f, 1e-5);
    EXPECT_EQ(out.samples[4 * 1 + 3], 1.0f);  // the layer pixel itself is opaque
    EXPECT_EQ(out.samples[4 * 1], 0.0f);
}

TEST(SpreadMargins, GlowAndShadow) {
    EXPECT_EQ(
        layer_effect_margin(GlowEffect{0, 12, 1, std::nullopt}, {{0, 0}, {0, 0}, {0, 0}, 0.5}),
        18u);
    EXPECT_EQ(layer_effect_margin(DropShadowEffect{{}, 1, 0, 10, 8}, unit), 22u);
    EXPECT_EQ(layer_effect_margin(DropShadowEffect{{}, 1, 0, -5, 8}, unit), 12u);
    EXPECT_EQ(layer_effect_margin(BoxBlurEffect{2.5f}, unit), 3u);
}

TEST(Outline, TheCompositeStep) {
    PictureData picture{{0, 0, 0, 0, 0.5f, 0, 0, 1, 0, 0, 0, 0.5f}, 3, 1, 4};
    const PictureData blurred{{0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0.0228f}, 3, 1, 4};
    const PictureData before = picture;
    outline_at(picture, blurred, {0, 1, 0, 1}, 0.0456f);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(picture.samples[c], 0.0f);  // blurred alpha 0
    for (int c = 0; c < 4; ++c) EXPECT_EQ(picture.samples[4 + c], before.samples[4 + c]);  // opaque
    EXPECT_FLOAT_EQ(picture.samples[9], 0.25f);  // k = 0.5 under alpha 0.5
    EXPECT_FLOAT_EQ(picture.samples[11], 0.75f);
    const PictureData p = test::random_picture(20, 20, 17);
    EXPECT_TRUE(test::same_bits(applied(OutlineEffect{{1, 0, 0, 1}, 0.2f}, p), p));
    EXPECT_TRUE(test::same_bits(applied(OutlineEffect{{1, 0, 0, 0}, 5}, p), p));
}

}  // namespace
}  // namespace raster
