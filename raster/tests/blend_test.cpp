/*
 * Runs layer compositing, mattes, mixing and weighted accumulation on float pictures and compares
 * the samples with outside or hand-worked results. A blend test wraps a backdrop in a handle,
 * composites the source into it in place, then reads the same handle back. The expected values
 * come from a Python script, from ffmpeg, or from small tables that treat colour as premultiplied
 * by alpha. Further tests pin down that mismatched pictures leave the target's contents as they
 * were, and that the result does not depend on the thread split.
 */
#include "raster/blend.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "raster/blend_constants.h"
#include "raster/testing/kernel_harness.hpp"

namespace raster {
namespace {

using test::share;

PictureHandle pixel(Rgba c) { return share(PictureData{{c[0], c[1], c[2], c[3]}, 1, 1, 4}); }

// The accumulator is both backdrop and output. It is read through acc after the call because
// composite_layer may put another picture behind the handle.
Rgba composite_one(Rgba backdrop, Rgba source, BlendMode mode) {
    PictureHandle acc = pixel(backdrop);
    composite_layer(acc, *pixel(source), mode);
    return {acc->samples[0], acc->samples[1], acc->samples[2], acc->samples[3]};
}

// The numbers are BlendMode values, so renumbering the enumeration means changing this list too.
// Modes listed here are tested on pictures made with a light of 2, the rest with 1.
bool keeps_light(int mode) {
    return mode <= 4 || mode == 8 || mode == 11 || mode == 20;
}

TEST(BlendModes, EveryModeEqualsTheReferenceFormulas) {
    base::test::ScratchDir dir;
    constexpr std::uint64_t width = 500, height = 200;
    // The numbers 0 to 27 are cast straight to BlendMode. A mode added after 27 stays untested
    // until this bound is raised.
    for (int mode = 0; mode < 28; ++mode) {
        const float light = keeps_light(mode) ? 2.0f : 1.0f;
        // Backdrop seeds run from 100 to 127 and source seeds from 200 to 227, so the two pictures
        // of a mode never share a seed.
        const PictureData backdrop = test::random_picture(width, height, 100 + mode, light);
        const PictureData source = test::random_picture(width, height, 200 + mode, light);
        test::write_samples(dir / "b", backdrop.samples);
        test::write_samples(dir / "s", source.samples);
        // The script gets the mode number, both input paths, the output path and the width. The
        // height is not passed.
        const auto run = test::run_python(
            LUMORA_TEST_DATA "/blend_reference.py",
            std::to_string(mode) + " " + (dir / "b").string() + " " + (dir / "s").string() + " " +
                (dir / "out").string() + " " + std::to_string(width));
        // Stops here with the script's own output, before samples are read from a file that a
        // failed run may not have written.
        ASSERT_EQ(run.status, 0) << run.output;
        const std::vector<float> expected = test::read_samples(dir / "out");
        // The blend goes into the accumulator, while backdrop keeps the input values for the
        // failure message below.
        PictureHandle acc = share(backdrop);
        composite_layer(acc, source, static_cast<BlendMode>(mode));
        // The loop indexes both arrays by the same i, so a length mismatch has to end the test
        // first.
        ASSERT_EQ(expected.size(), acc->samples.size());
        int bad = 0;
        // A wrong formula could fail on all 500 * 200 * 4 = 400000 samples, so reporting stops
        // after five for each mode.
        for (std::size_t i = 0; i < expected.size() && bad < 5; ++i) {
            // Written as "close enough, go on" so that a NaN, for which the comparison is false,
            // is counted as bad.
            if (std::abs(acc->samples[i] - expected[i]) <= 1e-5f) continue;
            ++bad;
            // Rounds down to the first sample of the pixel: i = 10 gives p = 8, which is pixel 2,
            // channel 2.
            const std::size_t p = i / 4 * 4;
            ADD_FAILURE() << blend_mode_name(static_cast<BlendMode>(mode)) << " pixel " << i / 4
                          << " channel " << i % 4 << ": " << acc->samples[i] << " against "
                          << expected[i] << "; backdrop " << backdrop.samples[p] << ","
                          << backdrop.samples[p + 1] << "," << backdrop.samples[p + 2] << ","
                          << backdrop.samples[p + 3] << " source " << source.samples[p] << ","
                          << source.samples[p + 1] << "," << source.samples[p + 2] << ","
                          << source.samples[p + 3];
        }
    }
}

// Planar G, B, R float planes of an opaque picture, as FFmpeg's gbrpf32le holds them.
std::vector<float> gbr_planes(const PictureData& p) {
    // Alpha is dropped, so the picture must have four channels and an alpha that needs no
    // comparing.
    const std::size_t n = p.width * p.height;
    std::vector<float> planes(3 * n);
    for (std::size_t i = 0; i < n; ++i) {
        // For two pixels the result is g0 g1 b0 b1 r0 r1: green from sample 1, blue from sample 2,
        // red from sample 0.
        planes[i] = p.samples[4 * i + 1];
        planes[n + i] = p.samples[4 * i + 2];
        planes[2 * n + i] = p.samples[4 * i];
    }
    return planes;
}

TEST(BlendModes, OpaqueFramesAgreeWithFfmpegBlend) {
    base::test::ScratchDir dir;
    constexpr std::uint64_t w = 64, h = 48;
    PictureData b = test::random_picture(w, h, 1), s = test::random_picture(w, h, 2);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> unit(0, 1);
    // With both alphas at 1 the source-over terms vanish and the composite is the bare blend
    // formula, which is what ffmpeg computes on planes without alpha. Colours are redrawn within 0
    // to 1.
    for (PictureData* p : {&b, &s})
        for (std::size_t i = 0; i < p->samples.size(); ++i)
            p->samples[i] = i % 4 == 3 ? 1.0f : unit(rng);
    test::write_samples(dir / "b.raw", gbr_planes(b));
    test::write_samples(dir / "s.raw", gbr_planes(s));
    const std::pair<BlendMode, const char*> modes[] = {
        {BlendMode::Multiply, "multiply"},     {BlendMode::Screen, "screen"},
        {BlendMode::Darken, "darken"},         {BlendMode::Lighten, "lighten"},
        {BlendMode::Difference, "difference"}, {BlendMode::Exclusion, "exclusion"},
        {BlendMode::HardLight, "hardlight"},   {BlendMode::Subtract, "subtract"},
    };
    // Raw video has no header, so format and size must stand before each input. The text ends in
    // "-i " so that a path can follow directly, and it is used twice.
    const std::string input = "-f rawvideo -pix_fmt gbrpf32le -s " + std::to_string(w) + "x" +
                              std::to_string(h) + " -i ";
    for (const auto& [mode, name] : modes) {
        // The backdrop is input 0 and the source input 1. Swapping them would go unnoticed for
        // symmetric modes such as multiply, but not for hardlight or subtract. The -y lets each
        // mode overwrite the previous out.raw, and 2>&1 brings ffmpeg's errors into run.output.
        const auto run = base::test::run_command(
            "ffmpeg -v error -y " + input + (dir / "b.raw").string() + " " + input +
            (dir / "s.raw").string() + " -lavfi '[0][1]blend=all_mode=" + name +
            "' -f rawvideo -pix_fmt gbrpf32le " + (dir / "out.raw").string() + " 2>&1");
        ASSERT_EQ(run.status, 0) << run.output;
        const std::vector<float> expected = test::read_samples(dir / "out.raw");
        PictureHandle acc = share(b);
        composite_layer(acc, s, mode);
        // The composite is put into the same plane order as ffmpeg's output. This leaves its alpha
        // out of the comparison.
        EXPECT_LE(test::max_difference(gbr_planes(*acc), expected), 1e-6) << name;
    }
}

TEST(BlendModes, CasesOfTheirOwn) {
    struct Case {
        const char* name;
        BlendMode mode;
        Rgba backdrop, source, expected;
    };
    // In the first case the source already holds 1 * 0.5 = 0.5 red, and the blue left is 1 * (1 -
    // 0.5) = 0.5, with alpha 0.5 + 1 * 0.5 = 1. The two cases around the hard-mix edge sum to
    // 0.999996, which counts as reaching it, and 0.99998, which does not. Division by 0 gives 1
    // for a backdrop of 0.5 but 0 for a backdrop of 0.
    const Case cases[] = {
        {"half-transparent red over blue", BlendMode::Normal, {0, 0, 1, 1}, {0.5f, 0, 0, 0.5f},
         {0.5f, 0, 0.5f, 1}},
        {"pass-through lays like normal", BlendMode::PassThrough, {0, 0, 1, 1},
         {0.5f, 0, 0, 0.5f}, {0.5f, 0, 0.5f, 1}},
        {"any mode over a transparent backdrop is source-over", BlendMode::Multiply, {0, 0, 0, 0},
         {0.5f, 0, 0, 0.5f}, {0.5f, 0, 0, 0.5f}},
        {"a transparent source changes nothing", BlendMode::Difference, {0.2f, 0.3f, 0.4f, 0.5f},
         {1, 1, 1, 0}, {0.2f, 0.3f, 0.4f, 0.5f}},
        {"multiply keeps light above 1", BlendMode::Multiply, {0.75f, 0.75f, 0.75f, 1},
         {2, 2, 2, 1}, {1.5f, 1.5f, 1.5f, 1}},
        {"screen clamps the source to 1", BlendMode::Screen, {0.75f, 0.75f, 0.75f, 1},
         {2, 2, 2, 1}, {1, 1, 1, 1}},
        {"hard-mix at exactly 1", BlendMode::HardMix, {0.25f, 0.25f, 0.25f, 1},
         {0.75f, 0.75f, 0.75f, 1}, {1, 1, 1, 1}},
        {"hard-mix within the edge", BlendMode::HardMix, {0.5f, 0.5f, 0.5f, 1},
         {0.499996f, 0.499996f, 0.499996f, 1}, {1, 1, 1, 1}},
        {"hard-mix below the edge", BlendMode::HardMix, {0.5f, 0.5f, 0.5f, 1},
         {0.49998f, 0.49998f, 0.49998f, 1}, {0, 0, 0, 1}},
        {"divide by 0", BlendMode::Divide, {0.5f, 0, 0.5f, 1}, {0, 0, 0, 1}, {1, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        const Rgba got = composite_one(c.backdrop, c.source, c.mode);
        for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(got[k], c.expected[k]) << c.name << " " << k;
    }
    // Both numbers and their sum are exact in binary, so this fails if the edge constant is ever
    // raised above 1.
    EXPECT_EQ(0.25f + 0.75f >= LUMORA_HARD_MIX_EDGE, true);
}

TEST(BlendModes, DissolveShowsAFixedShareOfOpaquePixels) {
    constexpr std::uint64_t side = 512;
    // The backdrop is fully transparent, so a nonzero alpha in the result marks a pixel that came
    // from the layer.
    const PictureData backdrop{std::vector<float>(side * side * 4, 0.0f), side, side, 4};
    const auto dissolve = [&](float alpha, int threads) {
        PictureData layer{std::vector<float>(side * side * 4), side, side, 4};
        // Colour is stored premultiplied: at alpha 0.5 the red sample is 0.125, while a shown
        // pixel must come out as 0.25.
        for (std::size_t i = 0; i < layer.samples.size(); i += 4)
            layer.samples[i] = 0.25f * alpha, layer.samples[i + 3] = alpha;
        PictureHandle acc = share(backdrop);
        test::on_threads(threads, [&] { composite_layer(acc, layer, BlendMode::Dissolve); });
        return acc;
    };
    // Counts the pixels with nonzero alpha. Dissolve makes no partial pixels, so each one counted
    // must have alpha exactly 1 and the colour divided by the layer's alpha.
    const auto shown = [](const PictureData& p) {
        std::size_t n = 0;
        for (std::size_t i = 0; i < p.samples.size(); i += 4) {
            if (p.samples[i + 3] == 0.0f) continue;
            EXPECT_EQ(p.samples[i + 3], 1.0f);
            EXPECT_FLOAT_EQ(p.samples[i], 0.25f) << "the straight colour";
            ++n;
        }
        return n;
    };
    // 512 rows do not divide evenly by 15, which makes this a more telling split than a power of
    // two.
    const PictureHandle half = dissolve(0.5f, 15);
    const double share_shown = double(shown(*half)) / (side * side);
    // The tolerance of 0.01 allows about 2621 of the 262144 pixels either way.
    EXPECT_NEAR(share_shown, 0.5, 0.01);
    // Whether a pixel shows may not depend on which worker handles it or on the order of the work.
    EXPECT_TRUE(test::same_bits(*half, *dissolve(0.5f, 1))) << "the same pixels on any split";
    // The ends of the range are exact, with no tolerance: alpha 1 shows every pixel and alpha 0
    // shows none.
    EXPECT_EQ(shown(*dissolve(1.0f, 8)), side * side);
    EXPECT_EQ(shown(*dissolve(0.0f, 8)), 0u);
}

TEST(BlendModes, OtherSizesLeaveTheAccumulatorButMakeItWritable) {
    // 3x2 and 2x3 hold the same number of samples, so comparing sample counts alone would let this
    // pair through.
    const PictureData layer = test::random_picture(3, 2, 9);
    PictureHandle acc = share(test::random_picture(2, 3, 8));
    // A second handle to the same picture. While it exists, acc can become writable only by
    // getting a picture of its own.
    const PictureHandle other = acc;
    composite_layer(acc, layer, BlendMode::Normal);
    EXPECT_NE(acc.get(), other.get()) << "made writable";
    EXPECT_TRUE(test::same_bits(*acc, *other));
    PictureHandle matte_target = share(test::random_picture(2, 3, 8));
    // A copy by value, since a second handle would not show whether apply_matte left the samples
    // alone.
    const PictureData before = *matte_target;
    apply_matte(matte_target, layer, MatteMode::Alpha);
    EXPECT_TRUE(test::same_bits(*matte_target, before));
}

TEST(Mattes, FactorsOfTheFourModes) {
    const PictureData picture = test::random_picture(16, 16, 4, 2.0f);
    // Builds a matte of one colour throughout: 256 copies for the 16 * 16 pixels.
    const auto matte_of = [](Rgba c) {
        return PictureData{[&] {
                               std::vector<float> s;
                               for (int i = 0; i < 256; ++i) s.insert(s.end(), c.begin(), c.end());
                               return s;
                           }(),
                           16, 16, 4};
    };
    struct Case {
        const char* name;
        MatteMode mode;
        Rgba matte;
        float factor;
    };
    // The green case shows that luma is taken from the premultiplied colour: 0.5 * 0.7152 =
    // 0.3576. Dividing by alpha first would give 0.7152.
    const Case cases[] = {
        {"luma of opaque white keeps the picture exactly", MatteMode::Luma, {1, 1, 1, 1}, 1},
        {"luma of opaque black clears it", MatteMode::Luma, {0, 0, 0, 1}, 0},
        {"luma inverted of white clears it", MatteMode::LumaInverted, {1, 1, 1, 1}, 0},
        {"luma inverted of black keeps it", MatteMode::LumaInverted, {0, 0, 0, 1}, 1},
        {"alpha", MatteMode::Alpha, {0.1f, 0.1f, 0.1f, 0.25f}, 0.25f},
        {"alpha inverted", MatteMode::AlphaInverted, {0.1f, 0.1f, 0.1f, 0.25f}, 0.75f},
        {"luma above 1 is clamped", MatteMode::Luma, {3, 3, 3, 1}, 1},
        {"luma of premultiplied green", MatteMode::Luma, {0, 0.5f, 0, 0.5f}, 0.3576f},
    };
    // Colour and alpha are scaled by the same factor, which keeps the picture premultiplied. The
    // comparison is exact, so factors of 0 and 1 must come out without rounding error.
    for (const Case& c : cases) {
        PictureHandle p = share(picture);
        apply_matte(p, matte_of(c.matte), c.mode);
        for (std::size_t i = 0; i < picture.samples.size(); ++i)
            ASSERT_EQ(p->samples[i], picture.samples[i] * c.factor) << c.name;
    }
}

TEST(MixPictures, FadesUnderTheWeightAndRefusesMismatchedSides) {
    const PictureData base = test::random_picture(200, 100, 5);
    const PictureData over = test::random_picture(200, 100, 6);
    const PictureHandle plain = mix_pictures(base, over, nullptr, 0.4f);
    for (std::size_t i = 0; i < base.samples.size(); ++i)
        ASSERT_NEAR(plain->samples[i], base.samples[i] * 0.6f + over.samples[i] * 0.4f, 1e-6f);

    // Only the fourth sample of a weight pixel is changed below, because the weight is read from
    // alpha.
    PictureData weight{std::vector<float>(200 * 100 * 4, 1.0f), 200, 100, 4};
    weight.samples[3] = 0.0f;        // pixel (0, 0) keeps base
    // The index is y * width + x = 200 + 1, and the step is 0.4 * 0.5 = 0.2.
    weight.samples[4 * 201 + 3] = 0.5f;  // pixel (1, 1) goes a fifth of the way
    const PictureHandle weighted = mix_pictures(base, over, &weight, 0.4f);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(weighted->samples[c], base.samples[c]);
        const std::size_t i = 4 * 201 + c;
        EXPECT_FLOAT_EQ(weighted->samples[i], base.samples[i] + (over.samples[i] - base.samples[i]) * 0.2f);
    }
    // A weight picture may be smaller than the pair being mixed: pixel 0 lies inside it and takes
    // over, pixel 5 lies outside and keeps base.
    PictureData small_weight{std::vector<float>(4, 1.0f), 1, 1, 4};
    const PictureHandle outside = mix_pictures(base, over, &small_weight, 1.0f);
    EXPECT_EQ(outside->samples[0], over.samples[0]);
    EXPECT_EQ(outside->samples[4 * 5], base.samples[4 * 5]) << "beyond the weight picture: 0";

    // same number of samples, other sides: mixing would pair pixels of different places
    const PictureData turned = test::random_picture(100, 200, 7);
    // A refusal still returns a picture, with the contents of base, so callers get no null to
    // handle.
    const PictureHandle refused = mix_pictures(base, turned, nullptr, 0.5f);
    EXPECT_TRUE(test::same_bits(*refused, base));
    // Equal sides are not enough: one channel against four is refused as well.
    const PictureData coverage{std::vector<float>(200 * 100, 0.5f), 200, 100, 1};
    EXPECT_TRUE(test::same_bits(*mix_pictures(base, coverage, nullptr, 0.5f), base));
}

TEST(AccumulateWeighted, ThreeSamplesAverage) {
    const PictureData a = test::random_picture(300, 301, 1), b = test::random_picture(300, 301, 2),
                      c = test::random_picture(300, 301, 3);
    std::vector<float> acc(a.samples.size(), 0.0f);
    const float third = 1.0f / 3.0f;
    // The exact comparison below repeats this order of additions from 0. Float sums depend on
    // order, so reordering the pictures could change the last bits.
    for (const PictureData* p : {&a, &b, &c}) accumulate_weighted(acc, p->samples, third);
    for (std::size_t i = 0; i < acc.size(); ++i)
        ASSERT_EQ(acc[i], ((0.0f + a.samples[i] * third) + b.samples[i] * third) + c.samples[i] * third);
    // Only the common length is touched: the first three become 1 + 2 * 0.5 = 2, the other two
    // stay 1.
    std::vector<float> shorter(5, 1.0f);
    accumulate_weighted(shorter, std::vector<float>(3, 2.0f), 0.5f);
    EXPECT_EQ(shorter, (std::vector<float>{2, 2, 2, 1, 1}));
}

}  // namespace
}  // namespace raster
