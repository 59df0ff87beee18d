#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "base/blake3.hpp"
#include "base/hex.hpp"
#include "raster/adjust/key_effects.hpp"
#include "raster/reveal/wipe.hpp"
#include "raster/testing/kernel_harness.hpp"

namespace raster {
namespace {

const EffectPlacement& unit = test::unit_placement;
using test::applied;

PictureData filled(std::uint64_t w, std::uint64_t h, Rgba c) {
    PictureData p{std::vector<float>(w * h * 4), w, h, 4};
    for (std::size_t i = 0; i < w * h; ++i)
        for (int k = 0; k < 4; ++k) p.samples[4 * i + k] = c[k];
    return p;
}

float decode(float v) {
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

TEST(Fill, PaintsTheShapeAtItsStrength) {
    const PictureData p = test::random_picture(30, 20, 18);
    const PictureData opaque = applied(FillEffect{{0.2f, 0.4f, 0.6f, 1}, 1}, p);
    for (std::size_t i = 0; i < p.samples.size(); i += 4) {
        const float a = p.samples[i + 3];
        EXPECT_NEAR(opaque.samples[i], 0.2f * a, 1e-6);
        EXPECT_NEAR(opaque.samples[i + 2], 0.6f * a, 1e-6);
        EXPECT_EQ(opaque.samples[i + 3], a);
    }
    // (0.25, 0, 0, 0.5) at opacity 1: straight red 0.5 at strength 0.5
    const PictureData half =
        applied(FillEffect{{0.25f, 0, 0, 0.5f}, 1}, filled(2, 1, {0.1f, 0.3f, 0, 1}));
    EXPECT_FLOAT_EQ(half.samples[0], 0.1f + (0.5f - 0.1f) * 0.5f);
    EXPECT_FLOAT_EQ(half.samples[1], 0.15f);
    for (const FillEffect e :
         {FillEffect{{1, 0, 0, 0}, 1}, FillEffect{{1, 0, 0, 1}, 0}, FillEffect{{1, 0, 0, 1}, -1}})
        EXPECT_TRUE(test::same_bits(applied(e, p), p));
}

TEST(ChromaKey, PlanAndWorkedValues) {
    const ChromaKeyEffect green{{0, 1, 0}, 0.3f, 0.12f, 0};
    const ChromaKeyPlan plan = chroma_key_plan(green);
    EXPECT_NEAR(plan.key_cb, -0.3854f, 1e-4);
    EXPECT_NEAR(plan.key_cr, -0.4542f, 1e-4);
    EXPECT_FLOAT_EQ(plan.inner, 0.12f);
    EXPECT_NEAR(plan.outer, 0.1681f, 1e-6);
    EXPECT_EQ(plan.dominant, 1u);
    EXPECT_EQ(chroma_key_plan({{0.6f, 0.6f, 0.2f}, 0, 0, 0}).dominant, 0u);
    EXPECT_EQ(chroma_key_plan({{0.1f, 0.5f, 0.5f}, 0, 0, 0}).dominant, 1u);
    EXPECT_EQ(chroma_key_plan({{0.1f, 0.2f, 0.5f}, 0, 0, 0}).dominant, 2u);
    // opaque green, grey and white
    PictureData p{{0, 1, 0, 1, 0.2f, 0.2f, 0.2f, 1, 1, 1, 1, 1}, 3, 1, 4};
    const PictureData out = applied(green, p);
    EXPECT_EQ(out.samples[3], 0.0f);
    EXPECT_FLOAT_EQ(out.samples[7], 1.0f);
    EXPECT_FLOAT_EQ(out.samples[11], 1.0f);
    // a pixel at chroma distance 0.144 from the key keeps about 0.498 of its alpha: a straight
    // encoded colour along the line from grey (distance 0.5957) toward the key
    const float t = 1 - 0.144f / 0.59566f;
    const float enc[3] = {0.5f - 0.5f * t, 0.5f + 0.5f * t, 0.5f - 0.5f * t};
    PictureData mid{{decode(enc[0]), decode(enc[1]), decode(enc[2]), 1}, 1, 1, 4};
    EXPECT_NEAR(applied(green, mid).samples[3], 0.498f, 0.01f);
    // transparent pixels stay, an alpha above 1 is kept where the key keeps everything
    PictureData odd{{0, 0, 0, 0, 0.3f, 0.3f, 0.3f, 1.5f}, 2, 1, 4};
    const PictureData kept = applied(green, odd);
    EXPECT_EQ(kept.samples[3], 0.0f);
    EXPECT_FLOAT_EQ(kept.samples[7], 1.5f);
}

TEST(ChromaKey, SpillAndHardKeys) {
    // spill 1: encoded green above the mean of red and blue becomes that mean
    const PictureData p{
        {decode(0.2f), decode(0.9f), decode(0.4f), 1, decode(0.6f), decode(0.3f), decode(0.2f), 1},
        2,
        1,
        4};
    const PictureData out = applied(ChromaKeyEffect{{0, 1, 0}, 0, 0, 1}, p);
    EXPECT_NEAR(out.samples[1], decode(0.3f), 1e-6);
    EXPECT_NEAR(out.samples[5], p.samples[5], 1e-6);  // not above the mean: unchanged
    // a softness that makes outer <= inner keys hard
    const ChromaKeyEffect hard{{0, 1, 0}, 0.3f, -1, 0};
    const PictureData keyed =
        applied(hard, PictureData{{0, 1, 0, 1, 0.2f, 0.2f, 0.2f, 1}, 2, 1, 4});
    EXPECT_EQ(keyed.samples[3], 0.0f);
    EXPECT_EQ(keyed.samples[7], 1.0f);
}

float kept_share(const PictureData& p) {
    float alpha = 0;
    for (std::size_t i = 3; i < p.samples.size(); i += 4) alpha += p.samples[i];
    return alpha / float(p.width * p.height);
}

TEST(Wipe, LinearEdges) {
    const PictureData p = filled(400, 4, {1, 1, 1, 1});
    const PictureData half = applied(WipeEffect{LinearWipe{0.5f, 0, 0}}, p);
    for (std::uint64_t x = 0; x < 400; ++x)
        ASSERT_EQ(half.samples[4 * x + 3], x < 200 ? 0.0f : 1.0f) << x;
    EXPECT_TRUE(test::same_bits(applied(WipeEffect{LinearWipe{0, 0, 0}}, p), p));
    EXPECT_TRUE(test::same_bits(applied(WipeEffect{LinearWipe{1.5f, 30, 5}}, p),
                                filled(400, 4, {0, 0, 0, 0})));
    // a feather of 10 at scale 0.5 is 5 pixels wide
    const WipeRows rows =
        wipe_rows(WipeEffect{LinearWipe{0.5f, 90, 10}}, {{0, 0}, {0, 0}, {0, 0}, 0.5}, 50, 60);
    EXPECT_EQ(rows[0][3], 5.0f);
    EXPECT_EQ(rows[1][0], 25.0f);
    EXPECT_EQ(rows[1][1], 30.0f);
    // the layer box, not the grown picture, decides the geometry
    const EffectPlacement padded{{0, 0}, {40, 4}, {-10, 0}, 1};
    const PictureData grown =
        applied(WipeEffect{LinearWipe{0.5f, 0, 0}}, filled(60, 4, {1, 1, 1, 1}), padded);
    EXPECT_EQ(grown.samples[4 * 29 + 3], 0.0f);
    EXPECT_EQ(grown.samples[4 * 30 + 3], 1.0f);
}

TEST(Wipe, RadialSweep) {
    EXPECT_EQ(wipe_rows(WipeEffect{RadialWipe{0.3f, -90, {0, 0}}}, unit, 1, 1)[0][2], 270.0f);
    EXPECT_EQ(wipe_rows(WipeEffect{RadialWipe{0.3f, 450, {0, 0}}}, unit, 1, 1)[0][2], 90.0f);
    const PictureData p = filled(101, 101, {1, 1, 1, 1});
    const PictureData quarter = applied(WipeEffect{RadialWipe{0.25f, 0, {50.5f, 50.5f}}}, p);
    // the quarter from straight up clockwise to the right is gone, the rest stays
    EXPECT_EQ(quarter.samples[4 * (20 * 101 + 80) + 3], 0.0f);  // up and right
    EXPECT_EQ(quarter.samples[4 * (80 * 101 + 80) + 3], 1.0f);  // down and right
    EXPECT_EQ(quarter.samples[4 * (20 * 101 + 20) + 3], 1.0f);  // up and left
    EXPECT_NEAR(kept_share(quarter), 0.75f, 0.01f);
    EXPECT_TRUE(test::same_bits(applied(WipeEffect{RadialWipe{0.3f, -90, {50.5f, 50.5f}}}, p),
                                applied(WipeEffect{RadialWipe{0.3f, 270, {50.5f, 50.5f}}}, p)));
}

TEST(Wipe, BlocksGoInASeededOrder) {
    // 1000 cells of 4 pixels
    const PictureData p = filled(160, 100, {1, 1, 1, 1});
    const WipeEffect e{BlocksWipe{0.3f, 4, 77}};
    const PictureData a = applied(e, p);
    EXPECT_NEAR(kept_share(a), 0.7f, 0.05f);
    EXPECT_TRUE(test::same_bits(a, applied(e, p)));
    EXPECT_FALSE(test::same_bits(a, applied(WipeEffect{BlocksWipe{0.3f, 4, 78}}, p)));
    // cells are whole: every 4 x 4 cell is all kept or all gone
    for (std::uint64_t cy = 0; cy < 25; ++cy)
        for (std::uint64_t cx = 0; cx < 40; ++cx) {
            const float first = a.samples[4 * (cy * 4 * 160 + cx * 4) + 3];
            for (std::uint64_t y = 0; y < 4; ++y)
                for (std::uint64_t x = 0; x < 4; ++x)
                    ASSERT_EQ(a.samples[4 * ((cy * 4 + y) * 160 + cx * 4 + x) + 3], first);
        }
    // later completions remove a superset
    const PictureData more = applied(WipeEffect{BlocksWipe{0.6f, 4, 77}}, p);
    for (std::size_t i = 3; i < p.samples.size(); i += 4)
        if (a.samples[i] == 0) {
            ASSERT_EQ(more.samples[i], 0.0f);
        }
    EXPECT_EQ(base::to_hex(base::blake3(std::as_bytes(std::span(a.samples)))),
              "790d4be6203282c91c19c1d68357e1c56e55d8942bb6c6857251d8b19fafab3d");
    // cells below a pixel are one pixel
    EXPECT_EQ(wipe_rows(WipeEffect{BlocksWipe{0.5f, 0.2f, 1}}, unit, 1, 1)[0][2], 1.0f);
}

}  // namespace
}  // namespace raster
