#include "raster/adjust/adjust_effects.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "adjust/adjust_rows.hpp"
#include "base/testing/scratch_dir.hpp"
#include "color/lut_text.hpp"
#include "raster/adjust/tone_lut.hpp"
#include "raster/pixel_planes.hpp"
#include "raster/srgb.hpp"
#include "raster/testing/encoded_card.hpp"
#include "raster/testing/kernel_harness.hpp"
#include "srgb_spans.hpp"

namespace raster {
namespace {

// The card through ImageMagick (16-bit raw RGB in and out) with the given operators.
test::EncodedCard magick(const std::filesystem::path& in, const test::EncodedCard& card,
                         const std::string& operators) {
    const std::filesystem::path out = in.string() + ".magick";
    const std::string size = std::to_string(card.width) + "x" + std::to_string(card.height);
    const auto run = base::test::run_command(
        "convert -size " + size + " -depth 16 -endian LSB 'rgb:" + in.string() + "' " + operators +
        " -depth 16 -endian LSB 'rgb:" + out.string() + "' 2>&1");
    EXPECT_EQ(run.status, 0) << run.output;
    return test::read_rgb48(out, card.width, card.height);
}

// A card of 8-bit codes held in 16 bits (code x 257), for the 8-bit tools.
test::EncodedCard to_8bit(const test::EncodedCard& card) {
    test::EncodedCard out = card;
    for (std::uint16_t& c : out.codes) c = static_cast<std::uint16_t>((c + 128) / 257 * 257);
    return out;
}

TEST(ToneLut, LevelsTablesAndTheLinearReading) {
    const ToneTable identity = levels_table({});
    for (std::size_t i = 0; i < tone_entries; i += 97) EXPECT_EQ(identity[i], i / 4096.0f) << i;
    const ToneTable hard = levels_table({0.25f, 0.25f, 1, 0, 1});
    EXPECT_EQ(hard[1023], 0.0f);
    EXPECT_EQ(hard[1025], 1.0f);
    EXPECT_EQ(levels_table({0, 1, 0, 0, 1})[2048], std::pow(0.5f, 100.0f))
        << "gamma 0 acts as 0.01";
    EXPECT_EQ(levels_table({0, 1, 50, 0, 1})[2048], std::pow(0.5f, 0.1f)) << "gamma 50 acts as 10";
    EXPECT_EQ(levels_table({0, 1, 1.0000005f, 0, 1})[1000], 1000 / 4096.0f) << "no power near 1";
    EXPECT_EQ(levels_table({0, 1, 1, 1, 0})[0], 1.0f) << "inverted output range";
    EXPECT_EQ(ToneLut::get(identity, 2.0f), 1.0f);
    EXPECT_EQ(ToneLut::get(identity, NAN), 0.0f);
    EXPECT_EQ(ToneLut::get(hard, 0.5f), 1.0f);
    const ToneTable ramp = levels_table({0, 1, 1, 0, 0.5f});
    EXPECT_FLOAT_EQ(ToneLut::get(ramp, 0.1f), 0.05f);
    // an identity channel entry builds no table; another one does
    const ToneLut lut = ToneLut::build(LevelsTone{{}, {}, {0.1f, 0.9f, 1, 0, 1}});
    EXPECT_FALSE(lut.channel(0));
    EXPECT_TRUE(lut.channel(1));
    EXPECT_FALSE(lut.channel(2));
    EXPECT_EQ(ToneLut::build(LevelsTone{}).master(), identity);
}

TEST(ToneLut, CurvesAreNaturalSplinesClampedToTheUnitRange) {
    EXPECT_EQ(ToneLut::build(CurvesTone{}).master(), levels_table({}));
    const ToneTable constant = curve_table(std::vector<Point2f>{{0.3f, 0.7f}});
    EXPECT_EQ(constant[0], 0.7f);
    EXPECT_EQ(constant[4096], 0.7f);
    const ToneTable line = curve_table(std::vector<Point2f>{{0.25f, 0}, {0.75f, 1}});
    EXPECT_EQ(line[512], 0.0f);
    EXPECT_FLOAT_EQ(line[2048], 0.5f);
    EXPECT_EQ(line[3500], 1.0f);
    // the natural spline through (0, 0), (0.5, 0.8), (1, 1): M1 = -7.2 / (1 / 3) ... evaluated
    // against the closed form of three points
    const std::vector<Point2f> pts{{0, 0}, {0.5f, 0.8f}, {1, 1}};
    const ToneTable curve = curve_table(pts);
    const double m1 = ((1 - 0.8) / 0.5 - (0.8 - 0) / 0.5) / (1.0 / 3.0);
    for (const std::size_t i : {512u, 1024u, 3000u}) {
        const double x = i / 4096.0;
        const bool left = x < 0.5;
        const double x0 = left ? 0 : 0.5, x1 = left ? 0.5 : 1, y0 = left ? 0 : 0.8,
                     y1 = left ? 0.8 : 1;
        const double a = (x1 - x) / 0.5, b = (x - x0) / 0.5;
        const double want =
            a * y0 + b * y1 +
            ((left ? 0 : (a * a * a - a) * m1) + (left ? (b * b * b - b) * m1 : 0)) * 0.25 / 6;
        EXPECT_NEAR(curve[i], std::clamp(want, 0.0, 1.0), 1e-6) << i;
    }
    const ToneLut lut = ToneLut::build(CurvesTone{pts, {{0, 0}}, {{0, 1}, {1, 0}}});
    EXPECT_FALSE(lut.channel(0)) << "one point builds no channel table";
    ASSERT_TRUE(lut.channel(1));
    float px[3] = {0.25f, 0.25f, 0.25f};
    lut.apply_pixel(px);
    EXPECT_EQ(px[0], ToneLut::get(curve, 0.25f));
    EXPECT_EQ(px[1], ToneLut::get(curve, ToneLut::get(*lut.channel(1), 0.25f)));
}

TEST(LevelsEffect, MatchesImageMagicksLevelAndPlusLevel) {
    base::test::ScratchDir dir;
    const auto path = dir.path() / "card.rgb48";
    const test::EncodedCard card = test::testsrc2_card(path, 160, 120);
    const PictureData source = test::decoded_picture(card);
    for (const float gamma : {0.5f, 2.2f}) {
        PictureData p = source;
        as_cpu_effect(LayerEffect(LevelsEffect{0.1f, 0.9f, gamma, 0.05f, 0.95f})).apply(p, {});
        const test::EncodedCard want =
            magick(path, card, "-level 10%,90%," + std::to_string(gamma) + " +level 5%,95%");
        const std::vector<double> ours = test::encoded_values(p);
        for (std::size_t i = 0; i < ours.size(); ++i) {
            // next to the black point the table departs from the exact power by design
            if (gamma > 1 && card.codes[i] < 0.11 * 65535) continue;
            ASSERT_NEAR(ours[i], want.codes[i], 2)
                << "gamma " << gamma << " at " << i << " from " << card.codes[i];
        }
    }
}

TEST(LevelsEffect, AlphaZeroStaysZeroAndLightAboveOneReadsTheLastEntry) {
    PictureData p{{0.0f, 0.0f, 0.0f, 0.0f, 3.0f, 0.5f, 0.5f, 0.5f}, 2, 1, 4};
    as_cpu_effect(LayerEffect(LevelsEffect{0, 0.5f, 1, 0, 0.8f})).apply(p, {});
    for (int c = 0; c < 4; ++c) EXPECT_EQ(p.samples[c], 0.0f);
    EXPECT_NEAR(p.samples[4], srgb_decode(0.8f) * 0.5f, 1e-6);
    EXPECT_NEAR(p.samples[5], srgb_decode(0.8f) * 0.5f, 1e-6);
    EXPECT_EQ(p.samples[7], 0.5f);
}

// The tone tables of the effect tests and the benchmark, with channel tables and without.
std::vector<ToneLut> sample_tone_luts() {
    const Curve identity{{0, 0}, {1, 1}};
    return {ToneLut::build(LevelsTone{
                {0.1f, 0.9f, 2.2f, 0.05f, 0.95f}, {0, 1, 1, 0, 1}, {0.2f, 0.8f, 0.7f, 0, 1}}),
            ToneLut::build(LevelsTone{{0.1f, 0.9f, 0.5f, 0.05f, 0.95f}}),
            ToneLut::build(CurvesTone{
                {{0, 0}, {0.3f, 0.2f}, {0.7f, 0.9f}, {1, 1}}, {}, {}, {{0, 0.1f}, {1, 0.8f}}}),
            ToneLut::build(CurvesTone{{{0, 0}, {0.3f, 0.2f}, {0.7f, 0.9f}, {1, 1}},
                                      {{0, 0.1f}, {0.4f, 0.3f}, {1, 0.9f}},
                                      identity,
                                      identity})};
}

// The change of straight linear colour s in channel c made exactly: encoded, through the
// channel's tables, decoded.
float exact_change(const ToneLut& lut, std::size_t c, float s) {
    float rgb[3] = {s, s, s};
    srgb_encode_span_one_by_one(rgb);
    lut.apply_pixel(rgb);
    srgb_decode_span_one_by_one(rgb);
    return rgb[c];
}

// The awkward picture with every alpha 1, and colours of 0, -0, infinity and below 0 among them.
PictureData opaque_awkward_picture(std::uint64_t width, std::uint64_t height) {
    PictureData p = test::awkward_picture(width, height, 31);
    const float odd[] = {-0.0f, std::numeric_limits<float>::infinity(), -2.0f, 0.0f, 1e-30f};
    for (std::size_t k = 0; 4 * k < p.samples.size(); ++k) {
        if (k % 2 == 0) p.samples[4 * k + k % 3] = odd[k / 2 % std::size(odd)];
        p.samples[4 * k + 3] = 1.0f;
    }
    return p;
}

// The opaque awkward picture whose rows turn to the awkward picture's pixels partway: after 3,
// 11, 19 or 27 pixels, so in the first to the fourth group of eight.
PictureData opaque_then_awkward_picture(std::uint64_t width, std::uint64_t height) {
    PictureData p = opaque_awkward_picture(width, height);
    const PictureData mixed = test::awkward_picture(width, height, 31);
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = std::min<std::size_t>(8 * (y % 4) + 3, width); x < width; ++x)
            std::copy_n(mixed.samples.data() + 4 * (y * width + x), 4,
                        p.samples.data() + 4 * (y * width + x));
    return p;
}

// Rows read through the root tables sixteen, eight and one pixel at a time give the bits of the
// tables read pixel by pixel: c / A held at 0 from below (0 where A is not above 0), its square
// root through the channel's table, times A; opaque pixels too, which need no divide, and rows
// that start opaque and turn translucent.
TEST(ToneLut, RootTableRowsHaveTheBitsOfTheTablesPixelByPixel) {
    for (const ToneLut& lut : sample_tone_luts())
        for (const std::uint64_t width : {37u, 64u, 3u, 29u, 11u})
            for (const PictureData& source :
                 {test::awkward_picture(width, 6, 31), opaque_awkward_picture(width, 6),
                  opaque_then_awkward_picture(width, 6)}) {
                PictureData rows = source, expected = source;
                const ToneTable tables[3] = {lut.root_table(0), lut.root_table(1),
                                             lut.root_table(2)};
                const float* reads[3] = {tables[0].data(), tables[1].data(), tables[2].data()};
                for (std::size_t y = 0; y < rows.height; ++y)
                    read_root_tables(rows.samples.data() + 4 * width * y, width, reads);
                for (std::size_t i = 0; i < expected.samples.size(); i += 4) {
                    float* px = expected.samples.data() + i;
                    const float a = px[3];
                    for (int k = 0; k < 3; ++k) {
                        const float s = a > 0.0f ? std::max(px[k] / a, 0.0f) : 0.0f;
                        px[k] = ToneLut::get(tables[k], std::sqrt(s)) * a;
                    }
                }
                EXPECT_TRUE(test::same_bits(rows, expected)) << width;
            }
}

// The tables kept for an op read as tables made afresh, as ops come and go from the ones kept;
// an op that differs in one number gets its own.
TEST(ToneLut, KeptTablesReadAsTablesMadeAfresh) {
    const CurvesTone curves{{{0, 0}, {0.3f, 0.2f}, {0.7f, 0.9f}, {1, 1}},
                            {{0, 0.1f}, {0.4f, 0.3f}, {1, 0.9f}}};
    CurvesTone moved = curves;
    moved[1][1][1] = 0.31f;
    const auto levels = [](float gamma) { return LevelsTone{{0.1f, 0.9f, gamma, 0.05f, 0.95f}}; };
    const std::vector<ToneOp> ops = {curves,       levels(2.2f), curves,       moved,
                                     levels(0.5f), levels(1.5f), levels(3.0f), curves,
                                     moved,        levels(2.2f)};
    const PictureData source = test::awkward_picture(37, 5, 7);
    const auto fresh = [&](const ToneOp& op) {
        PictureData p = source;
        ToneLut::build(op).apply_premultiplied(p);
        return p;
    };
    ASSERT_FALSE(test::same_bits(fresh(curves), fresh(moved)));
    for (std::size_t i = 0; i < ops.size(); ++i) {
        PictureData kept = source;
        apply_tone_premultiplied(ops[i], kept);
        EXPECT_TRUE(test::same_bits(kept, fresh(ops[i]))) << "op " << i;
    }
}

// Every 1024th float from 0 to 1.25 (which hits every cell of the root tables many times) and
// where the straight colour leaves the unit range.
std::vector<float> straight_samples() {
    std::vector<float> values;
    for (std::uint32_t bits = 0; bits <= std::bit_cast<std::uint32_t>(1.25f); bits += 1024)
        values.push_back(std::bit_cast<float>(bits));
    for (const float v : {1.0f, 3.0f, 1e30f, std::numeric_limits<float>::infinity()})
        values.push_back(v);
    return values;
}

// How far a reading of channel c's change lies from the exact change over the values, in codes
// of 65535 of encoded colour: the worst, and how many values lie over half a code.
struct Distance {
    double worst = 0;
    std::size_t over_half = 0;
};
template <class Read>
Distance distance_from_exact(const ToneLut& lut, std::size_t c, const std::vector<float>& values,
                             Read&& read) {
    Distance d;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double apart = std::abs(static_cast<double>(srgb_encode(read(i))) -
                                      srgb_encode(exact_change(lut, c, values[i]))) *
                             65535;
        if (!(apart <= d.worst)) d.worst = apart;  // NaN too
        d.over_half += !(apart <= 0.5);
    }
    return d;
}

