#include "raster/stylize/pixel_looks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/testing/scratch_dir.hpp"
#include "raster/colour_look.hpp"
#include "raster/hash01.hpp"
#include "raster/testing/encoded_card.hpp"
#include "raster/testing/kernel_harness.hpp"

namespace raster {
namespace {

// One opaque pixel of encoded colour c through an effect; its encoded colour and alpha after.
Rgba through(const LayerEffect& effect, Rgb c, float alpha = 1.0f,
             const EffectPlacement& placement = {}) {
    PictureData p{
        {srgb_decode(c[0]) * alpha, srgb_decode(c[1]) * alpha, srgb_decode(c[2]) * alpha, alpha},
        1,
        1,
        4};
    as_cpu_effect(effect).apply(p, placement);
    const float a = p.samples[3];
    return {srgb_encode(p.samples[0] / a), srgb_encode(p.samples[1] / a),
            srgb_encode(p.samples[2] / a), a};
}

void expect_colour(const Rgba& got, Rgb want, double tolerance, const std::string& what) {
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], tolerance) << what << " channel " << c;
}

std::vector<LayerEffect> running_looks() {
    return {InvertEffect{0.7f},
            SepiaEffect{0.5f},
            BlackWhiteEffect{1},
            PosterizeEffect{5},
            NoiseEffect{0.4f, true, 9},
            ToneEffect{0.3f, -0.2f, 0.1f, 0.05f, 0.4f, 0.2f},
            PhotoFilterEffect{{1, 0.6f, 0.2f}, 0.5f},
            ToneMapEffect{{{0, 0, 0.3f}, {1, 0.5f, 0}, {1, 1, 1}}, 0.8f},
            ColorizeEffect{200, 0.6f},
            LumaKeyEffect{0.3f, 0.2f, false},
            VignetteEffect{0.8f, 0.7f}};
}

TEST(PixelLooks, MatchFfmpegsNegateAndChannelMixer) {
    base::test::ScratchDir dir;
    const auto path = dir.path() / "card.rgb48";
    const test::EncodedCard card = test::testsrc2_card(path, 160, 120);
    const PictureData source = test::decoded_picture(card);
    struct Case {
        LayerEffect effect;
        std::string filter;
    };
    const Case cases[] = {
        {InvertEffect{1}, "negate"},
        {BlackWhiteEffect{1},
         "colorchannelmixer=.2126:.7152:.0722:0:.2126:.7152:.0722:0:.2126:.7152:.0722"},
        {SepiaEffect{1}, "colorchannelmixer=.393:.769:.189:0:.349:.686:.168:0:.272:.534:.131"},
    };
    for (const Case& c : cases) {
        PictureData p = source;
        as_cpu_effect(c.effect).apply(p, {});
        EXPECT_TRUE(test::within_codes(p, test::ffmpeg_filtered(path, card, c.filter), 2))
            << c.filter;
    }
}

TEST(PixelLooks, KeepTheStraightColourConventionsAndAnyPool) {
    const PictureData card = test::random_picture(1920, 1080, 21, 1.5f);
    for (const LayerEffect& effect : running_looks()) {
        const std::string_view kind = layer_effect_kind_name(effect);
        const bool keys = kind == "luma-key";
        const bool neutral_red = kind == "posterize" || keys;
        EXPECT_TRUE(test::keeps_look_conventions(as_cpu_effect(effect), !keys, neutral_red))
            << kind;
        EXPECT_TRUE(test::same_on_any_pool(as_cpu_effect(effect), card,
                                           {{100, 50}, {1500, 900}, {0, 0}, 1}))
            << kind;
        EXPECT_EQ(as_cpu_effect(effect).margin({{0, 0}, {0, 0}, {0, 0}, 1e9}), 0u) << kind;
    }
    // at amount 0 colorize still runs, so a straight red of 2 comes back as 1
    EXPECT_TRUE(
        test::keeps_look_conventions(as_cpu_effect(LayerEffect(ColorizeEffect{0, 0})), true, true));
}

