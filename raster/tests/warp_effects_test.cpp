/*
 * Runs geometric warps, radial blurs, displacement effects and the noise beneath them on small
 * pictures, and compares them with independent results. The references are FFmpeg filters, a
 * Python script, formulas worked out in the test, or a second route through the same code. Most
 * tests go through applied, which takes an effect, a picture and at times a placement; others call
 * the map builders, the pin conversion or the noise functions directly. Exact bit comparison is
 * used where two routes must agree completely, and a tolerance where arithmetic may round
 * differently. Random inputs come from fixed seeds, so each run sees the same cases.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "base/blake3.hpp"
#include "base/hex.hpp"
#include "base/testing/scratch_dir.hpp"
#include "distort/warp_rows.hpp"
#include "raster/distort/centre_warps.hpp"
#include "raster/distort/displacement_warps.hpp"
#include "raster/distort/fractal_noise.hpp"
#include "raster/distort/projective.hpp"
#include "raster/distort/puppet.hpp"
#include "raster/effect_margins.hpp"
#include "raster/hash01.hpp"
#include "raster/testing/ffmpeg_float.hpp"
#include "raster/testing/kernel_harness.hpp"

namespace raster {
namespace {

const EffectPlacement& unit = test::unit_placement;
using test::applied;

// Hashes the raw bytes of the floats, so a change in a single bit, even the sign of a zero, gives
// another hash. Width and height are not part of it.
std::string samples_hash(const PictureData& p) {
    const auto digest = base::blake3(std::as_bytes(std::span(p.samples)));
    return base::to_hex(digest);
}

// The picture moved by whole pixels (dx, dy), transparent where nothing moved in.
PictureData shifted(const PictureData& p, int dx, int dy) {
    PictureData out{std::vector<float>(p.samples.size(), 0.0f), p.width, p.height, 4};
    const auto w = static_cast<int>(p.width), h = static_cast<int>(p.height);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Each output pixel pulls from its source: with a move of (4, -3), output (10, 7)
            // reads (6, 10).
            const int sx = x - dx, sy = y - dy;
            if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
            for (int c = 0; c < 4; ++c)
                out.samples[4 * (y * w + x) + c] = p.samples[4 * (sy * w + sx) + c];
        }
    return out;
}

// Angle 0 reflects left to right about x = 48 and must match hflip bit for bit; angle 90 reflects
// top to bottom about y = 32 and is held to 1e-4.
TEST(Mirror, FlipsLikeFfmpeg) {
    const PictureData card = test::testsrc2_float(96, 64);
    const PictureData flipped = applied(MirrorEffect{{48, 32}, 0}, card);
    EXPECT_TRUE(test::same_bits(flipped, test::ffmpeg_float_filtered(card, "hflip")));
    const PictureData turned = applied(MirrorEffect{{48, 32}, 90}, card);
    EXPECT_LT(
        test::max_difference(turned.samples, test::ffmpeg_float_filtered(card, "vflip").samples),
        1e-4);
}

// An upright mirror, which flips each row from a copy of that row alone where its centre lies
// on a pixel edge or centre, gives the bits of the whole-picture warp with the same source:
// flips about the middle, past the right edge and wholly outside, a centre off the half pixels
// and one whose rows do not all round back onto themselves (which the warp draws), on a
// picture of odd width.
TEST(Mirror, AnUprightMirrorHasTheBitsOfTheWholePictureWarp) {
    const PictureData p = test::random_picture(97, 40, 8);
    for (const Point2f centre : {Point2f{48.5f, 20}, Point2f{70, 9.25f}, Point2f{-3, 9.25f},
                                 Point2f{37.3f, 20.7f}, Point2f{60.5f, 1e8f}}) {
        const float cx = centre[0], cy = centre[1];
        PictureData warped = p;
        // The reflection about an upright axis, with the multiplications by 0 and 1 left in
        // because dropping them could change the rounding. With centre 48.5 the first pixel centre
        // 0.5 reads 96.5, the last column. With cy = 1e8 floats are 8 apart, so row centre 0.5
        // comes back as 0 and the row no longer reads itself.
        warp_rows(warped, [&](float x, float y) -> Point2f {
            const float dx = x - cx, dy = y - cy;
            const float along = dx * 0.0f + dy * 1.0f;
            return {cx + 2.0f * along * 0.0f - dx, cy + 2.0f * along * 1.0f - dy};
        });
        EXPECT_TRUE(test::same_bits(applied(MirrorEffect{{cx, cy}, 0}, p), warped))
            << cx << ", " << cy;
    }
}

// With the centre at 100, column x reads column 199 - x: 0 reads 199, and 199 reads 0. Column 200
// would read -1, so everything from there on is zero in all four channels.
TEST(Mirror, ACentreOffTheMiddleLeavesTransparencyBeyondTheReflection) {
    const PictureData p = test::random_picture(400, 3, 5);
    const PictureData m = applied(MirrorEffect{{100, 1.5f}, 0}, p);
    for (std::uint64_t y = 0; y < 3; ++y)
        for (std::uint64_t x = 0; x < 400; ++x)
            for (int c = 0; c < 4; ++c) {
                const float got = m.samples[4 * (y * 400 + x) + c];
                const float want = x < 200 ? p.samples[4 * (y * 400 + (199 - x)) + c] : 0.0f;
                ASSERT_EQ(got, want) << x << "," << y;
            }
}

TEST(Reposition, IdentityRotationScaleAndOpacity) {
    const PictureData card = test::testsrc2_float(64, 64);
    // The fields are anchor, position, scale, angle in degrees and opacity. Anchor and position
    // coincide here, and with scale 1 and angle 0 the picture must come back with its bits
    // unchanged.
    EXPECT_TRUE(
        test::same_bits(applied(RepositionEffect{{20, 30}, {20, 30}, 1, 0, 1}, card), card));
    // A positive angle turns clockwise, as FFmpeg's transpose=clock does.
    const PictureData turned = applied(RepositionEffect{{32, 32}, {32, 32}, 1, 90, 1}, card);
    EXPECT_LT(test::max_difference(turned.samples,
                                   test::ffmpeg_float_filtered(card, "transpose=clock").samples),
              1e-4);
    const PictureData none(std::vector<float>(card.samples.size(), 0.0f), 64, 64, 4);
    for (const RepositionEffect e :
         {RepositionEffect{{0, 0}, {0, 0}, 0, 0, 1}, RepositionEffect{{0, 0}, {0, 0}, 1, 0, 0}})
        EXPECT_TRUE(test::same_bits(applied(e, card), none));
    // half a pixel blends neighbours equally
    const PictureData pair{{1, 0, 0, 1, 0, 0, 1, 1}, 2, 1, 4};
    // Output pixel 1 has its centre at 1.5 and reads x = 1.0, midway between the red and the blue
    // pixel, so both come out at 0.5. Pixel 0 reads x = 0, midway between transparency and red,
    // which halves its red and its alpha alike.
    const PictureData half = applied(RepositionEffect{{0, 0}, {0.5f, 0}, 1, 0, 1}, pair);
    EXPECT_FLOAT_EQ(half.samples[4], 0.5f);
    EXPECT_FLOAT_EQ(half.samples[6], 0.5f);
    EXPECT_FLOAT_EQ(half.samples[0], 0.5f);  // the left edge fades in from transparency
    EXPECT_FLOAT_EQ(half.samples[3], 0.5f);
}

TEST(RepositionRows, AreTheInverseOfTheForwardMapInPicturePixels) {
    const EffectPlacement placement{{10, 20}, {50, 40}, {5, 15}, 2};
    const RepositionEffect e{{30, 35}, {40, 25}, 1.5f, 30, 2};
    // The map runs backwards, from an output pixel to the source point it reads. Rows 0 and 1 give
    // the source x and y from the first three entries; a third row of 0, 0, 1 makes the divisor 1,
    // so no perspective is involved.
    const ProjectMap m = reposition_rows(e, placement);
    EXPECT_EQ(m[0][3], 1.0f);  // opacity clamped
    EXPECT_EQ(m[1][3], 1.0f);
    EXPECT_EQ(m[2], (Row4{0, 0, 1, 0}));
    // the position's pixel reads the anchor's pixel
    const Point2f pos = picture_point(placement, {40, 25});
    const Point2f anchor = picture_point(placement, {30, 35});
    EXPECT_NEAR(m[0][0] * pos[0] + m[0][1] * pos[1] + m[0][2], anchor[0], 1e-3);
    EXPECT_NEAR(m[1][0] * pos[0] + m[1][1] * pos[1] + m[1][2], anchor[1], 1e-3);
    // A scale of 0 has no inverse and NaN has no meaning as one, so both yield the empty map
    // instead of infinities or NaN spreading into the samples.
    EXPECT_EQ(reposition_rows({{}, {}, 0, 0, 1}, placement), ProjectMap{});
    EXPECT_EQ(reposition_rows({{}, {}, NAN, 0, 1}, placement), ProjectMap{});
}

TEST(CornerPin, IdentityDiagonalMirrorAndFlatQuads) {
    const PictureData card = test::testsrc2_float(64, 64);
    const EffectPlacement layer{{0, 0}, {64, 64}, {0, 0}, 1};
    // Corners are listed top-left, top-right, bottom-left, bottom-right. Pinning them where they
    // already are goes through the solved map, hence a small tolerance and not equal bits.
    const PictureData same =
        applied(CornerPinEffect{{{{0, 0}, {64, 0}, {0, 64}, {64, 64}}}}, card, layer);
    EXPECT_LT(test::max_difference(same.samples, card.samples), 1e-5);
    // Exchanging the top-right and bottom-left corners swaps x and y, a reflection about the main
    // diagonal, which is what transpose=cclock_flip does.
    const PictureData swapped =
        applied(CornerPinEffect{{{{0, 0}, {0, 64}, {64, 0}, {64, 64}}}}, card, layer);
    EXPECT_LT(
        test::max_difference(swapped.samples,
                             test::ffmpeg_float_filtered(card, "transpose=cclock_flip").samples),
        1e-4);
    const PictureData none(std::vector<float>(card.samples.size(), 0.0f), 64, 64, 4);
    // top-left, top-right and bottom-left on one line
    EXPECT_TRUE(test::same_bits(
        applied(CornerPinEffect{{{{0, 0}, {32, 32}, {64, 64}, {10, 50}}}}, card, layer), none));
    // Four points on one line span no area and give the empty map. Its divisor is 0 everywhere,
    // which fails the w > 1e-6 test that a pixel needs to be drawn.
    EXPECT_EQ(corner_pin_rows({{{0, 0}, {1, 1}, {2, 2}, {3, 3}}}, layer, 64, 64), ProjectMap{});
}

// Draws six random quads and compares each with the reference script given the same inverse map.
// This checks the sampling through the map; whether the map itself fits the corners is left to the
// tests with known answers.
TEST(CornerPin, PerspectiveQuadsEqualPil) {
    const std::uint64_t n = 96;
    const PictureData card = test::smooth_picture(n, n);
    const EffectPlacement layer{{0, 0}, {double(n), double(n)}, {0, 0}, 1};
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> jitter(-20, 20);
    for (int trial = 0; trial < 6; ++trial) {
        const float s = float(n);
        // Elements of a braced list are evaluated left to right, so the jitters are drawn in a
        // fixed order and the quads repeat from run to run.
        const CornerPinEffect e{{{{jitter(rng) + 10, jitter(rng) + 10},
                                  {s - 10 + jitter(rng), jitter(rng) + 10},
                                  {jitter(rng) + 10, s - 10 + jitter(rng)},
                                  {s - 10 + jitter(rng), s - 10 + jitter(rng)}}}};
        const ProjectMap m = corner_pin_rows(e.corners, layer, n, n);
        const PictureData ours = applied(e, card, layer);
        base::test::ScratchDir dir;
        test::write_samples(dir.path() / "in", card.samples);
        std::string coeffs;
        // Scaling a projective map changes nothing in what it reads, so dividing by the last entry
        // fixes it at 1 and leaves the eight coefficients that the script takes: three for x,
        // three for y, two for the divisor.
        const float i = m[2][2];
        for (const float v :
             {m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1]})
            coeffs += " " + std::to_string(double(v / i));
        const auto run = test::run_python(
            LUMORA_TEST_DATA "/warp_reference.py",
            (dir.path() / "in").string() + " " + (dir.path() / "out").string() + " 96 96" + coeffs);
        ASSERT_EQ(run.status, 0) << run.output;
        const std::vector<float> pil = test::read_samples(dir.path() / "out");
        ASSERT_EQ(pil.size(), ours.samples.size());
        int compared = 0;
        for (std::uint64_t y = 0; y < n; ++y)
            for (std::uint64_t x = 0; x < n; ++x) {
                // The map is evaluated at pixel centres, and w is the divisor of the projection.
                const float cx = x + 0.5f, cy = y + 0.5f;
                const float w = m[2][1] * cy + m[2][0] * cx + m[2][2];
                const std::size_t at = 4 * (y * n + x);
                // Written as a negation so that NaN also lands here. Such pixels must be fully
                // transparent, and they are settled before the division below.
                if (!(w > 1e-6f)) {
                    for (int c = 0; c < 4; ++c) ASSERT_EQ(ours.samples[at + c], 0.0f);
                    continue;
                }
                const float sx = (m[0][2] + (m[0][1] * cy + m[0][0] * cx)) / w;
                const float sy = (m[1][2] + (m[1][1] * cy + m[1][0] * cx)) / w;
                // Compares sources more than 1.5 pixels inside the picture, 1.5 to 94.5 here,
                // where sampling touches no edge; two implementations may treat the border
                // differently.
                if (!(sx > 1.5f && sy > 1.5f && sx < n - 1.5f && sy < n - 1.5f)) continue;
                ++compared;
                for (int c = 0; c < 4; ++c)
                    ASSERT_NEAR(ours.samples[at + c], pil[at + c], 1e-3)
                        << "trial " << trial << " pixel " << x << "," << y;
            }
        // At least a quarter of the picture, 2304 of 9216 pixels, must have been compared, or
        // skipping too many pixels would let the test pass without evidence.
        EXPECT_GT(compared, int(n * n / 4)) << trial;
    }
}

TEST(CornerPin, PixelsBeyondTheHorizonAreTransparent) {
    // the far edge shrinks to almost nothing low in the picture: the horizon (y = 38.4) runs
    // through it, and the plane above it lies behind the viewer
    const PictureData card = test::smooth_picture(64, 64);
    const EffectPlacement layer{{0, 0}, {64, 64}, {0, 0}, 1};
    // The quad is 64 wide at y = 64 and 4 wide at y = 40, narrowing by 2.5 a row. The remaining 4
    // are used up in another 1.6 rows, so the sides meet at y = 38.4.
    const CornerPinEffect e{{{{30, 40}, {34, 40}, {0, 64}, {64, 64}}}};
    const ProjectMap m = corner_pin_rows(e.corners, layer, 64, 64);
    const PictureData p = applied(e, card, layer);
    int beyond = 0;
    for (std::uint64_t y = 0; y < 64; ++y)
        for (std::uint64_t x = 0; x < 64; ++x) {
            // The same divisor as the warp's, at the pixel centre. Its sign changes at the
            // horizon, so rows 0 to 37 fall on the far side.
            const float w = m[2][1] * (y + 0.5f) + m[2][0] * (x + 0.5f) + m[2][2];
            if (w > 1e-6f) continue;
            ++beyond;
            for (int c = 0; c < 4; ++c) ASSERT_EQ(p.samples[4 * (y * 64 + x) + c], 0.0f);
        }
    // Guards against a map that puts no pixel beyond the horizon, which would leave the loop with
    // nothing to check.
    EXPECT_GT(beyond, 0);
}

TEST(Puppet, PinsTranslateAndEveryPinCounts) {
    const PictureData card = test::testsrc2_float(48, 40);
    // A pin is a rest point followed by its present point. One pin gives no direction to turn by,
    // so the whole picture moves by (4, -3).
    const PictureData one = applied(PuppetEffect{{{{{10, 10}, {14, 7}}}}}, card);
    EXPECT_LT(test::max_difference(one.samples, shifted(card, 4, -3).samples), 1e-5);
    // Two pins with the same displacement must agree on that move with no rotation; the weighted
    // sums round more, so the bound is wider.
    const PictureData two =
        applied(PuppetEffect{{{{{5, 5}, {9, 2}}}, {{{30, 20}, {34, 17}}}}}, card);
    EXPECT_LT(test::max_difference(two.samples, shifted(card, 4, -3).samples), 1e-4);
    // pins that hardly moved leave the picture alone
    EXPECT_TRUE(test::same_bits(applied(PuppetEffect{{{{{5, 5}, {5.00005f, 5}}}}}, card), card));
    // An empty pin list is a copy, not a division by a total weight of zero.
    EXPECT_TRUE(test::same_bits(applied(PuppetEffect{}, card), card));
    // a pixel on a pin's "now" point reads that pin's rest point
    const PictureData ramp = test::smooth_picture(48, 40);
    // The half coordinates are pixel centres: rest (10.5, 10.5) is pixel (10, 10) and present
    // (20.5, 12.5) is pixel (20, 12). On its own pin the squared distance is 0, and with the 0.001
    // used in the weights that pin weighs 1000 against about 0.002 for the other, so the pixel
    // reads the rest point almost exactly.
    const PictureData bent = applied(
        PuppetEffect{{{{{10.5f, 10.5f}, {20.5f, 12.5f}}}, {{{40.5f, 30.5f}, {38.5f, 25.5f}}}}},
        ramp);
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(bent.samples[4 * (12 * 48 + 20) + c], ramp.samples[4 * (10 * 48 + 10) + c],
                    1e-3);
}

// Checks that no pin is dropped, first by the number of converted rows, then by the picture:
// leaving out the last five must visibly change it.
TEST(Puppet, TwentyPinsUseAllTwenty) {
    std::vector<PuppetPinPair> pins;
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> at(0, 64), nudge(-3, 3);
    for (int k = 0; k < 20; ++k) {
        const Point2f rest{at(rng), at(rng)};
        pins.push_back({rest, Point2f{rest[0] + nudge(rng), rest[1] + nudge(rng)}});
    }
    const auto rows = puppet_pins(pins, unit);
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ(rows->size(), 20u);
    const PictureData card = test::smooth_picture(64, 64);
    const PictureData all = applied(PuppetEffect{pins}, card);
    const PictureData first =
        applied(PuppetEffect{std::vector<PuppetPinPair>(pins.begin(), pins.begin() + 15)}, card);
    EXPECT_GT(test::max_difference(all.samples, first.samples), 1e-3);
}

TEST(Puppet, EveryPixelReadsItsPinSource) {
    // a ramp reads back its sampling position: red (x - 0.5) / 64, green (y - 0.5) / 16; the
    // sources worked out in double, for a row wider than one run of lanes and its tail
    const std::uint64_t w = 70, h = 20;
    PictureData ramp{std::vector<float>(w * h * 4), w, h, 4};
    for (std::uint64_t y = 0; y < h; ++y)
        for (std::uint64_t x = 0; x < w; ++x) {
            float* px = ramp.samples.data() + 4 * (y * w + x);
            px[0] = x / 64.0f;
            px[1] = y / 16.0f;
            px[2] = 0.5f;
            px[3] = 1;
        }
    // Each row holds rest x, rest y, present x, present y, already in picture pixels, so
    // puppet_warp is called directly without a placement.
    const std::vector<Row4> pins = {{10, 5, 12, 6}, {40, 14, 38, 13}, {60, 8, 61, 9.5f}};
    PictureData p = ramp;
    puppet_warp(p, pins);
    int checked = 0;
    for (std::uint64_t y = 0; y < h; ++y)
        for (std::uint64_t x = 0; x < w; ++x) {
            const double cx = x + 0.5, cy = y + 0.5;
            double total = 0, fx = 0, fy = 0, tx = 0, ty = 0, re = 0, im = 0;
            std::vector<double> weights;
            for (const Row4& pin : pins) {
                // The weight is the inverse of the squared distance to the pin's present point;
                // the added 0.001 keeps it finite when a pixel centre lies on a pin.
                const double d = std::pow(pin[3] - cy, 2) + std::pow(pin[2] - cx, 2) + 0.001;
                weights.push_back(1 / d);
                total += 1 / d;
                fx += pin[0] / d;
                fy += pin[1] / d;
                tx += pin[2] / d;
                ty += pin[3] / d;
            }
            // Weighted centroids of the rest points (px, py) and the present points (qx, qy). They
            // differ from pixel to pixel, since the weights do.
            const double px = fx / total, py = fy / total, qx = tx / total, qy = ty / total;
            for (std::size_t k = 0; k < pins.size(); ++k) {
                const double ax = pins[k][2] - qx, ay = pins[k][3] - qy;
                const double bx = pins[k][0] - px, by = pins[k][1] - py;
                // Sums the weighted dot and cross products of the pins' offsets from the two
                // centroids. Together they point along the rotation that best turns present
                // offsets onto rest offsets.
                re += weights[k] * (ax * bx + ay * by);
                im += weights[k] * (ax * by - ay * bx);
            }
            // Dividing by the length leaves a pure cosine and sine, so the warp turns and moves
            // the picture around a pixel but never scales it there.
            const double len = std::hypot(re, im), cs = re / len, sn = im / len;
            // Takes the pixel's offset from the present centroid, rotates it and adds it to the
            // rest centroid: the backward map to the point being read.
            const double sx = px + cs * (cx - qx) - sn * (cy - qy);
            const double sy = py + sn * (cx - qx) + cs * (cy - qy);
            // Sources within a pixel of the border are skipped, since blending with transparency
            // there would break the ramp's straight line.
            if (sx < 1 || sx > w - 1 || sy < 1 || sy > h - 1) continue;
            ++checked;
            const float* out = p.samples.data() + 4 * (y * w + x);
            ASSERT_NEAR(out[0], (sx - 0.5) / 64, 1e-5) << x << "," << y;
            ASSERT_NEAR(out[1], (sy - 0.5) / 16, 1e-5) << x << "," << y;
        }
    // Of the 1400 pixels, more than 1000 must have a source inside, so the comparison covers most
    // of the picture.
    EXPECT_GT(checked, 1000);
}

TEST(PuppetPins, ArePicturePixelsInListOrder) {
    const EffectPlacement placement{{0, 0}, {10, 10}, {-2, 4}, 3};
    const auto rows =
        puppet_pins(std::vector<PuppetPinPair>{{{{1, 1}, {1, 1}}}, {{{0, 8}, {2, 8}}}}, placement);
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 2u);
    // Conversion subtracts the placement's offset and multiplies by its scale: (1 - -2) * 3 = 9
    // and (1 - 4) * 3 = -9. The second pin's rest point (0, 8) gives (6, 12) in the same way.
    EXPECT_EQ((*rows)[0], (Row4{9, -9, 9, -9}));
    EXPECT_EQ((*rows)[1], (Row4{6, 12, 12, 12}));
}

TEST(CentreWarps, TwirlAndBulgeKeepTheOutsideAndTheirThresholds) {
    const PictureData card = test::testsrc2_float(80, 60);
    struct Case {
        const char* name;
        LayerEffect effect;
        bool changes;
    };
    // The cases sit on both sides of each threshold: a radius of 0.4 or an amount or angle of 0
    // must return the same bits, the others must change something.
    const Case cases[] = {
        {"twirl of radius 0.4", TwirlEffect{90, 0.4f, {40, 30}}, false},
        {"twirl of angle 0", TwirlEffect{0, 20, {40, 30}}, false},
        {"twirl of radius 20", TwirlEffect{90, 20, {40, 30}}, true},
        {"bulge of radius 0.4", BulgeEffect{1, 0.4f, {40, 30}}, false},
        {"bulge of amount 0", BulgeEffect{0, 20, {40, 30}}, false},
        {"bulge of amount 1", BulgeEffect{1, 20, {40, 30}}, true},
        {"radial blur of amount 0", RadialBlurEffect{0, {40, 30}, true}, false},
        {"zoom blur", RadialBlurEffect{1, {40, 30}, true}, true},
        {"spin blur", RadialBlurEffect{1, {40, 30}, false}, true},
    };
    for (const Case& c : cases) {
        const PictureData p = applied(c.effect, card);
        EXPECT_EQ(!test::same_bits(p, card), c.changes) << c.name;
        // The number is a position in LayerEffect's list of alternatives, so it has to follow any
        // reordering of that list. Cases that changed nothing need no look at the outside, having
        // matched in full.
        if (c.effect.index() == 27 || !c.changes) continue;
        // the outside of the circle keeps its bits
        for (std::uint64_t y = 0; y < 60; ++y)
            for (std::uint64_t x = 0; x < 80; ++x) {
                // Distance from the pixel centre to (40, 30). At 20 or more the effect must not
                // touch the pixel at all, not even by resampling it in place.
                const double d = std::hypot(x + 0.5 - 40, y + 0.5 - 30);
                if (d < 20) continue;
                for (int k = 0; k < 4; ++k)
                    ASSERT_EQ(p.samples[4 * (y * 80 + x) + k], card.samples[4 * (y * 80 + x) + k])
                        << c.name;
            }
    }
    // An amount above 1 is held to 1, so 2 and 1 give equal bits.
    EXPECT_TRUE(test::same_bits(applied(BulgeEffect{2, 20, {40, 30}}, card),
                                applied(BulgeEffect{1, 20, {40, 30}}, card)));
    // the pixel at the exact centre of a bulge stays, and so does the blur centre's
    for (const LayerEffect& e : {LayerEffect(BulgeEffect{-1, 20, {40.5f, 30.5f}}),
                                 LayerEffect(RadialBlurEffect{1, {40.5f, 30.5f}, true}),
                                 LayerEffect(RadialBlurEffect{1, {40.5f, 30.5f}, false})}) {
        // The centre (40.5, 30.5) is the middle of pixel (40, 30), which has zero offset from it;
        // scaling or turning that offset still reads the same point.
        const PictureData p = applied(e, card);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(p.samples[4 * (30 * 80 + 40) + k], card.samples[4 * (30 * 80 + 40) + k],
                        1e-6);
    }
}

TEST(CentreWarps, ZoomBlurSamplesRunHalfwayToTheCentre) {
    // a horizontal ramp of alpha-free colour: along the ray from x to the centre the mean of 32
    // evenly spaced samples of a linear function is its value at the middle of the segment
    PictureData ramp{std::vector<float>(64 * 1 * 4), 64, 1, 4};
    // Pixel x has the value x at its centre x + 0.5. Values run up to 63, far past 1, so the check
    // also needs the blur not to clamp colours.
    for (std::uint64_t x = 0; x < 64; ++x) {
        ramp.samples[4 * x] = float(x);
        ramp.samples[4 * x + 3] = 1;
    }
    const PictureData p = applied(RadialBlurEffect{1, {0.5f, 0.5f}, true}, ramp);
    // pixel 40: samples from 40.5 to 20.5 (k from 1 to 0.5) ... mean at 30.5, value 30
    EXPECT_NEAR(p.samples[4 * 40], 30.0f, 1e-4);
    // All 32 samples fall inside the picture, so no transparency is mixed in and alpha stays 1.
    EXPECT_NEAR(p.samples[4 * 40 + 3], 1.0f, 1e-6);
}

TEST(CentreWarps, RadialBlursAreTheMeanOf32Samples) {
    // each pixel against its 32 samples taken one by one, on a row wider than one run of lanes
    const PictureData card = test::random_picture(45, 23, 12);
    for (const bool zoom : {true, false}) {
        const RadialBlurEffect e{0.8f, {20.3f, 9.7f}, zoom};
        const PictureData p = applied(e, card);
        // For zoom the reach is a share of the way to the centre, 0.8 * 0.5 = 0.4; for spin it is
        // an angle in radians, 0.8 * 0.7853982, about 0.628.
        const float reach = 0.8f * (zoom ? 0.5f : 0.7853982f);
        for (std::uint64_t y = 0; y < 23; ++y)
            for (std::uint64_t x = 0; x < 45; ++x) {
                const float dx = x + 0.5f - 20.3f, dy = y + 0.5f - 9.7f;
                Rgba sum{};
                for (int j = 0; j < 32; ++j) {
                    // Dividing by 31 makes the 32 samples include both ends. Zoom factors run from
                    // 1 down to 0.6, on one side of the pixel, while spin angles run from about
                    // -0.314 to 0.314, centred on it.
                    const float f = j / 31.0f, k = 1 - f * reach, a = (f - 0.5f) * reach;
                    const Rgba s = zoom
                                       ? bilinear(card, 20.3f + dx * k, 9.7f + dy * k)
                                       : bilinear(card, 20.3f + dx * std::cos(a) - dy * std::sin(a),
                                                  9.7f + dx * std::sin(a) + dy * std::cos(a));
                    for (int c = 0; c < 4; ++c) sum[c] += s[c];
                }
                for (int c = 0; c < 4; ++c)
                    ASSERT_NEAR(p.samples[4 * (y * 45 + x) + c], sum[c] / 32, 1e-6)
                        << (zoom ? "zoom " : "spin ") << x << "," << y;
            }
    }
}

TEST(DisplacementWarps, ZeroDisplacementPhaseAndDeterminism) {
    const PictureData card = test::testsrc2_float(80, 60);
    EXPECT_TRUE(test::same_bits(applied(TurbulenceEffect{0, 10, 3, 7}, card), card));
    EXPECT_TRUE(test::same_bits(applied(WaveWarpEffect{0, 10, 30, 0.3f}, card), card));
    // The last field is a phase in whole cycles: 1.25, 0.25 and -0.75 leave the same quarter. All
    // three are exact in binary, which is why equal bits can be asked for.
    const PictureData a = applied(WaveWarpEffect{5, 20, 30, 1.25f}, card);
    EXPECT_TRUE(test::same_bits(a, applied(WaveWarpEffect{5, 20, 30, 0.25f}, card)));
    EXPECT_TRUE(test::same_bits(a, applied(WaveWarpEffect{5, 20, 30, -0.75f}, card)));
    EXPECT_FALSE(test::same_bits(a, card));
    // direction 0 travels upward and moves pixels sideways only: a card constant down its
    // columns stays constant down its columns
    PictureData columns = test::smooth_picture(40, 30);
    // Copies the top row over all rows, leaving each column with a single value.
    for (std::uint64_t y = 0; y < 30; ++y)
        for (std::uint64_t x = 0; x < 40; ++x)
            for (int c = 0; c < 4; ++c)
                columns.samples[4 * (y * 40 + x) + c] = columns.samples[4 * x + c];
    const PictureData sideways = applied(WaveWarpEffect{2, 10, 0, 0.1f}, columns);
    // At 90 the displacement runs along the columns, where all values are equal, so the inside of
    // the picture must not change. At 0 it runs across them, and the picture must differ.
    const PictureData upward = applied(WaveWarpEffect{2, 10, 90, 0.1f}, columns);
    EXPECT_FALSE(test::same_bits(sideways, columns));
    // away from the top and bottom edges, where transparency comes in
    const std::size_t inner = 4 * 40 * 3;
    EXPECT_LT(test::max_difference(std::span(upward.samples).subspan(inner, 24 * 40 * 4),
                                   std::span(columns.samples).subspan(inner, 24 * 40 * 4)),
              1e-5);
    // golden hashes: the noise fields do not drift between builds
    const PictureData t = applied(TurbulenceEffect{6, 12, 2.5f, 99}, card);
    // The hash depends on each output bit and on the source card, so a deliberate change to the
    // noise, the sampling or the card needs a new value here.
    EXPECT_EQ(samples_hash(t), "f81b955b1e9263b0dd1df74801df8c607faab1317defcc4715f81e76620e0066");
}

TEST(DisplacementWarps, SignsWavelengthsAndTheLayerOrigin) {
    const PictureData card = test::smooth_picture(64, 48);
    // a wavelength below one pixel is one pixel
    EXPECT_TRUE(test::same_bits(applied(WaveWarpEffect{3, 0.2f, 40, 0.1f}, card),
                                applied(WaveWarpEffect{3, 1, 40, 0.1f}, card)));
    // the opposite amount displaces the other way: same margin, another picture
    const PictureData plus = applied(TurbulenceEffect{5, 10, 1, 2}, card);
    const PictureData minus = applied(TurbulenceEffect{-5, 10, 1, 2}, card);
    EXPECT_FALSE(test::same_bits(plus, minus));
    // The margin depends on the size of the displacement and not on its sign, so opposite amounts
    // need equal room around the picture.
    EXPECT_EQ(layer_effect_margin(TurbulenceEffect{-5, 10, 1, 2}, unit),
              layer_effect_margin(TurbulenceEffect{5, 10, 1, 2}, unit));
    // the pattern is anchored at the layer-unit origin: a picture grown by 8 pixels shows the
    // same pixels 8 further in
    PictureData grown{std::vector<float>(80 * 64 * 4, 0.0f), 80, 64, 4};
    for (std::uint64_t y = 0; y < 48; ++y)
        std::copy_n(card.samples.data() + 4 * y * 64, 4 * 64,
                    grown.samples.data() + 4 * ((y + 8) * 80 + 8));
    // The offset of -8 says that the picture begins 8 units before the layer's origin, so layer
    // point (0, 0) is picture pixel 0 - -8 = 8 both ways. Without it the pattern would shift along
    // with the padding.
    const EffectPlacement padded{{0, 0}, {64, 48}, {-8, -8}, 1};
    for (const LayerEffect& e : {LayerEffect(TurbulenceEffect{3, 10, 1, 2}),
                                 LayerEffect(WaveWarpEffect{3, 12, 30, 0.2f})}) {
        const PictureData small = applied(e, card);
        const PictureData big = applied(e, grown, padded);
        // Compares the inner rows 10 to 37 and columns 10 to 53, well away from the card's edges.
        for (std::uint64_t y = 10; y < 38; ++y)
            for (std::uint64_t x = 10; x < 54; ++x)
                for (int c = 0; c < 4; ++c)
                    ASSERT_NEAR(big.samples[4 * ((y + 8) * 80 + x + 8) + c],
                                small.samples[4 * (y * 64 + x) + c], 1e-5)
                        << x << "," << y;
    }
}

TEST(FractalNoise, OctaveLimitsAndTheZeroHash) {
    // Zero coordinates with a zero seed hash to exactly 0, a value that callers may meet and that
    // has to stay put.
    EXPECT_EQ(hash01(0, 0, 0), 0.0f);
    std::mt19937 rng(8);
    std::uniform_real_distribution<float> at(-1000, 1000);
    for (int i = 0; i < 1000; ++i) {
        const float x = at(rng), y = at(rng), z = at(rng) / 100;
        // The octave count is held between 1 and 10: 0 acts as 1, and 50 acts as 10.
        ASSERT_EQ(fractal(5, 0, x, y, z), fractal(5, 1, x, y, z));
        ASSERT_EQ(fractal(5, 50, x, y, z), fractal(5, 10, x, y, z));
        // A fresh seed on each round checks the range, 0 included and 1 excluded, over many fields
        // and not just one.
        const float v = fractal(rng(), 4, x, y, z);
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
    }
    // whole evolution steps land on seed slices; lattice points give their hash
    EXPECT_EQ(evolving(3, 4, 10, 2), vnoise(3, 4, 10 + 2 * 7919));
    // On whole coordinates the interpolation has no fraction left, so the value is the corner's
    // own hash.
    EXPECT_EQ(vnoise(3, 4, 10), hash01(3, 4, 10));
    // saturated lattice indices wrap to their neighbours without overflow
    EXPECT_TRUE(std::isfinite(vnoise(3e9f, -3e9f, 1)));
}

TEST(FractalNoise, RowsHaveTheBitsOfEachCell) {
    // cells through the lanes and their tail, with the conversions' edge cases among them
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> at(-300, 300);
    // 37 is not a multiple of 2, 4, 8 or 16, so a row taken in groups of such a width leaves a
    // tail to be handled cell by cell.
    std::vector<float> xs(37), ys(37);
    for (std::size_t i = 0; i < xs.size(); ++i) {
        xs[i] = at(rng);
        ys[i] = at(rng);
    }
    // Values that do not convert to a 32-bit integer, or barely do: 2^31 is the first float too
    // large, while -2^31 still fits.
    const float odd[] = {NAN, INFINITY, -INFINITY, 3e9f, -3e9f, 0x1p31f, -0x1p31f, -0.0f};
    for (std::size_t i = 0; i < std::size(odd); ++i) {
        // The odd values go to x in even cells and to y in odd cells, so each meets an ordinary
        // partner and a wrong result can be traced to one coordinate. The highest cell used is 15,
        // within the 37.
        xs[2 * i] = odd[i];
        ys[2 * i + 1] = odd[std::size(odd) - 1 - i];
    }
    // The counts 0 and 12 lie outside the octave limits, so the row version must apply the same
    // limits as the single-cell one. The evolution 5e9 is beyond 32-bit range as well.
    for (const std::uint32_t octaves : {0u, 2u, 5u, 12u})
        for (const float z : {0.0f, 2.75f, -1.3f, 5e9f}) {
            std::vector<float> row(xs.size());
            fractal_row(77, octaves, xs.data(), ys.data(), z, row.data(), row.size());
            for (std::size_t i = 0; i < xs.size(); ++i) {
                const float one = fractal(77, octaves, xs[i], ys[i], z);
                // Comparing bits lets NaN results match each other, which an ordinary float
                // comparison would refuse, and tells -0 from 0.
                ASSERT_EQ(std::bit_cast<std::uint32_t>(row[i]), std::bit_cast<std::uint32_t>(one))
                    << octaves << " octaves, z " << z << ", cell " << i;
            }
        }
}

}  // namespace
}  // namespace raster
