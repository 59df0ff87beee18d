#include "raster/refine/refine_effects.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "neighbourhood_reference.hpp"
#include "raster/blur/directional_blur.hpp"
#include "raster/srgb.hpp"
#include "raster/testing/kernel_harness.hpp"

namespace raster {
namespace {

const EffectPlacement unit{{0, 0}, {0, 0}, {0, 0}, 1};

PictureData grey_picture(std::uint64_t w, std::uint64_t h, std::uint32_t seed) {
    PictureData p = test::random_picture(w, h, seed);
    for (std::size_t i = 0; i < w * h; ++i) {
        for (int c = 1; c < 3; ++c) p.samples[4 * i + c] = p.samples[4 * i];
        p.samples[4 * i + 3] = 1.0f;
    }
    return p;
}

// An opaque white rectangle [x0, x1) x [y0, y1) on a transparent w x h picture.
PictureData rectangle(std::uint64_t w, std::uint64_t h, std::uint64_t x0, std::uint64_t y0,
                      std::uint64_t x1, std::uint64_t y1) {
    PictureData p{std::vector<float>(w * h * 4, 0.0f), w, h, 4};
    for (std::uint64_t y = y0; y < y1; ++y)
        for (std::uint64_t x = x0; x < x1; ++x)
            for (int c = 0; c < 4; ++c) p.samples[4 * (y * w + x) + c] = 1.0f;
    return p;
}

TEST(Choker, SpreadAndChokeAreWindowExtremesOverTransparentSurroundings) {
    const PictureData source = test::random_picture(150, 140, 41);
    for (const int r : {1, 5, 64}) {
        for (const bool spread : {true, false}) {
            PictureData p = source;
            as_cpu_effect(LayerEffect(ChokerEffect{spread ? -float(r) : float(r)})).apply(p, unit);
            const std::vector<float> want = test::reference(
                source, std::string(spread ? "max " : "min ") + std::to_string(r) + " zero");
            EXPECT_EQ(test::max_difference(p.samples, want), 0.0)
                << "r " << r << " spread " << spread;
        }
    }
    PictureData none = source;
    as_cpu_effect(LayerEffect(ChokerEffect{0.4f})).apply(none, unit);
    EXPECT_TRUE(test::same_bits(none, source));
    // a NaN sample leaves the running extreme alone
    PictureData nan{std::vector<float>(3 * 4, 0.5f), 3, 1, 4};
    nan.samples[4] = NAN;
    min_max_pass(nan, 1, true, true);
    EXPECT_EQ(nan.samples[4], 0.5f);
}

TEST(Median, EqualsTheNumpyMedianOfEdgeHeldWindows) {
    const PictureData source = grey_picture(47, 33, 42);
    struct Case {
        float radius;
        int window;
    };
    for (const Case c : {Case{1, 1}, Case{1.5f, 2}, Case{10, 2}}) {
        PictureData p = source;
        as_cpu_effect(LayerEffect(MedianEffect{c.radius})).apply(p, unit);
        EXPECT_LT(
            test::max_difference(
                p.samples, test::reference(source, "median " + std::to_string(c.window) + " edge")),
            1e-6)
            << c.radius;
    }
    PictureData idle = source;
    as_cpu_effect(LayerEffect(MedianEffect{0})).apply(idle, unit);
    EXPECT_TRUE(test::same_bits(idle, source));
}

TEST(Median, EqualKeysPickTheEarliestSampleOfTheWindow) {
    // a and b share one key (they differ only in alpha), d is darker; in the centre's window
    // (the whole picture, reading order) the two d come last, so the median position falls on
    // the third equal entry, the only a
    const std::array<float, 4> a{0.25f, 0.25f, 0.25f, 1}, b{0.25f, 0.25f, 0.25f, 0.5f},
        d{0, 0, 0, 1};
    const std::array<std::array<float, 4>, 9> pixels{b, b, a, b, b, b, b, d, d};
    PictureData p{{}, 3, 3, 4};
    for (const auto& px : pixels) p.samples.insert(p.samples.end(), px.begin(), px.end());
    const PictureData before = p;
    as_cpu_effect(LayerEffect(MedianEffect{1})).apply(p, unit);
    EXPECT_TRUE(test::same_on_any_pool(as_cpu_effect(LayerEffect(MedianEffect{1})), before, unit));
    struct Case {
        std::size_t x, y;
        std::array<float, 4> want;
    };
    // (1, 1): d d sort first, then b b a: a at position 4; (2, 1): d d d, then b a: a at 4;
    // (1, 2): d d d d, then b at 4; (0, 0): all b
    for (const Case& c : {Case{1, 1, a}, Case{2, 1, a}, Case{1, 2, b}, Case{0, 0, b}}) {
        const float* got = p.samples.data() + 4 * (3 * c.y + c.x);
        EXPECT_EQ((std::array{got[0], got[1], got[2], got[3]}), c.want) << c.x << ", " << c.y;
    }
}

TEST(Denoise, EqualsTheBilateralFilterAndKeepsHardEdges) {
    const PictureData source = test::random_picture(41, 29, 43);
    for (const float amount : {0.3f, 1.0f, 4.0f}) {
        PictureData p = source;
        as_cpu_effect(LayerEffect(DenoiseEffect{amount})).apply(p, unit);
        const float sigma = std::min(amount, 1.0f) * 0.15f + 0.01f;
        EXPECT_LT(test::max_difference(
                      p.samples, test::reference(source, "bilateral " + std::to_string(sigma))),
                  1e-5)
            << amount;
    }
    PictureData idle = source;
    as_cpu_effect(LayerEffect(DenoiseEffect{0})).apply(idle, unit);
    EXPECT_TRUE(test::same_bits(idle, source));
    // black beside white: the white pixel next to the edge stays white
    PictureData edge = rectangle(10, 6, 0, 0, 5, 6);
    for (std::size_t i = 0; i < 60; ++i) edge.samples[4 * i + 3] = 1.0f;
    as_cpu_effect(LayerEffect(DenoiseEffect{1})).apply(edge, unit);
    EXPECT_NEAR(edge.samples[4 * (2 * 10 + 4)], 1.0f, 1e-7);
    EXPECT_NEAR(edge.samples[4 * (2 * 10 + 5)], 0.0f, 1e-7);
}

TEST(Offset, RollsTheLayerBoxAndLeavesTheRingOutsideIt) {
    const PictureData source = test::random_picture(40, 30, 44);
    struct Case {
        EffectPlacement placement;
        Point2f shift;
        std::string roll;
    };
    const Case cases[] = {
        // box 30 x 20 at (5, 5); the centre is (20, 15): 10 to the right moves content left by 10
        {{{5, 5}, {30, 20}, {0, 0}, 1}, {30, 15}, "roll 5 5 30 20 10 0"},
        {{{5, 5}, {30, 20}, {0, 0}, 1}, {20, 15}, "roll 5 5 30 20 0 0"},
        {{{5, 5}, {30, 20}, {0, 0}, 1}, {50, 35}, "roll 5 5 30 20 30 20"},
        {{{5, 5}, {30, 20}, {0, 0}, 1}, {13, 22}, "roll 5 5 30 20 -7 7"},
        // the box reaches beyond the picture: its sources outside are transparent
        {{{-5, 10}, {30, 30}, {0, 0}, 1}, {14, 21}, "roll -5 10 30 30 4 -4"},
        // no layer size: the whole picture, at scale 2 with the picture origin moved
        {{{0, 0}, {0, 0}, {-1, -1}, 2}, {10, 7}, "roll 0 0 40 30 2 1"},
    };
    for (const Case& c : cases) {
        PictureData p = source;
        as_cpu_effect(LayerEffect(OffsetEffect{c.shift})).apply(p, c.placement);
        EXPECT_EQ(test::max_difference(p.samples, test::reference(source, c.roll)), 0.0) << c.roll;
    }
}

TEST(Outline, TheBandReachesHalfStrengthAboutItsWidthOutside) {
    // opaque columns 0 .. 29 of a transparent picture; an opaque red outline of 6 pixels
    const PictureData source = rectangle(80, 8, 0, 0, 30, 8);
    PictureData p = source;
    as_cpu_effect(LayerEffect(OutlineEffect{{1, 0, 0, 1}, 6})).apply(p, unit);
    std::size_t half = 0;
    for (std::size_t x = 30; x < 80; ++x)
        if (p.samples[4 * (4 * 80 + x) + 3] >= 0.5f) half = x;
    EXPECT_NEAR(static_cast<double>(half) + 0.5 - 30, 6.0, 1.0);
    EXPECT_EQ(p.samples[4 * (4 * 80 + 79) + 3], 0.0f) << "far away nothing is drawn";
    EXPECT_EQ(p.samples[4 * (4 * 80 + 10)], 1.0f) << "inside the opaque layer nothing changes";
    for (const OutlineEffect idle :
         {OutlineEffect{{1, 0, 0, 1}, 0.2f}, OutlineEffect{{1, 0, 0, 0}, 6}}) {
        PictureData q = source;
        as_cpu_effect(LayerEffect(idle)).apply(q, unit);
        EXPECT_TRUE(test::same_bits(q, source));
    }
}

TEST(Bevel, LightFromAboveBrightensTopEdgesAndIntensityStopsAtOne) {
    PictureData source = rectangle(40, 40, 10, 10, 30, 30);
    for (std::size_t i = 0; i < 1600; ++i)
        for (int c = 0; c < 3; ++c) source.samples[4 * i + c] *= srgb_decode(0.5f);
    PictureData p = source, strong = source;
    as_cpu_effect(LayerEffect(BevelEffect{4, 0, 1})).apply(p, unit);
    as_cpu_effect(LayerEffect(BevelEffect{4, 0, 2})).apply(strong, unit);
    EXPECT_TRUE(test::same_bits(p, strong));
    const auto encoded = [&](std::size_t x, std::size_t y) {
        return srgb_encode(p.samples[4 * (y * 40 + x)] / p.samples[4 * (y * 40 + x) + 3]);
    };
    EXPECT_GT(encoded(20, 10), 0.55f) << "top edge";
    EXPECT_LT(encoded(20, 29), 0.45f) << "bottom edge";
    EXPECT_NEAR(encoded(20, 20), 0.5f, 1e-3) << "flat middle";
    EXPECT_EQ(p.samples[4 * (5 * 40 + 5) + 3], 0.0f) << "transparent pixels stay";
    PictureData idle = source;
    as_cpu_effect(LayerEffect(BevelEffect{0, 0, 1})).apply(idle, unit);
    EXPECT_TRUE(test::same_bits(idle, source));
}

TEST(DirectionalBlur, WholePixelSamplesAreBoxMeansAndOppositeAnglesAgree) {
    const PictureData source = test::random_picture(37, 29, 45);
    PictureData across = source, down = source, back = source;
    directional_blur(across, 0, 4);
    directional_blur(down, 90, 4);
    directional_blur(back, 180, 4);
    EXPECT_LT(test::max_difference(across.samples, test::reference(source, "mean1d 2 1")), 1e-6);
    EXPECT_LT(test::max_difference(down.samples, test::reference(source, "mean1d 2 0")), 1e-6);
    EXPECT_LT(test::max_difference(back.samples, across.samples), 1e-6);
    PictureData turned = source, opposite = source;
    directional_blur(turned, 33, 9.5f);
    directional_blur(opposite, 213, 9.5f);
    EXPECT_LT(test::max_difference(turned.samples, opposite.samples), 1e-6);
    // length x scale below a half pixel leaves the picture, with a margin of 3
    PictureData idle = source;
    const LayerEffect effect = DirectionalBlurEffect{0, 0.4f};
    as_cpu_effect(effect).apply(idle, unit);
    EXPECT_TRUE(test::same_bits(idle, source));
    EXPECT_EQ(as_cpu_effect(effect).margin(unit), 3u);
}

TEST(UnsharpBlur, StaysWithinZeroAndTheLargerOfAlphaAndValue) {
    const PictureData source = test::random_picture(64, 48, 46);
    PictureData p = source;
    unsharp_blur(p, 800, 2, 0);
    bool changed = false;
    for (std::size_t i = 0; i < p.samples.size(); i += 4)
        for (int c = 0; c < 3; ++c) {
            const float v = p.samples[i + c], a = source.samples[i + 3];
            ASSERT_GE(v, 0.0f);
            ASSERT_LE(v, std::max(a, source.samples[i + c]));
            changed = changed || v != source.samples[i + c];
        }
    EXPECT_TRUE(changed);
    EXPECT_TRUE(test::same_bits(
        [&] {
            PictureData q = source;
            unsharp_blur(q, 0, 2, 0);
            return q;
        }(),
        source));
}

TEST(RefineEffects, TheSameOnAnyPool) {
    const PictureData card = test::random_picture(1920, 1080, 47);
    const EffectPlacement placement{{100, 60}, {1700, 960}, {0, 0}, 1};
    const LayerEffect effects[] = {MedianEffect{2},
                                   DenoiseEffect{0.5f},
                                   BevelEffect{6, 30, 0.8f},
                                   ChokerEffect{8},
                                   ChokerEffect{-8},
                                   OffsetEffect{{300, 200}},
                                   OutlineEffect{{0, 0, 1, 1}, 5},
                                   DirectionalBlurEffect{30, 25}};
    for (const LayerEffect& effect : effects)
        EXPECT_TRUE(test::same_on_any_pool(as_cpu_effect(effect), card, placement))
            << layer_effect_kind_name(effect);
}

}  // namespace
}  // namespace raster