// Opaque grey pixels of the values, read by apply_premultiplied.
PictureData premultiplied_read(const ToneLut& lut, const std::vector<float>& values) {
    PictureData p{std::vector<float>(4 * values.size()), values.size(), 1, 4};
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::fill_n(p.samples.data() + 4 * i, 3, values[i]);
        p.samples[4 * i + 3] = 1.0f;
    }
    lut.apply_premultiplied(p);
    return p;
}

// The root tables and the rows read by apply_premultiplied (the cubics) against the exact
// change, in codes of 65535 of encoded colour: within half a code at all but 0.1 % of the
// values, and within 1.25 codes of 255 at all. The worst lie next to a black point where a power
// below 1 starts steeply: a root cell there spans a knot of the tone table, which itself departs
// from the power there by a share of its first cell's rise. The curves of the effect tests and the
// benchmark have cubics.
TEST(ToneLut, RootTablesStayNearTheExactChange) {
    const std::vector<float> values = straight_samples();
    std::size_t lut_index = 0;
    for (const ToneLut& lut : sample_tone_luts()) {
        const PictureData rows = premultiplied_read(lut, values);
        for (std::size_t c = 0; c < 3; ++c) {
            const ToneTable table = lut.root_table(c);
            if (lut_index >= 2) {  // the curves
                EXPECT_TRUE(lut.root_cubics(c, table)) << "table " << lut_index << " channel " << c;
            }
            const Distance tables = distance_from_exact(lut, c, values, [&](std::size_t i) {
                return ToneLut::get(table, std::sqrt(values[i]));
            });
            const Distance cubics = distance_from_exact(
                lut, c, values, [&](std::size_t i) { return rows.samples[4 * i + c]; });
            for (const Distance& d : {tables, cubics}) {
                EXPECT_LE(d.worst, 1.25 * 257) << "table " << lut_index << " channel " << c;
                EXPECT_LE(d.over_half, values.size() / 1000)
                    << "table " << lut_index << " channel " << c;
            }
        }
        ++lut_index;
    }
}

