#include "raster/stylize/area_effects.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "neighbourhood_reference.hpp"
#include "raster/testing/ffmpeg_float.hpp"
#include "raster/testing/kernel_harness.hpp"

namespace raster {
namespace {

const EffectPlacement& unit = test::unit_placement;
using test::applied;

const float* pixel(const PictureData& p, std::uint64_t x, std::uint64_t y) {
    return p.samples.data() + 4 * (y * p.width + x);
}

// A w x h layer of random pixels with `margin` transparent pixels around it, placed as the walk
// places a padded layer at scale 1.
struct Padded {
    PictureData picture;
    EffectPlacement placement;
};
Padded padded_layer(std::uint64_t w, std::uint64_t h, std::uint64_t margin, std::uint32_t seed) {
    const PictureData layer = test::random_picture(w, h, seed);
    Padded out{{std::vector<float>((w + 2 * margin) * (h + 2 * margin) * 4, 0.0f), w + 2 * margin,
                h + 2 * margin, 4},
               {{0, 0}, {double(w), double(h)}, {-double(margin), -double(margin)}, 1}};
    for (std::uint64_t y = 0; y < h; ++y)
        std::copy_n(layer.samples.data() + 4 * y * w, 4 * w,
                    out.picture.samples.data() + 4 * ((y + margin) * out.picture.width + margin));
    return out;
}

TEST(BlockOf, CellsClipToTheAxisAndSampleAtMostSixteen) {
    struct Case {
        std::int64_t v, o, c, len;
        CellSpan want;
    };
    constexpr auto big = std::numeric_limits<std::int64_t>::max();
    constexpr auto small = std::numeric_limits<std::int64_t>::min();
    const Case cases[] = {
        {0, 0, 8, 20, {0, 8, 8}},     {17, 0, 8, 20, {16, 20, 4}},  // a partial cell at the end
        {1, 3, 8, 20, {0, 3, 3}},  // the cells before a shifted origin
        {5, 0, 1, 20, {5, 6, 1}},  // cell sizes below 2 count as 1
        {5, 0, -4, 20, {5, 6, 1}},    {150, 0, 100, 300, {100, 200, 16}},
        {3, big, 7, 10, {0, 7, 7}},  // grid origins at the 64-bit limits
        {3, small, 7, 10, {0, 6, 6}}, {3, small, big, 10, {0, 10, 10}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(block_of(c.v, c.o, c.c, c.len), c.want) << c.v << " " << c.o << " " << c.c;
}

// The picture's samples as 16-bit codes in gbrap16le planes, through an ffmpeg filter, back as
// floats: ffmpeg's pixelize averages 16-bit values.
PictureData through_ffmpeg16(const PictureData& p, const std::string& filter) {
    base::test::ScratchDir dir;
    const auto in = dir.path() / "in.raw", out = dir.path() / "out.raw";
    const std::size_t n = p.width * p.height;
    std::vector<std::uint16_t> planes(4 * n);
    for (std::size_t i = 0; i < n; ++i)
        for (int c = 0; c < 4; ++c)
            planes[test::gbra_plane_of[c] * n + i] =
                static_cast<std::uint16_t>(std::lround(p.samples[4 * i + c] * 65535.0f));
    std::ofstream(in, std::ios::binary)
        .write(reinterpret_cast<const char*>(planes.data()), std::streamsize(planes.size() * 2));
    const auto run = base::test::run_command(
        "ffmpeg -v error -y -f rawvideo -pix_fmt gbrap16le -s " +
        test::size_text(p.width, p.height) + " -i '" + in.string() + "' -vf '" + filter +
        "' -frames:v 1 -f rawvideo '" + out.string() + "' 2>&1");
    EXPECT_EQ(run.status, 0) << run.output;
    std::ifstream back(out, std::ios::binary);
    back.read(reinterpret_cast<char*>(planes.data()), std::streamsize(planes.size() * 2));
    PictureData q{std::vector<float>(4 * n), p.width, p.height, 4};
    for (std::size_t i = 0; i < n; ++i)
        for (int c = 0; c < 4; ++c)
            q.samples[4 * i + c] = planes[test::gbra_plane_of[c] * n + i] / 65535.0f;
    return q;
}

TEST(Mosaic, EqualsFfmpegsPixelize) {
    // partial cells right and bottom; the card in 16-bit steps, which is what ffmpeg holds
    PictureData card = test::testsrc2_float(100, 60);
    for (float& v : card.samples) v = std::lround(std::clamp(v, 0.0f, 1.0f) * 65535.0f) / 65535.0f;
    const EffectPlacement layer{{0, 0}, {100, 60}, {0, 0}, 1};
    const PictureData ours = applied(MosaicEffect{8}, card, layer);
    const PictureData theirs = through_ffmpeg16(card, "pixelize=w=8:h=8:m=avg");
    EXPECT_LT(test::max_difference(ours.samples, theirs.samples), 1e-4);
}

TEST(Mosaic, LargeCellsAverageSixteenBySixteenSamples) {
    const PictureData p = test::random_picture(230, 210, 8);
    const PictureData ours = applied(MosaicEffect{100}, p);
    EXPECT_LT(test::max_difference(ours.samples, test::reference(p, "cells 100")), 1e-6);
    // and not every pixel of the cell
    double full = 0;
    for (std::uint64_t y = 0; y < 100; ++y)
        for (std::uint64_t x = 0; x < 100; ++x) full += pixel(p, x, y)[0];
    EXPECT_GT(std::abs(pixel(ours, 0, 0)[0] - full / 10000), 1e-4);
}

TEST(Mosaic, CellsFollowTheLayerCornerAndTinyCellsDoNothing) {
    const Padded layer = padded_layer(40, 30, 3, 2);
    const PictureData p = applied(MosaicEffect{8}, layer.picture, layer.placement);
    // the three columns left of the layer form partial cells of their own: column 2 and column 3
    // belong to different cells, columns 3 and 10 to the same one
    EXPECT_EQ(pixel(p, 3, 5)[0], pixel(p, 10, 5)[0]);
    EXPECT_EQ(pixel(p, 0, 5)[0], pixel(p, 2, 5)[0]);
    for (const float size : {1.49f, 0.0f, NAN})
        EXPECT_TRUE(test::same_bits(applied(MosaicEffect{size}, layer.picture), layer.picture))
            << size;
    EXPECT_FALSE(test::same_bits(applied(MosaicEffect{1.5f}, layer.picture), layer.picture));
}

TEST(BlurArea, PixelatesOnlyTheAreaOnItsOwnGrid) {
    const PictureData p = test::random_picture(60, 50, 3);
    // a 20 x 10 area centred on (25, 25) with cells of 4: x 15 .. 35, y 20 .. 30
    const PictureData out = applied(BlurAreaEffect{{25, 25}, {20, 10}, 4}, p);
    for (std::uint64_t y = 0; y < 50; ++y)
        for (std::uint64_t x = 0; x < 60; ++x) {
            const bool inside = x >= 15 && x < 35 && y >= 20 && y < 30;
            if (inside) continue;
            ASSERT_EQ(pixel(out, x, y)[0], pixel(p, x, y)[0]) << x << "," << y;
        }
    EXPECT_EQ(pixel(out, 15, 20)[0], pixel(out, 18, 23)[0]);
    EXPECT_NE(pixel(out, 18, 20)[0], pixel(out, 19, 20)[0]);
    for (const BlurAreaEffect e :
         {BlurAreaEffect{{25, 25}, {0, 10}, 4}, BlurAreaEffect{{25, 25}, {20, 10}, 0},
          BlurAreaEffect{{500, 25}, {20, 10}, 4}})
        EXPECT_TRUE(test::same_bits(applied(e, p), p));
    // an area past the edge changes only the inside, with cells ending at the edge
    const PictureData edge = applied(BlurAreaEffect{{58, 25}, {10, 10}, 4}, p);
    EXPECT_EQ(pixel(edge, 57, 20)[0], pixel(edge, 59, 23)[0]);
}

TEST(MotionTile, RepeatsAndMirrorsTheBox) {
    const Padded layer = padded_layer(10, 8, 12, 4);
    const auto box = [&](std::uint64_t x, std::uint64_t y) {
        return pixel(layer.picture, x + 12, y + 12);
    };
    // width 1, height 1: the box stays, the margin clears
    const PictureData one = applied(MotionTileEffect{1, 1, false}, layer.picture, layer.placement);
    EXPECT_TRUE(test::same_bits(one, layer.picture));
    const PictureData three = applied(MotionTileEffect{3, 1, true}, layer.picture, layer.placement);
    for (std::uint64_t y = 0; y < 8; ++y)
        for (std::uint64_t x = 0; x < 10; ++x) {
            ASSERT_EQ(pixel(three, x + 12, y + 12)[0], box(x, y)[0]);
            ASSERT_EQ(pixel(three, 12 + 10 + x, y + 12)[0], box(9 - x, y)[0]);  // right: mirrored
            ASSERT_EQ(pixel(three, 12 - 10 + x, y + 12)[0], box(9 - x, y)[0]);  // left
        }
    EXPECT_EQ(pixel(three, 12 + 4, 5)[3], 0.0f);  // above the box: beyond the tiled height
    const PictureData plain =
        applied(MotionTileEffect{3, 3, false}, layer.picture, layer.placement);
    EXPECT_EQ(pixel(plain, 12 + 10 + 3, 12 + 8 + 2)[1], box(3, 2)[1]);
    // without a layer rectangle the picture tiles onto itself
    EXPECT_TRUE(
        test::same_bits(applied(MotionTileEffect{3, 3, true}, layer.picture), layer.picture));
}

TEST(MotionTile, BoxesFarFromTheOriginWrapExactly) {
    // layer corners beyond the 32-bit range saturate; x - bx stays exact in 64 bits
    const PictureData p = test::random_picture(6, 4, 9);
    for (const double far : {3.0e12, -3.0e12}) {
        const EffectPlacement placement{{far, far}, {6, 4}, {0, 0}, 1};
        const PictureData gone = applied(MotionTileEffect{5, 5, true}, p, placement);
        for (const float v : gone.samples) ASSERT_EQ(v, 0.0f) << far;
    }
    // a box two billion pixels left of the picture: the tiles do not reach it
    const EffectPlacement left{{-2.0e9, 0}, {6, 4}, {0, 0}, 1};
    const PictureData none = applied(MotionTileEffect{5, 5, false}, p, left);
    for (const float v : none.samples) ASSERT_EQ(v, 0.0f);
}

TEST(Letterbox, BlackensRowsAboveAndBelowTheBands) {
    const PictureData p = test::random_picture(8, 1080, 5);
    const PictureData out = applied(LetterboxEffect{0.1f}, p);
    for (std::uint64_t y = 0; y < 1080; ++y) {
        const bool bar = y <= 107 || y >= 972;
        for (int c = 0; c < 4; ++c)
            ASSERT_EQ(pixel(out, 3, y)[c], bar ? (c == 3 ? 1.0f : 0.0f) : pixel(p, 3, y)[c]) << y;
    }
    EXPECT_TRUE(test::same_bits(applied(LetterboxEffect{0}, p), p));
    const PictureData all = applied(LetterboxEffect{0.7f}, p);
    for (std::uint64_t y = 0; y < 1080; ++y) ASSERT_EQ(pixel(all, 0, y)[3], 1.0f);
    // the margins around a padded layer are black across the whole width
    const Padded layer = padded_layer(10, 20, 4, 6);
    const PictureData boxed = applied(LetterboxEffect{0.25f}, layer.picture, layer.placement);
    EXPECT_EQ(pixel(boxed, 0, 8)[3], 1.0f);  // row 8 is above the upper edge (4 + 5)
    EXPECT_EQ(pixel(boxed, 0, 9)[3], 0.0f);  // row 9 is inside the band: untouched margin
}

TEST(FindEdges, EqualsTheNumpyGradient) {
    const PictureData p = test::random_picture(57, 41, 10);
    for (const float amount : {0.0f, 1.0f, 5.0f, 20.0f}) {
        const PictureData out = applied(FindEdgesEffect{amount}, p);
        EXPECT_LT(test::max_difference(
                      out.samples,
                      test::reference(p, "edges " + std::to_string(double(amount / 5.0f * 4.0f)))),
                  // the single-precision luma's rounding, amplified by k = amount x 0.8
                  1e-6 * std::max(1.0f, amount * 0.8f / 2))
            << amount;
    }
    EXPECT_TRUE(test::same_bits(applied(FindEdgesEffect{25}, p), applied(FindEdgesEffect{20}, p)));
    EXPECT_TRUE(test::same_bits(applied(FindEdgesEffect{-1}, p), applied(FindEdgesEffect{0}, p)));
}

TEST(FindEdges, AStepGivesTwoBlackColumns) {
    PictureData step{std::vector<float>(10 * 3 * 4), 10, 3, 4};
    for (std::uint64_t y = 0; y < 3; ++y)
        for (std::uint64_t x = 0; x < 10; ++x)
            for (int c = 0; c < 4; ++c)
                step.samples[4 * (y * 10 + x) + c] = (x >= 5 || c == 3) ? 1.0f : 0.0f;
    const PictureData out = applied(FindEdgesEffect{5}, step);
    for (std::uint64_t x = 0; x < 10; ++x)
        EXPECT_EQ(pixel(out, x, 1)[0], (x == 4 || x == 5) ? 0.0f : 1.0f) << x;
    // one pixel wide: no horizontal difference
    PictureData thin{{0, 0, 0, 1, 1, 1, 1, 1}, 1, 2, 4};
    const PictureData column = applied(FindEdgesEffect{1}, thin);
    EXPECT_FLOAT_EQ(column.samples[0], 0.2f);
}

}  // namespace
}  // namespace raster
