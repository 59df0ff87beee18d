/*
 * Checks the paint looks, lens flare, particle discs and burnt-in timecode by running each effect
 * over small float pictures and looking at the samples. Pictures hold four interleaved channels
 * with colour premultiplied by alpha, so many expectations are a colour times a coverage. The
 * expected values come from hand-worked numbers, from slower or outside references (a loop without
 * buckets, libavutil) and from stored hashes of whole pictures. The timecode tests go full circle:
 * they draw the digits, recompute the layout with timecode_rows and read the text back from the
 * alpha channel.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "base/blake3.hpp"
#include "base/hex.hpp"
#include "raster/generate/lens_flare.hpp"
#include "raster/generate/paint.hpp"
#include "raster/generate/particles.hpp"
#include "raster/generate/timecode.hpp"
#include "raster/srgb.hpp"
#include "raster/testing/ffmpeg_float.hpp"
#include "raster/testing/kernel_harness.hpp"

extern "C" {
#include <libavutil/timecode.h>
}

namespace raster {
namespace {

// burnt() computes its layout with this placement but calls `applied` without one, so the two must
// describe the same mapping or the digits are read at the wrong pixels.
const EffectPlacement& unit = test::unit_placement;
using test::applied;

// Hashes the raw bytes of the floats, so a change in a single low bit, or 0 turning into -0, gives
// another hash.
std::string samples_hash(const PictureData& p) {
    return base::to_hex(base::blake3(std::as_bytes(std::span(p.samples))));
}

PictureData filled(std::uint64_t w, std::uint64_t h, Rgba c) {
    PictureData p{std::vector<float>(w * h * 4), w, h, 4};
    for (std::size_t i = 0; i < w * h; ++i)
        for (int k = 0; k < 4; ++k) p.samples[4 * i + k] = c[k];
    return p;
}

// Assumes four channels and does no range check. The pointer leads into p's own samples, so p must
// outlive it.
const float* pixel(const PictureData& p, std::uint64_t x, std::uint64_t y) {
    return p.samples.data() + 4 * (y * p.width + x);
}

TEST(Paint, KeepsTheCoverageAndLimitsAlpha) {
    const PaintEffect white{
        FourCornersLook{{Rgb{1, 1, 1}, Rgb{1, 1, 1}, Rgb{1, 1, 1}, Rgb{1, 1, 1}}}};
    // The two samples set below are the alphas of pixels 0 and 1, which pins both limits whatever
    // the random picture holds.
    PictureData p = test::random_picture(30, 20, 4);
    p.samples[3] = 2.0f;   // alpha above 1
    p.samples[7] = 1e-6f;  // at the floor
    const PictureData before = p;
    const PictureData out = applied(white, p);
    for (std::size_t i = 0; i < 30 * 20; ++i) {
        const float a = before.samples[4 * i + 3];
        // At or below the floor the pixel must come back unchanged, colour included. Pixel 1 sits
        // exactly on the floor and so tests that the limit itself belongs to this case.
        if (a <= 1e-6f) {
            for (int k = 0; k < 4; ++k)
                ASSERT_EQ(out.samples[4 * i + k], before.samples[4 * i + k]);
            continue;
        }
        // White times the coverage puts the alpha into all four channels. Pixel 0, with alpha 2,
        // must therefore read 1 in each.
        for (int k = 0; k < 4; ++k) ASSERT_EQ(out.samples[4 * i + k], std::min(a, 1.0f)) << i;
    }
    const PictureData clear = filled(8, 8, {0, 0, 0, 0});
    EXPECT_TRUE(test::same_bits(applied(white, clear), clear));
}

TEST(Paint, LooksAtTheirWorkedValues) {
    const PictureData opaque = filled(60, 40, {0, 0, 0, 1});
    // checkers of 10 units at scale 2: 20-pixel cells, a in the origin cell
    const EffectPlacement twice{{0, 0}, {30, 20}, {0, 0}, 2};
    const PictureData checkers =
        applied(PaintEffect{CheckersLook{10, Rgb{1, 1, 1}, Rgb{0, 0, 0}}}, opaque, twice);
    // A cell shows the first colour when its column and row indices add up to an even number:
    // pixel (45, 39) is in cell (2, 1), sum 3, hence the second colour, black.
    for (const auto& [x, y, a] : {std::tuple{0, 0, true},
                                  {19, 19, true},
                                  {20, 0, false},
                                  {0, 20, false},
                                  {20, 20, true},
                                  {45, 39, false}})
        EXPECT_EQ(pixel(checkers, x, y)[0], a ? 1.0f : 0.0f) << x << "," << y;
    // grey noise at contrast 0: 0.5 encoded everywhere
    const PictureData grey = applied(PaintEffect{NoiseLook{8, 0, 0, 3, 0.5f, 11}}, opaque);
    // Decoding 0.5 from sRGB gives about 0.2140, the linear value the samples store.
    for (std::size_t i = 0; i < 60 * 40; ++i) ASSERT_NEAR(grey.samples[4 * i], 0.2140f, 1e-4);
    // a linear ramp with start = end paints `from`, a radial one `to` away from the start
    const RampLook flat{{10, 10}, {10, 10}, Rgb{1, 0, 0}, Rgb{0, 0, 1}, false};
    const PictureData linear = applied(PaintEffect{flat}, opaque);
    EXPECT_EQ(pixel(linear, 30, 30)[0], 1.0f);
    RampLook round = flat;
    round.radial = true;
    const PictureData radial = applied(PaintEffect{round}, opaque);
    EXPECT_EQ(pixel(radial, 30, 30)[2], 1.0f);
    // a radial ramp reaches `to` at |end - start|
    const RampLook ring{{0.5f, 0.5f}, {20.5f, 0.5f}, Rgb{0, 0, 0}, Rgb{1, 1, 1}, true};
    // The start is the centre of pixel (0, 0). Pixel (0, 20) has its centre 20 away, the full
    // radius, and reaches `to`; pixel (10, 0) is 10 away, so it is mixed half and half in encoded
    // values and decoded afterwards.
    const PictureData rings = applied(PaintEffect{ring}, opaque);
    EXPECT_EQ(pixel(rings, 0, 20)[0], 1.0f);
    EXPECT_EQ(pixel(rings, 0, 0)[0], 0.0f);
    EXPECT_NEAR(pixel(rings, 10, 0)[0], srgb_decode(0.5f), 1e-6);
    // four corners: each corner pixel near its own colour, the middle the mean of the four
    const PaintEffect corners{
        FourCornersLook{{Rgb{1, 0, 0}, Rgb{0, 1, 0}, Rgb{0, 0, 1}, Rgb{1, 1, 1}}}};
    // The odd size gives the picture a true middle pixel, (50, 50). The corners' reds 1, 0, 0 and
    // 1 average to 0.5 there, again before decoding.
    const PictureData box = applied(corners, filled(101, 101, {0, 0, 0, 1}));
    EXPECT_NEAR(pixel(box, 0, 0)[0], 1.0f, 1e-3);
    EXPECT_NEAR(pixel(box, 100, 0)[1], 1.0f, 1e-3);
    EXPECT_NEAR(pixel(box, 0, 100)[2], 1.0f, 1e-3);
    EXPECT_NEAR(pixel(box, 50, 50)[0], srgb_decode(0.5f), 1e-5);
    // the noise keeps its golden samples
    const PictureData noise = applied(PaintEffect{NoiseLook{7, 1.5f, 0.1f, 4, 2.25f, 0xC0FFEE}},
                                      test::testsrc2_float(64, 48));
    EXPECT_EQ(samples_hash(noise),
              "505089eee4e7bd8aad109fb14a29d46162b956e1414a25cfa525774ed3f1747e");
}

TEST(Paint, CheckersFarFromTheOriginKeepTheirParity) {
    // the origin lies far away: cell indices near and at the 64-bit limits
    for (const double far : {1e12, 1e30, -1e30}) {
        // 1e30 is far beyond what a 64-bit integer holds, and converting such a double directly is
        // undefined in C++, so a cell index has to be limited first.
        const EffectPlacement placement{{far, far}, {4, 4}, {far, far}, 1};
        const PictureData p = applied(PaintEffect{CheckersLook{1, Rgb{1, 1, 1}, Rgb{0, 0, 0}}},
                                      filled(4, 4, {0, 0, 0, 1}), placement);
        for (std::size_t i = 0; i < 16; ++i) ASSERT_TRUE(std::isfinite(p.samples[4 * i])) << far;
    }
}

TEST(PaintRows, ArePicturePixelsOfTheLook) {
    const EffectPlacement placement{{10, 20}, {30, 40}, {5, 10}, 2};
    const auto rows =
        paint_rows(PaintEffect{NoiseLook{0.2f, 1, 0.5f, 3, 4, 0xFFFFFFFF}}, placement, 80, 100);
    ASSERT_EQ(rows.size(), 4u);
    // The scale, then the offset that takes a point to picture pixels: minus the picture origin
    // times the scale, -5 * 2 and -10 * 2.
    EXPECT_EQ(rows[0], (Row4{2, -10, -20, 0}));
    // The layer box in pixels: (10 - 5) * 2, (20 - 10) * 2, then the size 30 x 40 doubled.
    EXPECT_EQ(rows[1], (Row4{10, 20, 60, 80}));
    // The cell of 0.2 units would be only 0.4 pixels at scale 2.
    EXPECT_EQ(rows[2], (Row4{1, 1, 0.5f, 3}));  // cell held at 1 pixel
    // The seed travels as the bit pattern of a float. This one is a NaN, which is unequal even to
    // itself, so the bits are compared instead of the row.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(rows[3][1]), 0xFFFFFFFFu);
    const auto ramp = paint_rows(
        PaintEffect{RampLook{{5, 10}, {6, 12}, Rgb{1, 0, 0}, Rgb{0, 1, 0}, true}}, {}, 7, 9);
    ASSERT_EQ(ramp.size(), 5u);
    // The radial flag takes the fourth place of row 0, which was 0 for the noise above.
    EXPECT_EQ(ramp[0][3], 1.0f);
    // Without a layer rectangle the box is the whole 7 x 9 picture.
    EXPECT_EQ(ramp[1], (Row4{0, 0, 7, 9}));
    EXPECT_EQ(ramp[2], (Row4{5, 10, 6, 12}));
    EXPECT_EQ(paint_rows(PaintEffect{FourCornersLook{}}, {}, 1, 1).size(), 6u);
    EXPECT_EQ(paint_rows(PaintEffect{CheckersLook{}}, {}, 1, 1).size(), 5u);
}

TEST(LensFlare, LightCoverageBrightnessAndGhosts) {
    const PictureData clear = filled(90, 60, {0, 0, 0, 0});
    const LensFlareEffect red{{30, 20}, 1, Rgb{1, 0, 0}};
    const PictureData lit = applied(red, clear);
    // on a transparent picture red light gives (l, 0, 0, l), l the light held at 1
    bool half = false;
    for (std::size_t i = 0; i < 90 * 60; ++i) {
        // Equal red and alpha on every pixel shows that the light adds its own coverage where
        // there was none.
        ASSERT_EQ(lit.samples[4 * i], lit.samples[4 * i + 3]);
        ASSERT_EQ(lit.samples[4 * i + 1], 0.0f);
        // At least one pixel must be about half lit, which rules out a picture that is only black
        // or fully lit.
        half = half || std::abs(lit.samples[4 * i] - 0.5f) < 0.01f;
    }
    EXPECT_TRUE(half);
    // Brightness 0 leaves the bits alone, and brightness 5 gives the same picture as 3, so the
    // value is held at 3.
    EXPECT_TRUE(test::same_bits(applied(LensFlareEffect{{30, 20}, 0, Rgb{1, 1, 1}}, clear), clear));
    EXPECT_TRUE(test::same_bits(applied(LensFlareEffect{{30, 20}, 5, Rgb{1, 1, 1}}, clear),
                                applied(LensFlareEffect{{30, 20}, 3, Rgb{1, 1, 1}}, clear)));
    // a placement without a layer rectangle uses the whole picture as the layer box
    const EffectPlacement whole{{0, 0}, {90, 60}, {0, 0}, 1};
    EXPECT_TRUE(test::same_bits(applied(red, clear, whole), lit));
    // with the source at the middle every ghost sits on it: core 0.9, streak 0.5 and the four
    // ghost weights 0.58 at the source pixel
    const PictureData centred =
        applied(LensFlareEffect{{45.5f, 30.5f}, 1, Rgb{0.1f, 0, 0}}, clear, whole);
    // The source lies on the centre of pixel (45, 30), where the weights add up to 1.98. A red of
    // 0.1 keeps the result near 0.198, clear of the limit at 1 that would hide a wrong weight.
    EXPECT_NEAR(pixel(centred, 45, 30)[0], 0.1f * (0.9f + 0.5f + 0.58f), 1e-5);
    // no channel exceeds the new alpha
    const PictureData card =
        applied(LensFlareEffect{{20, 10}, 3, Rgb{1, 0.5f, 0.2f}}, test::random_picture(90, 60, 3));
    for (std::size_t i = 0; i < 90 * 60; ++i)
        for (int k = 0; k < 3; ++k) ASSERT_LE(card.samples[4 * i + k], card.samples[4 * i + 3]);
}

// Every particle in list order over every pixel, without buckets.
PictureData naive_particles(PictureData p, const std::vector<Particle>& particles) {
    for (std::uint64_t row = 0; row < p.height; ++row)
        for (std::uint64_t col = 0; col < p.width; ++col) {
            // Distances are measured from the pixel's centre, half a pixel in from its corner.
            const float x = col + 0.5f, y = row + 0.5f;
            float* px = p.samples.data() + 4 * (row * p.width + col);
            for (const Particle& q : particles) {
                // The coverage below is already 0 from radius + 0.5 on, so skipping beyond radius
                // + 1 leaves a margin. A NaN position makes these comparisons false and passes
                // through to the test of k.
                if (std::abs(y - q.y) > q.radius + 1) continue;
                if (std::abs(x - q.x) > q.radius + 1) continue;
                const float k = std::clamp(
                    q.radius - std::sqrt((y - q.y) * (y - q.y) + (x - q.x) * (x - q.x)) + 0.5f,
                    0.0f, 1.0f);
                // Written as a negation so that a NaN coverage, which std::clamp passes on, is
                // skipped too.
                if (!(k > 0)) continue;
                // Particle colours are premultiplied, so they are scaled by the coverage only,
                // while what lies beneath keeps the remaining share. This makes the list order
                // matter.
                const float keep = 1 - q.alpha * k;
                px[0] = q.red * k + px[0] * keep;
                px[1] = q.green * k + px[1] * keep;
                px[2] = q.blue * k + px[2] * keep;
                px[3] = q.alpha * k + px[3] * keep;
            }
        }
    return p;
}

TEST(Particles, DiscsCoverTheirPixelsInListOrder) {
    PictureData p = filled(11, 11, {0, 0, 0, 0});
    // At the disc's centre the coverage is 0.5 - 0 + 0.5 = 1; one pixel away it is 0.5 - 1 + 0.5 =
    // 0, so exactly one pixel is filled.
    draw_particles(p, std::vector<Particle>{{5.5f, 5.5f, 0.5f, 0, 1, 0, 0, 1}});
    EXPECT_EQ(pixel(p, 5, 5)[0], 1.0f);
    EXPECT_EQ(pixel(p, 5, 5)[3], 1.0f);
    for (const auto& [x, y] : {std::pair{4, 5}, {6, 5}, {5, 4}, {5, 6}})
        EXPECT_EQ(pixel(p, x, y)[3], 0.0f);
    PictureData two = filled(11, 11, {0, 0, 0, 0});
    // Both discs are opaque and in the same place, so the later green one must remove the red
    // completely.
    draw_particles(
        two, std::vector<Particle>{{5.5f, 5.5f, 3, 0, 1, 0, 0, 1}, {5.5f, 5.5f, 3, 0, 0, 1, 0, 1}});
    EXPECT_EQ(pixel(two, 5, 5)[1], 1.0f);
    EXPECT_EQ(pixel(two, 5, 5)[0], 0.0f);
}

TEST(Particles, RowBucketsChangeNothing) {
    std::mt19937 rng(21);
    // Centres from -30 to 130 with radii up to 25 put some discs across the edges of the 101 x 97
    // picture and others wholly outside.
    std::uniform_real_distribution<float> at(-30, 130), size(0.5f, 25), unit01(0, 1);
    std::vector<Particle> particles;
    for (int k = 0; k < 600; ++k) {
        const float a = unit01(rng);
        // The colours are multiplied by the alpha drawn just before, as the blending expects.
        particles.push_back(
            {at(rng), at(rng), size(rng), 0, unit01(rng) * a, unit01(rng) * a, unit01(rng) * a, a});
    }
    // The extremes that bucket arithmetic must survive: an infinite radius covers all pixels, a
    // NaN centre draws nothing, and centres at 1e30 lie far beyond any row or column number.
    particles.push_back({50, 50, INFINITY, 0, 0.1f, 0, 0, 0.1f});
    particles.push_back({NAN, 50, 3, 0, 1, 1, 1, 1});
    particles.push_back({50, 1e30f, 3, 0, 1, 1, 1, 1});
    particles.push_back({-1e30f, 20, 1e30f, 0, 0.2f, 0.2f, 0, 0.2f});
    const PictureData card = test::random_picture(101, 97, 6);
    PictureData ours = card;
    draw_particles(ours, particles);
    // Compares bits, not nearness, so draw_particles must blend in the same order and with the
    // same rounding as the plain loop.
    EXPECT_TRUE(test::same_bits(ours, naive_particles(card, particles)));
}

TEST(Particles, TheEffectKeepsItsGoldenSamples) {
    ParticlesEffect e;
    e.rate = 400;
    e.life = 3;
    e.producer = {64, 90};
    e.velocity = 40;
    e.spread = 70;
    e.gravity = 9;
    e.size = 3;
    e.color = {1, 0.5f, 0, 1};
    e.end_color = {0, 0, 1, 0.5f};
    e.seed = 17;
    e.time = 4.2;
    const PictureData p = applied(e, filled(128, 96, {0, 0, 0, 0}));
    // Makes sure something bright was drawn, so that the hash cannot stand for an empty picture.
    EXPECT_GT(*std::max_element(p.samples.begin(), p.samples.end()), 0.5f);
    EXPECT_EQ(samples_hash(p), "f6c6de196314c745e1425f886542fc859a460665b1cf212f33a3ae691131b302");
    // Before time zero there are no particles, and the picture stays as it was.
    e.time = -1;
    EXPECT_TRUE(
        test::same_bits(applied(e, filled(4, 4, {0, 0, 0, 0})), filled(4, 4, {0, 0, 0, 0})));
}

// The digits burnt into a transparent picture in white, read back from the centres of the seven
// bars of each digit cell.
std::string read_timecode(const PictureData& p, const TimecodeRows& rows) {
    // The first row holds the left and top of the text, the digit height and the width of one
    // digit cell.
    const float x0 = rows[0][0], y0 = rows[0][1], h = rows[0][2], cw = rows[0][3];
    const float th = std::max(h * 0.12f, 1.0f);
    static constexpr int masks[10] = {63, 6, 91, 79, 102, 109, 125, 7, 127, 111};
    std::string out;
    float cell_left = x0;
    for (int cell = 0; cell < 11; ++cell) {
        // Of the eleven cells in "HH:MM:SS:FF", numbers 2, 5 and 8 are colons. They take half a
        // cell's width and are written out without looking at the picture.
        if (cell % 3 == 2) {
            out += ':';
            cell_left += 0.5f * cw;
            continue;
        }
        // A digit fills the middle 76 % of its cell, with 12 % free on either side.
        const float left = cell_left + 0.12f * cw, right = left + 0.76f * cw;
        const float mid = y0 + h / 2, bottom = y0 + h;
        // The order fixes the bit of each bar: top, upper right, lower right, bottom, lower left,
        // upper left, middle.
        const float centres[7][2] = {{(left + right) / 2, y0 + th / 2},
                                     {right - th / 2, (y0 + mid) / 2},
                                     {right - th / 2, (mid + bottom) / 2},
                                     {(left + right) / 2, bottom - th / 2},
                                     {left + th / 2, (mid + bottom) / 2},
                                     {left + th / 2, (y0 + mid) / 2},
                                     {(left + right) / 2, mid}};
        int mask = 0;
        for (int s = 0; s < 7; ++s) {
            const float a = pixel(p, std::uint64_t(centres[s][0]), std::uint64_t(centres[s][1]))[3];
            // Ink has alpha 1 and the plate behind it only 0.6, so the threshold tells them apart.
            // Bars 1 and 2 alone give 2 + 4 = 6, found at index 1 and read as '1'.
            if (a > 0.99f) mask |= 1 << s;
        }
        const int* hit = std::find(std::begin(masks), std::end(masks), mask);
        // A pattern that is no digit becomes '?', so the comparison fails with the text on show.
        out += hit == std::end(masks) ? '?' : char('0' + (hit - masks));
        cell_left += cw;
    }
    return out;
}

TimecodeEffect burn_in(double time, float fps) {
    // The position is the middle of the 320 x 80 picture that burnt() draws on.
    return TimecodeEffect{40, {160, 40}, {1, 1, 1, 1}, fps, time};
}

std::string burnt(double time, float fps) {
    const TimecodeEffect e = burn_in(time, fps);
    return read_timecode(applied(e, filled(320, 80, {0, 0, 0, 0})), timecode_rows(e, unit));
}

TEST(Timecode, DigitsEqualLibavutilsTimecodeText) {
    std::mt19937_64 rng(30);
    std::uniform_real_distribution<double> time(0, 86400);
    for (const float fps : {24.0f, 25.0f, 29.97f, 30.0f, 50.0f, 60.0f}) {
        // Frames are counted at the nearest whole rate, so 29.97 runs as 30 without dropped
        // numbers.
        const int rate = int(std::lround(fps));
        AVTimecode tc;
        ASSERT_EQ(av_timecode_init(&tc, AVRational{rate, 1}, 0, 0, nullptr), 0);
        for (int i = 0; i < 1000 / 6 + 1; ++i) {
            const double t = time(rng);
            // The small addition lets a time a hair below a frame boundary count as that frame. A
            // day at 60 frames per second is 5184000 frames, well within an int.
            const auto frames = static_cast<int>(std::floor(rate * t + 0.000001));
            char text[AV_TIMECODE_STR_SIZE];
            av_timecode_make_string(&tc, text, frames);
            ASSERT_EQ(burnt(t, fps), text) << t << " s at " << fps;
        }
    }
}

TEST(Timecode, WorkedCases) {
    struct Case {
        double time;
        float fps;
        const char* shown;
    };
    // Among the rules pinned here: hours and frames show their last two digits (100 hours read 00,
    // frame 105 reads 05), negative and non-finite times read zero, and a rate of 0 counts as 1,
    // so 2.5 s is second 2, frame 0.
    const Case cases[] = {
        {3661.5, 25, "01:01:01:12"},
        {0.5, 29.97f, "00:00:00:15"},
        {360000, 25, "00:00:00:00"},
        {1 + 105.0 / 120, 120, "00:00:01:05"},
        {13.0 / 25 - 0.5e-6 / 25, 25, "00:00:00:13"},
        {-5, 25, "00:00:00:00"},
        {NAN, 25, "00:00:00:00"},
        {INFINITY, 25, "00:00:00:00"},
        {2.5, 0, "00:00:02:00"},
        {1.5, 1000, "00:00:01:20"},  // 240 fps: frame 120
        {1e300, 25, "17:14:24:15"},  // the count saturates at 2^64 - 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(burnt(c.time, c.fps), c.shown) << c.time << " at " << c.fps;
    const TimecodeRows rows = timecode_rows({2, {0, 0}, {}, 25, 3661.52}, unit);
    // The eight digits are split four to a row: 3661.52 s is 01:01:01, and 0.52 * 25 makes frame
    // 13.
    EXPECT_EQ(rows[2], (Row4{0, 1, 0, 1}));
    EXPECT_EQ(rows[3], (Row4{0, 1, 1, 3}));
    EXPECT_EQ(rows[0][2], 4.0f);  // digits below 4 pixels are drawn 4 high
}

TEST(Timecode, ThePlateDarkensAndTheInkCovers) {
    const TimecodeEffect e = burn_in(0, 25);
    const TimecodeRows rows = timecode_rows(e, unit);
    const PictureData card = test::random_picture(320, 80, 12);
    const PictureData p = applied(e, card);
    // a pixel in the padding above the plate: no ink, only the plate
    const std::uint64_t x = std::uint64_t(rows[0][0] + 2), y = std::uint64_t(rows[0][1] - 2);
    ASSERT_EQ(timecode_ink(rows, x + 0.5f, y + 0.5f), 0.0f);
    // The factor is 1 - 0.6f as a float computes it. Writing 0.4f would be a different number and
    // break the exact comparison.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(pixel(p, x, y)[k], pixel(card, x, y)[k] * 0.39999998f);
    // The plate is black with alpha 0.6, so it adds to the alpha but nothing to the colours.
    EXPECT_EQ(pixel(p, x, y)[3], 0.6f + pixel(card, x, y)[3] * 0.39999998f);
    // pixels outside the padded plate are untouched
    EXPECT_EQ(pixel(p, 2, 2)[0], pixel(card, 2, 2)[0]);
    EXPECT_EQ(pixel(p, 318, 78)[3], pixel(card, 318, 78)[3]);
    // fully inked: the colour itself
    const PictureData white = applied(e, filled(320, 80, {0, 0, 0, 0}));
    // At time 0 the first digit is 0, whose top bar is lit; this point lies on that bar, in the
    // middle of the cell and one pixel below the top.
    const float mid_x = rows[0][0] + 0.5f * rows[0][3], top_y = rows[0][1] + 1;
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(pixel(white, std::uint64_t(mid_x), std::uint64_t(top_y))[k], 1.0f);
}

}  // namespace
}  // namespace raster