// Changes whose cubics miss their bound somewhere: a channel curve clamped to 0 and 1 mid-range,
// a master clamped so, steep curves, a levels step, kinks near black. Their rows lie no further
// from the exact change than the root tables do (give or take the cubics' bound), read each pixel
// the same wherever it sits in its row, and keep the tables' NaN and their results on awkward
// pixels.
TEST(ToneLut, RowsOfCubicsThatMissTheirBoundReadTheTables) {
    const Curve identity{{0, 0}, {1, 1}};
    const Curve clamped{{0.2f, -0.4f}, {0.5f, 0.5f}, {0.8f, 1.4f}};
    const Curve steep{{0, 0}, {0.45f, 0.05f}, {0.5f, 0.95f}, {1, 1}};
    const ToneLut luts[] = {
        ToneLut::build(CurvesTone{identity, clamped, {}, steep}),
        ToneLut::build(CurvesTone{clamped, {}, steep, {}}),
        ToneLut::build(CurvesTone{steep, {{0, 1}, {1, 0}}, {}, {}}),
        ToneLut::build(LevelsTone{{0.25f, 0.25f, 1, 0, 1}}),
        ToneLut::build(LevelsTone{{0.3f, 0.6f, 3.0f, 0.1f, 0.9f}, {}, {0.2f, 0.4f, 0.4f, 0, 1}}),
        ToneLut::build(CurvesTone{identity, {{0, -0.02f}, {0.04f, 0.02f}, {1, 1}}, {}, {}}),
        ToneLut::build(LevelsTone{{0.02f, 1, 1, 0, 1}}),
    };
    const std::vector<float> values = straight_samples();
    const PictureData awkward = test::awkward_picture(37, 3, 53);
    std::size_t lut_index = 0, without = 0, partly = 0;  // channels without cubics, with NaN ones
    for (const ToneLut& lut : luts) {
        const PictureData rows = premultiplied_read(lut, values);
        ToneTable tables[3];
        for (std::size_t c = 0; c < 3; ++c) {
            tables[c] = lut.root_table(c);
            const std::optional<RootCubics> cubics = lut.root_cubics(c, tables[c]);
            without += !cubics;
            partly +=
                cubics && std::ranges::any_of(cubics->c[0], [](float v) { return std::isnan(v); });
            const Distance from_tables = distance_from_exact(lut, c, values, [&](std::size_t i) {
                return ToneLut::get(tables[c], std::sqrt(values[i]));
            });
            const Distance from_rows = distance_from_exact(
                lut, c, values, [&](std::size_t i) { return rows.samples[4 * i + c]; });
            EXPECT_LE(from_rows.worst, from_tables.worst + 0.25)
                << "table " << lut_index << " channel " << c;
            EXPECT_LE(from_rows.over_half, from_tables.over_half + values.size() / 2000)
                << "table " << lut_index << " channel " << c;
        }
        const float* reads[3] = {tables[0].data(), tables[1].data(), tables[2].data()};
        PictureData want = awkward, whole = awkward;
        for (std::size_t y = 0; y < want.height; ++y)
            read_root_tables(want.samples.data() + 4 * 37 * y, 37, reads);
        lut.apply_premultiplied(whole);
        for (const std::uint64_t width : {3u, 1u}) {
            const auto first = [&](const PictureData& p) {
                return PictureData{
                    std::vector<float>(p.samples.begin(), p.samples.begin() + 4 * width), width, 1,
                    4};
            };
            PictureData cut = first(awkward);
            lut.apply_premultiplied(cut);
            EXPECT_TRUE(test::same_bits(cut, first(whole)))
                << "table " << lut_index << " width " << width;
        }
        for (std::size_t i = 0; i < want.samples.size(); ++i) {
            const float a = awkward.samples[i / 4 * 4 + 3];
            if (std::isnan(want.samples[i])) {
                EXPECT_TRUE(std::isnan(whole.samples[i])) << "table " << lut_index << " at " << i;
                continue;
            }
            EXPECT_NEAR(whole.samples[i], want.samples[i], 1e-3 * std::abs(a))
                << "table " << lut_index << " at " << i;
        }
        ++lut_index;
    }
    EXPECT_GE(without, 3u) << "some of these changes read only their tables";
    EXPECT_GE(partly, 3u) << "some of these changes read their tables in a few segments";
}

