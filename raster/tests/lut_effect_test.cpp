/*
 * Checks the table effect against two references: ffmpeg's lut3d within a small tolerance, and
 * CubeLut::map_color bit for bit. The fixture writes one random cube to disk for ffmpeg and parses
 * the same text for the effect, so both sides read equal tables. The tests then cover the linear
 * path, the path through sRGB-encoded values, partial amounts, and how premultiplied pixels and
 * their alpha are treated. An ffmpeg binary must be on the path.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/testing/scratch_dir.hpp"
#include "color/lut_text.hpp"
#include "raster/adjust/adjust_effects.hpp"
#include "raster/srgb.hpp"
#include "raster/testing/kernel_harness.hpp"

namespace raster {
namespace {

constexpr std::uint64_t width = 64, height = 48;

// A random 33-point cube over the domain 0 .. top, as .cube text.
std::string random_cube_text(int top) {
    // The seed is fixed, so each call with the same top gives the same text.
    std::mt19937 rng(77);
    // Entries reach below 0 and above 1, so a path that clamped the table's output to 0 .. 1 would
    // be caught.
    std::uniform_real_distribution<float> unit(-0.05f, 1.1f);
    std::ostringstream text;
    // Nine significant digits are enough to bring a float back from text with the same bits.
    text.precision(9);
    text << "LUT_3D_SIZE 33\nDOMAIN_MIN 0 0 0\nDOMAIN_MAX " << top << ' ' << top << ' ' << top
         << '\n';
    for (int i = 0; i < 33 * 33 * 33; ++i)
        text << unit(rng) << ' ' << unit(rng) << ' ' << unit(rng) << '\n';
    return text.str();
}

// Straight colours through ffmpeg's lut3d (tetrahedral) on gbrpf32le planes.
std::vector<float> ffmpeg_lut3d(const std::filesystem::path& dir, const std::filesystem::path& cube,
                                const std::vector<float>& rgb) {
    const std::size_t n = width * height;
    std::vector<float> planes(3 * n);
    // The planes of gbrpf32le come in the order green, blue, red, so channel 1 goes first and
    // channel 0 last.
    for (std::size_t i = 0; i < n; ++i) {
        planes[i] = rgb[3 * i + 1];
        planes[n + i] = rgb[3 * i + 2];
        planes[2 * n + i] = rgb[3 * i];
    }
    const auto in = dir / "planes.f32", out = dir / "out.f32";
    test::write_samples(in, planes);
    // Float planes go in and come out, so no integer format rounds the values. The -y flag
    // overwrites an existing output without asking, and 2>&1 puts ffmpeg's messages into the text
    // shown on failure.
    const auto run = base::test::run_command(
        "ffmpeg -v error -y -f rawvideo -pix_fmt gbrpf32le -s " + std::to_string(width) + "x" +
        std::to_string(height) + " -i '" + in.string() + "' -vf 'lut3d=file=" + cube.string() +
        ":interp=tetrahedral' -frames:v 1 -pix_fmt gbrpf32le -f rawvideo '" + out.string() +
        "' 2>&1");
    EXPECT_EQ(run.status, 0) << run.output;
    const std::vector<float> got = test::read_samples(out);
    std::vector<float> result(3 * n);
    // EXPECT does not stop the function, so the size is tested here too: after a failed run the
    // result stays all zeros instead of being read past the end.
    for (std::size_t i = 0; i < n && got.size() == 3 * n; ++i) {
        result[3 * i + 1] = got[i];
        result[3 * i + 2] = got[n + i];
        result[3 * i] = got[2 * n + i];
    }
    return result;
}

struct Fixture {
    // The directory must be declared before the cube's path, because members are initialised in
    // this order and the path is built from it.
    base::test::ScratchDir dir;
    std::filesystem::path cube = dir.path() / "table.cube";
    color::CubeLut lut;
    PictureData picture{std::vector<float>(width * height * 4), width, height, 4};
    // The picture's colours again, without alpha, in the three-channel layout that ffmpeg_lut3d
    // takes.
    std::vector<float> straight = std::vector<float>(width * height * 3);

    explicit Fixture(int top = 2) {
        const std::string text = random_cube_text(top);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // ffmpeg opens it.
        std::ofstream(cube) << text;
        auto parsed = color::parse_lut_text(text);
        EXPECT_TRUE(parsed.has_value());
        if (parsed) lut = *parsed;
        std::mt19937 rng(5);
        // Light goes up to 2.2, past the default domain's end at 2, so clamping at the far side is
        // compared as well.
        std::uniform_real_distribution<float> light(0.0f, 2.2f);
        for (std::size_t i = 0; i < width * height; ++i) {
            for (int c = 0; c < 3; ++c)
                picture.samples[4 * i + c] = straight[3 * i + c] = light(rng);
            // With alpha 1 the premultiplied and straight colours are equal, so the picture can be
            // compared with ffmpeg's output directly.
            picture.samples[4 * i + 3] = 1.0f;
        }
    }

    LutEffect effect(float amount, bool perceptual) const {
        return {lut.key, amount, perceptual, lut.data};
    }
};

TEST(LutEffect, TheLinearPathMatchesFfmpegsLut3d) {
    Fixture f;
    const std::vector<float> want = ffmpeg_lut3d(f.dir.path(), f.cube, f.straight);
    PictureData p = f.picture;
    as_cpu_effect(LayerEffect(f.effect(1, false))).apply(p, {});
    // i counts colour channels and skips alpha: i = 5 is pixel 1, channel 2, which is sample 6.
    for (std::size_t i = 0; i < width * height * 3; ++i)
        ASSERT_NEAR(p.samples[4 * (i / 3) + i % 3], want[i], 1e-5) << i;
    // half way at amount 0.5
    PictureData half = f.picture;
    // The amount mixes linearly between the input and the table's colour, so ffmpeg's full result
    // also serves as the reference here.
    as_cpu_effect(LayerEffect(f.effect(0.5f, false))).apply(half, {});
    for (std::size_t i = 0; i < width * height * 3; ++i) {
        const float c = f.straight[i];
        ASSERT_NEAR(half.samples[4 * (i / 3) + i % 3], c + (want[i] - c) * 0.5f, 1e-5) << i;
    }
}

// Over the domain 0 .. 2 and over 0 .. 1, which the walk reads without a division.
TEST(LutEffect, TheLinearPathGivesTheTablesOwnBitsOnEveryTetrahedron) {
    for (const int top : {2, 1}) {
        Fixture f(top);
        // the colours below are for the domain 0 .. 2
        const float scale = static_cast<float>(top) / 2.0f;
        // ties between channels, lattice points, the cube's far corner, colours past either end of
        // the domain and NaN, beside random colours of random alphas
        const float step = 2.0f / 32.0f;
        std::vector<color::Rgb> colours = {{0, 0, 0},           {2, 2, 2},
                                           {0.5f, 0.5f, 0.5f},  {0.7f, 0.7f, 0.2f},
                                           {0.7f, 0.2f, 0.7f},  {0.2f, 0.7f, 0.7f},
                                           {0.2f, 0.2f, 0.7f},  {0.2f, 0.7f, 0.2f},
                                           {0.7f, 0.2f, 0.2f},  {step, 3 * step, 0},
                                           {5, -1, 0.3f},       {NAN, 0.4f, 0.9f},
                                           {1.9999f, 2, 1.99f}, {0.31f, 0.52f, 0.73f}};
        std::mt19937 rng(9);
        std::uniform_real_distribution<float> light(-0.1f, 2.1f);
        for (int i = 0; i < 200; ++i) {
            // 33 points have 32 gaps, so the index 0 .. 32 times the step reaches exactly 2, the
            // last lattice point.
            const auto lattice = [&] { return step * static_cast<float>(rng() % 33); };
            colours.push_back({lattice(), lattice(), lattice()});
        }
        // a row of 4,219 pixels: groups of sixteen, then one of eight and three alone, all random
        for (int i = 0; i < 4005; ++i) colours.push_back({light(rng), light(rng), light(rng)});
        // The scale is 1 or 0.5. Halving a float of this size is exact, so lattice points and ties
        // stay exact in the smaller domain.
        for (color::Rgb& c : colours)
            for (float& v : c) v *= scale;
        PictureData p{std::vector<float>(4 * colours.size()), colours.size(), 1, 4};
        // pixels 64 .. 87 hidden (alpha 0, below 0 or NaN), so whole groups of them sit between
        // shown ones
        const float hidden[] = {0.0f, -0.5f, NAN};
        for (std::size_t i = 0; i < colours.size(); ++i) {
            // Outside the hidden run one pixel in four is opaque and the others take sixths from 0
            // to 1, so single transparent pixels also fall inside groups of shown ones.
            const float a = i >= 64 && i < 88 ? hidden[i % 3]
                            : i % 4 == 0      ? 1.0f
                                              : static_cast<float>(i % 7) / 6.0f;
            for (int c = 0; c < 3; ++c) p.samples[4 * i + c] = colours[i][c] * a;
            p.samples[4 * i + 3] = a;
        }
        // The expected values must start from these premultiplied samples. Multiplying by alpha
        // has already rounded them, so dividing them again need not give back the listed colours.
        const PictureData before = p;
        as_cpu_effect(LayerEffect(f.effect(0.75f, false))).apply(p, {});
        for (std::size_t i = 0; i < colours.size(); ++i) {
            const float* px = before.samples.data() + 4 * i;
            const float a = px[3];
            for (int c = 0; c < 3; ++c) {
                float want = px[c];
                // The comparison is false for NaN as well as for 0 and below, so such pixels are
                // expected to keep their samples.
                if (a > 0.0f) {
                    const color::Rgb straight{px[0] / a, px[1] / a, px[2] / a};
                    const color::Rgb t = f.lut.map_color(straight);
                    // The order of operations matters for the bits: mix the straight colours
                    // first, then multiply by alpha. An algebraically equal form could round
                    // differently.
                    want = (straight[c] + (t[c] - straight[c]) * 0.75f) * a;
                }
                // Bits are compared because a NaN never equals itself, and the list holds NaN
                // colours and alphas.
                ASSERT_EQ(std::bit_cast<std::uint32_t>(p.samples[4 * i + c]),
                          std::bit_cast<std::uint32_t>(want))
                    << "domain " << top << " colour " << i << " channel " << c;
            }
        }
    }
}

TEST(LutEffect, ThePerceptualPathMatchesFfmpegOnEncodedPlanes) {
    Fixture f;
    std::vector<float> encoded = f.straight;
    // ffmpeg applies the table to the numbers as given, so it gets encoded values. Light of 2.2
    // encodes to about 1.41, well inside the domain 0 .. 2.
    for (float& v : encoded) v = srgb_encode(v);
    const std::vector<float> want = ffmpeg_lut3d(f.dir.path(), f.cube, encoded);
    PictureData p = f.picture;
    as_cpu_effect(LayerEffect(f.effect(1, true))).apply(p, {});
    // The result is encoded again, so both sides are compared in the table's own space. Negative
    // table values are expected to come out as 0 on this path.
    for (std::size_t i = 0; i < width * height * 3; ++i)
        ASSERT_NEAR(srgb_encode(p.samples[4 * (i / 3) + i % 3]), std::max(want[i], 0.0f), 2e-5)
            << i;
}

TEST(LutEffect, AlphaIsKeptAndColourGoesThroughStraight) {
    Fixture f;
    PictureData opaque = f.picture, mixed = f.picture;
    // Alpha cycles through 0, 0.5 and 1.5. The fixture's alpha is 1, so scaling all four channels
    // gives a premultiplied pixel of exactly that alpha.
    for (std::size_t i = 0; i < width * height; ++i) {
        const float a = i % 3 == 0 ? 0.0f : (i % 3 == 1 ? 0.5f : 1.5f);
        for (int c = 0; c < 4; ++c) mixed.samples[4 * i + c] *= a;
    }
    const PictureData before = mixed;
    for (const bool perceptual : {false, true}) {
        // Both paths start from fresh copies, since apply works in place.
        PictureData o = opaque, m = mixed;
        const LayerEffect effect = f.effect(1, perceptual);
        as_cpu_effect(effect).apply(o, {});
        as_cpu_effect(effect).apply(m, {});
        for (std::size_t i = 0; i < width * height; ++i) {
            const float a = before.samples[4 * i + 3];
            EXPECT_EQ(m.samples[4 * i + 3], a);
            for (int c = 0; c < 3; ++c) {
                // A pixel of alpha 0 must stay as it was and not take the table's colour for
                // black. Elsewhere the result is the opaque one times alpha, including 1.5, which
                // is not clamped.
                if (a == 0)
                    ASSERT_EQ(m.samples[4 * i + c], before.samples[4 * i + c]);
                else
                    ASSERT_NEAR(m.samples[4 * i + c], o.samples[4 * i + c] * a, 1e-5) << i;
            }
        }
        // Inside the loop, so the linear and the perceptual path are each checked for equal bits
        // on different pools.
        EXPECT_TRUE(
            test::same_on_any_pool(as_cpu_effect(effect), test::random_picture(1920, 1080, 3), {}));
    }
    // Encoding and decoding again could change the last bits, so amount 0 must leave the samples
    // untouched even with the perceptual path chosen.
    PictureData idle = mixed;
    as_cpu_effect(LayerEffect(f.effect(0, true))).apply(idle, {});
    EXPECT_TRUE(test::same_bits(idle, before));
}

}  // namespace
}  // namespace raster