TEST(PixelLooks, InvisibleParametersLeaveEveryBit) {
    const PictureData card = test::random_picture(64, 16, 22, 2.0f);
    const LayerEffect idle[] = {
        NoiseEffect{0, true, 1},         NoiseEffect{-2, false, 1},     ToneEffect{},
        PhotoFilterEffect{{1, 0, 0}, 0}, ToneMapEffect{{{1, 0, 0}}, 0}, VignetteEffect{0, 1}};
    for (const LayerEffect& effect : idle) {
        PictureData p = card;
        as_cpu_effect(effect).apply(p, {});
        EXPECT_TRUE(test::same_bits(p, card)) << layer_effect_kind_name(effect);
    }
}

TEST(PixelLooks, FormulasOnEncodedColour) {
    const double e = 2e-6;
    expect_colour(through(InvertEffect{1}, {0.25f, 0.5f, 1}), {0.75f, 0.5f, 0}, e, "invert");
    expect_colour(through(InvertEffect{2}, {0.25f, 0.5f, 1}), {0.75f, 0.5f, 0}, e, "invert 2");
    expect_colour(through(InvertEffect{-1}, {0.25f, 0.5f, 1}), {0.25f, 0.5f, 1}, e, "invert -1");
    expect_colour(through(SepiaEffect{1}, {1, 1, 1}), {1, 1, 0.937f}, e, "sepia white");
    expect_colour(through(BlackWhiteEffect{1}, {1, 0, 0}), {0.2126f, 0.2126f, 0.2126f}, e, "grey");
    expect_colour(through(PosterizeEffect{2}, {0.5f, 0.49f, 0.2f}), {1, 0, 0}, e, "posterize 2");
    expect_colour(through(PosterizeEffect{1}, {0.5f, 0.49f, 0.2f}), {1, 0, 0}, e, "posterize 1");
    expect_colour(through(PosterizeEffect{300}, {0.5f, 0.3f, 0.2f}),
                  {127.0f / 254, 76.0f / 254, 51.0f / 254}, e, "posterize 300");
    expect_colour(through(ToneEffect{.faded = 1}, {0, 1, 0.5f}), {0.12f, 0.87f, 0.495f}, e, "fade");
    expect_colour(through(ToneEffect{.whites = 1}, {0.5f, 0.95f, 0}), {0.55f, 1, 0}, e, "whites");
    expect_colour(through(PhotoFilterEffect{{1, 1, 1}, 1}, {0.2f, 0.6f, 0.9f}), {0.2f, 0.6f, 0.9f},
                  e, "white filter");
    expect_colour(through(ToneMapEffect{{}, 1}, {1, 0, 0}), {0.2126f, 0.2126f, 0.2126f}, e,
                  "grey map");
    const Rgb c0{0, 0, 1}, c1{1, 0, 0}, c2{0, 1, 0}, c3{1, 1, 1};
    expect_colour(through(ToneMapEffect{{c0, c1, c2, c3}, 1}, {0.25f, 0.25f, 0.25f}),
                  {0.5f, 0, 0.5f}, e, "three colours, dark");
    expect_colour(through(ToneMapEffect{{c0, c1, c2}, 1}, {0.75f, 0.75f, 0.75f}), {0.5f, 0.5f, 0},
                  e, "three colours, light");
    EXPECT_EQ(hue_rgb(360), hue_rgb(0));
    EXPECT_EQ(hue_rgb(0), (Rgb{1, 0, 0}));
    EXPECT_EQ(hue_rgb(-120), (Rgb{0, 0, 1}));
    EXPECT_EQ(hue_rgb(90), (Rgb{0.5f, 1, 0}));
    EXPECT_EQ(hue_rgb(330), (Rgb{1, 0, 0.5f}));
    expect_colour(through(ColorizeEffect{-120, 1}, {0.5f, 0.5f, 0.5f}), {0, 0, 0.7f}, e,
                  "colorize");
    // a key without softness: below the threshold clear, 0.001 above it kept
    EXPECT_EQ(through(LumaKeyEffect{0.5f, 0, false}, {0.49f, 0.49f, 0.49f}, 0.8f)[3], 0.0f);
    EXPECT_NEAR(through(LumaKeyEffect{0.5f, 0, false}, {0.502f, 0.502f, 0.502f}, 0.8f)[3], 0.8f,
                1e-6);
    EXPECT_NEAR(through(LumaKeyEffect{0.5f, 0, true}, {0.49f, 0.49f, 0.49f}, 0.8f)[3], 0.8f, 1e-6);
    EXPECT_NEAR(through(LumaKeyEffect{0.5f, 0, true}, {0.502f, 0.502f, 0.502f}, 0.8f)[3], 0.0f,
                1e-6);
}