TEST(CurvesEffect, MatchesFfmpegCurves) {
    base::test::ScratchDir dir;
    const auto path = dir.path() / "card.rgb48";
    const test::EncodedCard card = test::testsrc2_card(path, 160, 120);
    PictureData p = test::decoded_picture(card);
    const CurvesEffect curves{{{0, 0}, {0.3f, 0.2f}, {0.7f, 0.9f}, {1, 1}},
                              Curve{{0, 0.1f}, {0.4f, 0.3f}, {1, 0.9f}},
                              std::nullopt,
                              std::nullopt};
    as_cpu_effect(LayerEffect(curves)).apply(p, {});
    const test::EncodedCard want = test::ffmpeg_filtered(
        path, card, "curves=master=0/0 0.3/0.2 0.7/0.9 1/1:red=0/0.1 0.4/0.3 1/0.9");
    EXPECT_TRUE(test::within_codes(p, want, 3));
}

TEST(CurvesEffect, EdgeCases) {
    const Curve identity{{0, 0}, {1, 1}};
    struct Case {
        const char* name;
        CurvesEffect effect;
        std::vector<float> in;
        std::vector<float> want;
        float tolerance;
    };
    // a halving curve on the code of straight 0.5 (about 0.735), not on the code of 0.25
    const float halved = srgb_decode(srgb_encode(0.5f) * 0.5f) * 0.5f;
    const Case cases[] = {
        {"opaque black inverted turns white",
         {{{0, 1}, {1, 0}}, {}, {}, {}},
         {0, 0, 0, 1},
         {1, 1, 1, 1},
         1e-6f},
        {"transparent pixels come out empty",
         {{{0, 1}, {1, 0}}, {}, {}, {}},
         {0.3f, 0.6f, 0.9f, 0, 0.5f, 0.5f, 0.5f, 0},
         {0, 0, 0, 0, 0, 0, 0, 0},
         0},
        {"a red curve alone leaves green and blue",
         {identity, Curve{{0, 1}, {1, 1}}, {}, {}},
         {0.2f, 0.4f, 0.6f, 1},
         {1, 0.4f, 0.6f, 1},
         2e-5f},
        {"half-transparent colour is curved at its straight code",
         {{{0, 0}, {1, 0.5f}}, {}, {}, {}},
         {0.25f, 0.25f, 0.25f, 0.5f},
         {halved, halved, halved, 0.5f},
         1e-6f},
    };
    for (const Case& c : cases) {
        PictureData p{c.in, c.in.size() / 4, 1, 4};
        as_cpu_effect(LayerEffect(c.effect)).apply(p, {});
        for (std::size_t i = 0; i < c.want.size(); ++i)
            EXPECT_NEAR(p.samples[i], c.want[i], c.tolerance) << c.name << " at " << i;
    }
    // the identity master changes nothing (within a code of 65535)
    const PictureData card = test::random_picture(64, 8, 17);
    PictureData p = card;
    as_cpu_effect(LayerEffect(CurvesEffect{identity, {}, {}, {}})).apply(p, {});
    const std::vector<double> ours = test::encoded_values(p), before = test::encoded_values(card);
    for (std::size_t i = 0; i < ours.size(); ++i) ASSERT_NEAR(ours[i], before[i], 1) << i;
    // an absent channel curve is the diagonal, bit for bit
    const PictureData awkward = test::awkward_picture(37, 5, 41);
    const Curve master{{0, 0.1f}, {0.6f, 0.5f}, {1, 0.9f}}, red{{0, 0.2f}, {1, 0.7f}};
    EXPECT_TRUE(
        test::same_bits(test::applied(CurvesEffect{master, red, {}, {}}, awkward),
                        test::applied(CurvesEffect{master, red, identity, identity}, awkward)));
}

TEST(ColorCorrect, ThePlanOfItsParameters) {
    const ColorCorrectPlan neutral = color_correct_plan({0, 0, 0, 0, 0, 0, 0, 1});
    EXPECT_EQ(neutral.gain, (Rgb{1, 1, 1}));
    EXPECT_EQ(neutral.contrast, 1.0f);
    EXPECT_FALSE(neutral.rotates_hue);
    EXPECT_FLOAT_EQ(color_correct_plan({0, 0, 0, 0, 100, 0, 0, 1}).contrast, 10.0f);
    EXPECT_EQ(color_correct_plan({0, 0, 0, 0, -100, 0, 0, 1}).contrast, 0.0f);
    EXPECT_EQ(color_correct_plan({1, 100, 100, 0, 0, 0, 0, 1}).gain, (Rgb{2.5f, 1.5f, 1.5f}));
    EXPECT_TRUE(color_correct_plan({0, 0, 0, 0, 0, 0, NAN, 1}).rotates_hue);
    const ColorCorrectPlan turn = color_correct_plan({0, 0, 0, 0, 0, 0, 360, 1});
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(turn.hue[r][c], r == c ? 1 : 0, 1e-5);
    // neutral parameters give the picture back; saturation -100 gives luma grey
    const PictureData card = test::random_picture(64, 8, 30);
    PictureData p = card;
    as_cpu_effect(LayerEffect(ColorCorrectEffect{0, 0, 0, 0, 0, 0, 0, 1})).apply(p, {});
    EXPECT_LT(test::max_difference(p.samples, card.samples), 2e-6);
    for (std::size_t i = 0; i < card.samples.size(); i += 4)
        if (card.samples[i + 3] <= 0) {
            EXPECT_EQ(p.samples[i], card.samples[i]);
        }
}