TEST(PixelLooks, NoiseIsAFunctionOfPositionSeedAndChannel) {
    PictureData p{std::vector<float>(8 * 3 * 4), 8, 3, 4};
    for (std::size_t i = 0; i < 24; ++i) {
        for (int c = 0; c < 3; ++c) p.samples[4 * i + c] = srgb_decode(0.5f);
        p.samples[4 * i + 3] = 1.0f;
    }
    const auto offsets = [&](const NoiseEffect& noise) {
        PictureData q = p;
        as_cpu_effect(LayerEffect(noise)).apply(q, {});
        std::vector<float> out;
        for (std::size_t i = 0; i < 24 * 4; ++i)
            if (i % 4 != 3) out.push_back(srgb_encode(q.samples[i]) - 0.5f);
        return out;
    };
    const std::vector<float> grey = offsets({3, false, 0});
    EXPECT_NEAR(grey[0], -0.25f, 1e-6) << "position (0, 0) with seed 0 hashes to 0";
    for (std::size_t i = 0; i < 24; ++i) {
        EXPECT_NEAR(grey[3 * i],
                    (hash01(static_cast<int>(i % 8), static_cast<int>(i / 8), 0) - 0.5f) * 0.5f,
                    2e-6);
        EXPECT_NEAR(grey[3 * i + 1], grey[3 * i], 1e-6);
        EXPECT_NEAR(grey[3 * i + 2], grey[3 * i], 1e-6);
    }
    const std::vector<float> colour = offsets({1, true, 4294967295u});
    for (std::size_t i = 0; i < 24; ++i) {
        const int x = static_cast<int>(i % 8), y = static_cast<int>(i / 8);
        EXPECT_NEAR(colour[3 * i + 1], (hash01(x, y, 0) - 0.5f) * 0.5f, 2e-6);
        EXPECT_NEAR(colour[3 * i + 2], (hash01(x, y, 1) - 0.5f) * 0.5f, 2e-6);
    }
}

TEST(PixelLooks, TheVignetteDarkensTowardsTheLayerBoxCorners) {
    // a 20 x 10 layer box at (5, 5) of a 30 x 20 picture
    const EffectPlacement placement{{5, 5}, {20, 10}, {0, 0}, 1};
    PictureData p{std::vector<float>(30 * 20 * 4), 30, 20, 4};
    for (std::size_t i = 0; i < 600; ++i) {
        for (int c = 0; c < 3; ++c) p.samples[4 * i + c] = srgb_decode(0.8f);
        p.samples[4 * i + 3] = 1.0f;
    }
    as_cpu_effect(LayerEffect(VignetteEffect{1, 1})).apply(p, placement);
    const auto encoded = [&](std::size_t x, std::size_t y) {
        return srgb_encode(p.samples[4 * (y * 30 + x)]);
    };
    // pixel centres (14.5, 9.5) and (15.5, 10.5) lie 0.05 and 0.1 from the centre in u, v
    EXPECT_NEAR(encoded(14, 9), 0.8f * (1 - 1.4f * (0.0025f + 0.01f) / 2), 1e-5);
    EXPECT_NEAR(encoded(0, 0), 0.0f, 1e-6);
    EXPECT_NEAR(encoded(29, 19), 0.0f, 1e-6);
    // next to the middle of the left edge (u = -0.95, v = 0.1)
    EXPECT_NEAR(encoded(5, 10) / 0.8f, 1 - 1.4f * (0.95f * 0.95f + 0.01f) / 2, 1e-5);
}

}  // namespace
}  // namespace raster