// Colour correction pixel by pixel with the exact curves and std::pow.
PictureData corrected_exactly(PictureData p, const ColorCorrectEffect& e) {
    const ColorCorrectPlan plan = color_correct_plan(e);
    for (std::size_t i = 0; i < p.samples.size(); i += 4) {
        float* px = p.samples.data() + i;
        const float a = px[3];
        if (!(a > 0.0f)) continue;
        double v[3];
        for (int c = 0; c < 3; ++c) {
            const double x = srgb_encode(std::max(px[c] / a * plan.gain[c], 0.0f));
            v[c] = std::pow(std::max((x - 0.5) * plan.contrast + 0.5 + plan.brightness, 0.0),
                            plan.inverse_gamma);
        }
        const double l = 0.0722 * v[2] + 0.7152 * v[1] + 0.2126 * v[0];
        for (double& x : v) x = (x - l) * plan.saturation + l;
        double out[3] = {v[0], v[1], v[2]};
        if (plan.rotates_hue)
            for (int r = 0; r < 3; ++r)
                out[r] = plan.hue[r][0] * v[0] + plan.hue[r][1] * v[1] + plan.hue[r][2] * v[2];
        for (int c = 0; c < 3; ++c)
            px[c] = srgb_decode(static_cast<float>(std::max(out[c], 0.0))) * a;
    }
    return p;
}

const ColorCorrectEffect corrections[] = {
    {0.3f, 10, 5, 4, 20, -10, 30, 1.2f},    // the power through polynomials
    {-0.5f, -20, 0, -8, -30, 40, 0, 0.4f},  // a steep power
    {1.5f, 0, 0, 0, 60, 0, 0, 1},           // no power, values far past 1
    {0, 0, 0, 0, 10, 0, 0, -2},             // a power of std::pow's
};

TEST(ColorCorrect, KeepsToTheExactCurvesAndPower) {
    const PictureData card = test::random_picture(67, 9, 41, 3.0f);
    for (const ColorCorrectEffect& e : corrections) {
        PictureData p = card;
        as_cpu_effect(LayerEffect(e)).apply(p, {});
        const PictureData want = corrected_exactly(card, e);
        for (std::size_t i = 0; i < p.samples.size(); ++i) {
            // std::pow's infinities give NaN through the saturation
            if (std::isnan(want.samples[i])) {
                ASSERT_TRUE(std::isnan(p.samples[i])) << "gamma " << e.gamma << " at " << i;
                continue;
            }
            ASSERT_NEAR(p.samples[i], want.samples[i], 1e-5f * std::max(1.0f, want.samples[i]))
                << "gamma " << e.gamma << " at " << i;
        }
    }
}

// The forms of each processor on the same rows, those this one runs: the same bits as one
// pixel at a time.
template <class Row>
void expect_forms_agree(const PictureData& card, Row row, const std::string& name) {
    const auto in_form = [&](RowForm form) {
        PictureData p = card;
        for (std::size_t y = 0; y < card.height; ++y)
            row(p.samples.data() + 4 * y * card.width, card.width, form);
        return p;
    };
    const PictureData one = in_form(RowForm::one);
    if (best_row_form() != RowForm::one) {
        EXPECT_TRUE(test::same_bits(in_form(RowForm::eight), one)) << name;
    }
    if (best_row_form() == RowForm::sixteen) {
        EXPECT_TRUE(test::same_bits(in_form(RowForm::sixteen), one)) << name;
    }
}

TEST(StraightRows, SixteenEightAndOnePixelAtATimeGiveTheSameBits) {
    const PictureData card = test::awkward_picture(45, 5, 43);
    for (const ColorCorrectEffect& e : corrections) {
        const ColorCorrectPlan plan = color_correct_plan(e);
        expect_forms_agree(
            card,
            [&](float* px, std::size_t n, RowForm form) { color_correct_row(plan, px, n, form); },
            "gamma " + std::to_string(e.gamma));
    }
    const ChromaKeyEffect keys[] = {{{0.1f, 0.9f, 0.2f}, 0.3f, 0.1f, 0.5f},
                                    {{0.8f, 0.1f, 0.1f}, 0.2f, 0.0f, 0.0f},
                                    {{0.2f, 0.1f, 0.9f}, 0.1f, 0.3f, 1.0f}};
    for (const ChromaKeyEffect& e : keys) {
        const ChromaKeyPlan plan = chroma_key_plan(e);
        expect_forms_agree(
            card,
            [&](float* px, std::size_t n, RowForm form) { chroma_key_row(plan, px, n, form); },
            "chroma key " + std::to_string(plan.dominant));
    }
}

TEST(ColorCorrect, MatchesSvgColourMatricesInRsvg) {
    base::test::ScratchDir dir;
    const auto raw = dir.path() / "card.rgb24";
    const auto png = dir.path() / "card.png";
    const auto make = base::test::run_command(
        "ffmpeg -v error -y -f lavfi -i testsrc2=size=96x64 -frames:v 1 -pix_fmt rgb24 '" +
        png.string() + "' 2>&1 && ffmpeg -v error -y -i '" + png.string() +
        "' -pix_fmt rgb24 -f rawvideo '" + raw.string() + "' 2>&1");
    ASSERT_EQ(make.status, 0) << make.output;
    std::ifstream in(raw, std::ios::binary);
    const std::vector<char> codes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(codes.size(), 96u * 64 * 3);
    struct Case {
        ColorCorrectEffect effect;
        std::string matrix;
    };
    const Case cases[] = {{{0, 0, 0, 0, 0, -50, 0, 1}, "type=\"saturate\" values=\"0.5\""},
                          {{0, 0, 0, 0, 0, 0, 60, 1}, "type=\"hueRotate\" values=\"60\""}};
    for (const Case& c : cases) {
        const auto svg = dir.path() / "look.svg";
        std::ofstream(svg) << "<svg xmlns='http://www.w3.org/2000/svg' "
                              "xmlns:xlink='http://www.w3.org/1999/xlink' width='96' height='64'>"
                              "<filter id='f' color-interpolation-filters='sRGB' x='0' y='0' "
                              "width='1' height='1'><feColorMatrix "
                           << c.matrix << "/></filter><image width='96' height='64' xlink:href='"
                           << png.string() << "' filter='url(#f)'/></svg>";
        const auto out_png = dir.path() / "out.png", out_raw = dir.path() / "out.rgb24";
        const auto run =
            base::test::run_command("rsvg-convert '" + svg.string() + "' -o '" + out_png.string() +
                                    "' 2>&1 && ffmpeg -v error -y -i '" + out_png.string() +
                                    "' -pix_fmt rgb24 -f rawvideo '" + out_raw.string() + "' 2>&1");
        ASSERT_EQ(run.status, 0) << run.output;
        std::ifstream got(out_raw, std::ios::binary);
        const std::vector<char> want((std::istreambuf_iterator<char>(got)), {});
        ASSERT_EQ(want.size(), codes.size());
        PictureData p{std::vector<float>(96 * 64 * 4), 96, 64, 4};
        for (std::size_t i = 0; i < 96 * 64; ++i) {
            for (int k = 0; k < 3; ++k)
                p.samples[4 * i + k] =
                    srgb_decode(static_cast<std::uint8_t>(codes[3 * i + k]) / 255.0f);
            p.samples[4 * i + 3] = 1.0f;
        }
        as_cpu_effect(LayerEffect(c.effect)).apply(p, {});
        for (std::size_t i = 0; i < 96 * 64 * 3; ++i) {
            const double ours = 255.0 * std::min(srgb_encode(p.samples[4 * (i / 3) + i % 3]), 1.0f);
            ASSERT_NEAR(ours, static_cast<std::uint8_t>(want[i]), 2) << c.matrix << " at " << i;
        }
    }
}

TEST(ToneMap, TwoColoursMatchImageMagicksLevelColours) {
    base::test::ScratchDir dir;
    const auto path = dir.path() / "card.rgb48";
    const test::EncodedCard card = to_8bit(test::testsrc2_card(path, 160, 120));
    test::write_rgb48(path, card);
    PictureData p = test::decoded_picture(card);
    const Rgb c0{0.2f, 0.0f, 0.4f}, c1{1.0f, 0.8f, 0.0f};
    as_cpu_effect(LayerEffect(ToneMapEffect{{c0, c1}, 1})).apply(p, {});
    const test::EncodedCard want =
        // the grey result is tagged sRGB again so that the raw writer keeps three channels
        magick(path, card,
               "-grayscale Rec709Luma -set colorspace sRGB +level-colors "
               "'rgb(20%,0%,40%)','rgb(100%,80%,0%)'");
    const std::vector<double> ours = test::encoded_values(p);
    for (std::size_t i = 0; i < ours.size(); ++i)
        ASSERT_NEAR(ours[i] / 257, want.codes[i] / 257.0, 1) << i;
}

}  // namespace
}  // namespace raster

namespace raster {
namespace {

TEST(AdjustEffects, TheSameOnAnyPool) {
    const PictureData card = test::random_picture(1920, 1080, 31, 1.5f);
    const LayerEffect effects[] = {
        LevelsEffect{0.1f, 0.9f, 2.2f, 0.05f, 0.95f},
        CurvesEffect{{{0, 0}, {0.3f, 0.2f}, {1, 1}}, Curve{{0, 0.1f}, {1, 0.9f}}, {}, {}},
        ColorCorrectEffect{0.3f, 10, 5, 4, 20, -10, 30, 1.2f}};
    for (const LayerEffect& effect : effects)
        EXPECT_TRUE(test::same_on_any_pool(as_cpu_effect(effect), card, {}))
            << layer_effect_kind_name(effect);
}

}  // namespace
}  // namespace raster
