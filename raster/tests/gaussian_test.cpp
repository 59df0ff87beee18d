#include "raster/blur/gaussian.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "neighbourhood_reference.hpp"
#include "raster/cpu_effect_dispatch.hpp"
#include "raster/testing/kernel_harness.hpp"

namespace raster {
namespace {

PictureData step_picture(std::uint64_t width, std::uint64_t height) {
    PictureData p{std::vector<float>(width * height * 4), width, height, 4};
    for (std::uint64_t y = 0; y < height; ++y)
        for (std::uint64_t x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c)
                p.samples[(y * width + x) * 4 + c] = x < width / 2 ? 1.0f : 0.0f;
    return p;
}

// The reference operation of the box passes that stand for sigma.
std::string boxes_of(float sigma) {
    std::string radii = "boxes";
    for (const std::int64_t r : gaussian_plan(sigma).box_radii) radii += " " + std::to_string(r);
    return radii;
}

TEST(GaussianPlan, ExactUpToEightThenThreeBoxes) {
    using Path = GaussianPlan::Path;
    EXPECT_EQ(gaussian_plan(0.29f).path, Path::none);
    EXPECT_EQ(gaussian_plan(NAN).path, Path::none);
    EXPECT_EQ(gaussian_plan(-1).path, Path::none);
    EXPECT_EQ(gaussian_plan(0.3f).path, Path::exact);
    EXPECT_EQ(gaussian_plan(0.3f).radius, 1);
    EXPECT_EQ(gaussian_plan(8).radius, 24);
    EXPECT_EQ(gaussian_plan(8.0001f).path, Path::boxes);
    EXPECT_EQ(gaussian_plan(10).box_radii, (std::array<std::int64_t, 3>{9, 9, 10}));
    const std::vector<float> w = gaussian_weights(1, 3);
    ASSERT_EQ(w.size(), 7u);
    EXPECT_EQ(w[0], w[6]);
    EXPECT_NEAR(w[3], 1.0 / (1 + 2 * std::exp(-0.5) + 2 * std::exp(-2.0) + 2 * std::exp(-4.5)),
                1e-7);
}

// A blur whose radius is multiplied by a placement scale without bound: the deviation is taken
// at most max_blur_sigma, so the boxes stay within max_box_radius.
TEST(GaussianPlan, HugeDeviationsPlanAsTheLargest) {
    const GaussianPlan largest = gaussian_plan(max_blur_sigma);
    ASSERT_EQ(largest.path, GaussianPlan::Path::boxes);
    for (const std::int64_t r : largest.box_radii) {
        EXPECT_LE(r, max_box_radius);
        EXPECT_GE(r, max_box_radius - 1);
    }
    for (const float sigma : {1e6f, 3.4e38f, INFINITY})
        EXPECT_EQ(gaussian_plan(sigma).box_radii, largest.box_radii) << sigma;

    const PictureData small = test::random_picture(12, 7, 21);
    PictureData direct = small, through = small;
    gaussian_blur(direct, max_blur_sigma);
    as_cpu_effect(LayerEffect(BlurEffect{1000})).apply(through, {{0, 0}, {0, 0}, {0, 0}, 1e300});
    EXPECT_TRUE(test::same_bits(direct, through));
}

TEST(GaussianBlur, EqualsTheSampledGaussianAndTheBoxMeansOfNumpy) {
    // 61 x 4 samples a row fit one column strip; 150 x 4 span three, the last one partial
    for (const PictureData& source :
         {test::random_picture(61, 43, 7, 2.0f), test::random_picture(150, 37, 8, 2.0f)}) {
        for (const float sigma : {0.3f, 1.0f, 2.5f, 8.0f}) {
            PictureData p = source;
            gaussian_blur(p, sigma);
            EXPECT_LT(test::max_difference(
                          p.samples, test::reference(source, "gaussian " + std::to_string(sigma))),
                      1e-5)
                << source.width << " sigma " << sigma;
        }
        for (const float sigma : {10.0f, 25.0f}) {
            PictureData p = source;
            gaussian_blur(p, sigma);
            EXPECT_LT(test::max_difference(p.samples, test::reference(source, boxes_of(sigma))),
                      1e-4)
                << source.width << " sigma " << sigma;
        }
    }
    // on one worker the rows are blurred in bands ahead of the walk down the columns
    const PictureData tall = test::random_picture(70, 300, 9, 2.0f);
    for (const float sigma : {10.0f, 25.0f}) {
        PictureData p = tall;
        test::on_threads(1, [&] { gaussian_blur(p, sigma); });
        EXPECT_LT(test::max_difference(p.samples, test::reference(tall, boxes_of(sigma))), 1e-4)
            << "one worker, sigma " << sigma;
    }
    // one pixel wide or high: the pass along that side reads the same pixel at every tap, also
    // when the box windows reach far past the other side
    for (const PictureData& thin : {test::random_picture(1, 9, 4), test::random_picture(9, 1, 5)}) {
        PictureData p = thin;
        gaussian_blur(p, 2);
        EXPECT_LT(test::max_difference(p.samples, test::reference(thin, "gaussian 2")), 1e-5);
        PictureData boxed = thin;
        gaussian_blur(boxed, 25);
        EXPECT_LT(test::max_difference(boxed.samples, test::reference(thin, boxes_of(25))), 1e-4);
    }
}

// The exact path as two plain passes (edges held), along the rows, then down the columns: each
// output sample the mirrored sources added pair by pair from the outermost, each pair weighted
// with one rounding, the centre last.
PictureData two_plain_passes(const PictureData& source, float sigma) {
    const std::vector<float> w = gaussian_weights(sigma, gaussian_plan(sigma).radius);
    const auto r = static_cast<std::int64_t>(w.size() / 2);
    const auto width = static_cast<std::int64_t>(source.width);
    const auto height = static_cast<std::int64_t>(source.height);
    const auto at = [&](const PictureData& p, std::int64_t x, std::int64_t y, std::size_t c) {
        x = std::clamp<std::int64_t>(x, 0, width - 1);
        y = std::clamp<std::int64_t>(y, 0, height - 1);
        return p.samples[static_cast<std::size_t>(y * width + x) * 4 + c];
    };
    PictureData along = source, down = source;
    for (const bool rows : {true, false}) {
        const PictureData& from = rows ? source : along;
        PictureData& to = rows ? along : down;
        for (std::int64_t y = 0; y < height; ++y)
            for (std::int64_t x = 0; x < width; ++x)
                for (std::size_t c = 0; c < 4; ++c) {
                    const auto tap = [&](std::int64_t k) {
                        return rows ? at(from, x + k, y, c) : at(from, x, y + k, c);
                    };
                    float a = (tap(-r) + tap(r)) * w[0];
                    for (std::int64_t k = r - 1; k > 0; --k)
                        a = std::fma(tap(-k) + tap(k), w[static_cast<std::size_t>(r - k)], a);
                    to.samples[static_cast<std::size_t>(y * width + x) * 4 + c] =
                        std::fma(tap(0), w[static_cast<std::size_t>(r)], a);
                }
    }
    return down;
}

// The sweep (bands, column strips, the ring, output rows made in groups, the wide loops and their
// tails) gives the bits of the two plain passes, whatever the height left for the last group and
// the width left for the last strip, and on any pool.
TEST(GaussianBlur, TheExactPathHasTheBitsOfTwoPlainPasses) {
    struct Case {
        std::uint64_t width, height;
        float sigma;
    };
    for (const Case& c :
         {Case{67, 41, 4.0f}, Case{13, 6, 1.0f}, Case{150, 23, 2.5f}, Case{5, 90, 8.0f},
          Case{33, 2, 0.7f}, Case{40, 203, 1.0f}, Case{301, 9, 0.3f}, Case{1930, 70, 4.0f},
          Case{2881, 7, 8.0f}}) {
        const PictureData source = test::random_picture(c.width, c.height, 17, 2.0f);
        const PictureData expected = two_plain_passes(source, c.sigma);
        PictureData p = source;
        gaussian_blur(p, c.sigma);
        EXPECT_TRUE(test::same_bits(p, expected)) << c.width << "x" << c.height << " " << c.sigma;
        EXPECT_TRUE(
            test::same_on_any_pool(as_cpu_effect(LayerEffect(BlurEffect{c.sigma})), source, {}))
            << c.width << "x" << c.height;
    }
}

// Every radius of the exact path (1 to 24; the lanes have loops unrolled for each) gives the bits
// of the two plain passes, on widths that leave every remainder of the windows made at once.
TEST(GaussianBlur, EveryRadiusOfTheExactPathHasTheBitsOfTwoPlainPasses) {
    for (std::int64_t r = 1; r <= 24; ++r) {
        const float sigma = std::max(0.3f, (static_cast<float>(r) - 0.5f) / 3.0f);
        ASSERT_EQ(gaussian_plan(sigma).radius, r) << sigma;
        const PictureData source =
            test::random_picture(40 + static_cast<std::uint64_t>(r), 31, 23, 2.0f);
        PictureData p = source;
        gaussian_blur(p, sigma);
        EXPECT_TRUE(test::same_bits(p, two_plain_passes(source, sigma))) << "radius " << r;
    }
}

// The box path as plain running means: each radius in turn along every row with box_blur_row,
// then each in turn down every column with box_blur_row on the column's pixels.
PictureData plain_running_means(const PictureData& source, std::span<const std::int64_t> radii) {
    PictureData p = source;
    const std::size_t w = p.width, h = p.height, c = p.channels;
    for (std::size_t y = 0; y < h; ++y)
        for (const std::int64_t r : radii)
            box_blur_row(std::span<float>(p.samples.data() + y * w * c, w * c), c, r);
    std::vector<float> column(h * c);
    for (std::size_t x = 0; x < w; ++x) {
        for (std::size_t y = 0; y < h; ++y)
            std::copy_n(p.samples.data() + (y * w + x) * c, c, column.data() + y * c);
        for (const std::int64_t r : radii) box_blur_row(column, c, r);
        for (std::size_t y = 0; y < h; ++y)
            std::copy_n(column.data() + y * c, c, p.samples.data() + (y * w + x) * c);
    }
    return p;
}

// The box path (rows taken eight and four at a time as pixel quads through all the passes, the
// rest one at a time; bands of rows ahead of the column strips on one worker, narrow strips of
// 64 samples and a wide one for the rest, strips on many) gives the bits of plain running means:
// widths around the four pixels gathered at once and the narrow strips, heights around the
// groups of rows and the bands, rows wider than one column strip, radii past the picture's
// sides and past the lanes' widest, one box pass and three.
TEST(GaussianBlur, TheBoxPathHasTheBitsOfPlainRunningMeans) {
    struct Case {
        std::uint64_t width, height;
        float sigma;  // 0: one box pass of `radius`
        std::int64_t radius;
    };
    for (const Case& c :
         {Case{1, 1, 10, 0}, Case{1, 9, 10, 0}, Case{9, 1, 25, 0}, Case{2, 3, 10, 0},
          Case{3, 4, 10, 0}, Case{4, 5, 10, 0}, Case{5, 8, 10, 0}, Case{7, 9, 10, 0},
          Case{38, 13, 10, 0}, Case{39, 7, 10, 0}, Case{40, 12, 10, 0}, Case{41, 16, 10, 0},
          Case{67, 63, 10, 0}, Case{66, 64, 10, 0}, Case{65, 65, 25, 0}, Case{130, 129, 10, 0},
          Case{481, 20, 10, 0}, Case{601, 70, 12, 0}, Case{23, 17, 40, 0}, Case{6, 5, 0, 50},
          Case{45, 19, 0, 1}, Case{100, 70, 0, 20}, Case{16, 140, 10, 0}, Case{17, 66, 0, 3},
          Case{70, 20, 0, 80}, Case{90, 75, 100, 0}}) {
        std::vector<std::int64_t> radii;
        if (c.sigma > 0) {
            for (const std::int64_t r : gaussian_plan(c.sigma).box_radii)
                if (r > 0) radii.push_back(r);
        } else {
            radii.push_back(c.radius);
        }
        const PictureData source = test::random_picture(c.width, c.height, 23, 2.0f);
        const PictureData expected = plain_running_means(source, radii);
        const auto blur = [&](PictureData& p) {
            if (c.sigma > 0)
                gaussian_blur(p, c.sigma);
            else
                box_blur(p, c.radius);
        };
        test::on_each_lane_width([&](const char* lanes) {
            PictureData one = source, many = source;
            test::on_threads(1, [&] { blur(one); });
            blur(many);
            EXPECT_TRUE(test::same_bits(one, expected)) << c.width << "x" << c.height << " "
                                                        << c.sigma << " " << c.radius
                                                        << ", one worker, " << lanes;
            EXPECT_TRUE(test::same_bits(many, expected))
                << c.width << "x" << c.height << " " << c.sigma << " " << c.radius << ", " << lanes;
        });
    }
}

TEST(GaussianBlur, TheBoxesStayCloseToTheGaussianOnAStep) {
    const PictureData source = step_picture(300, 40);
    for (const float sigma : {10.0f, 25.0f}) {
        PictureData p = source;
        gaussian_blur(p, sigma);
        EXPECT_LT(test::max_difference(
                      p.samples, test::reference(source, "gaussian " + std::to_string(sigma))),
                  0.01)
            << "sigma " << sigma;
    }
}

TEST(GaussianBlur, BelowThePlanLeavesThePictureAndCoverageBlursLikeOneChannel) {
    const PictureData source = test::random_picture(40, 31, 3);
    PictureData p = source;
    gaussian_blur(p, 0.29f);
    EXPECT_TRUE(test::same_bits(p, source));
    for (const float sigma : {0.3f, 3.0f, 12.0f}) {
        PictureData colour = source;
        PictureData coverage{std::vector<float>(40 * 31), 40, 31, 1};
        for (std::size_t i = 0; i < coverage.samples.size(); ++i)
            coverage.samples[i] = source.samples[4 * i + 3];
        gaussian_blur(colour, sigma);
        gaussian_blur(coverage, sigma);
        for (std::size_t i = 0; i < coverage.samples.size(); ++i)
            ASSERT_EQ(coverage.samples[i], colour.samples[4 * i + 3]) << sigma << " at " << i;
    }
}

TEST(BoxBlurRow, HeldEdgesAndAOnePixelRow) {
    std::vector<float> row{1, 2, 3, 4};
    box_blur_row(row, 1, 1);
    const float third = 1.0f / 3.0f;
    EXPECT_EQ(row[0], third * 4.0f);
    EXPECT_EQ(row[3], third * 11.0f);
    std::vector<float> one{0.25f, 0.5f};
    box_blur_row(one, 2, 7);
    EXPECT_FLOAT_EQ(one[0], 0.25f);
    EXPECT_FLOAT_EQ(one[1], 0.5f);
    std::vector<float> same{5, 6};
    box_blur_row(same, 1, 0);
    EXPECT_EQ(same, (std::vector<float>{5, 6}));
}

TEST(BoxBlurRow, HugeRadiiActAsTheLargest) {
    const PictureData source = test::random_picture(5, 3, 22);
    const std::span<const float> first_row(source.samples.data(), 5 * 4);
    std::vector<float> largest(first_row.begin(), first_row.end());
    box_blur_row(largest, 4, max_box_radius);
    for (const std::int64_t radius :
         {max_box_radius + 1, std::int64_t{1} << 40, std::numeric_limits<std::int64_t>::max()}) {
        std::vector<float> row(first_row.begin(), first_row.end());
        box_blur_row(row, 4, radius);
        EXPECT_EQ(row, largest) << radius;
    }

    PictureData direct = source, through = source;
    box_blur(direct, max_box_radius);
    as_cpu_effect(LayerEffect(BoxBlurEffect{1000})).apply(through, {{0, 0}, {0, 0}, {0, 0}, 1e300});
    EXPECT_TRUE(test::same_bits(direct, through));
}

TEST(BlurEffect, BlursByRadiusTimesScaleTheSameOnAnyPool) {
    const PictureData card = test::random_picture(1920, 1080, 11);
    for (const float radius : {2.0f, 5.0f}) {
        const LayerEffect blur = BlurEffect{radius};
        const EffectPlacement placement{{0, 0}, {0, 0}, {0, 0}, 2.0};
        EXPECT_TRUE(test::same_on_any_pool(as_cpu_effect(blur), card, placement)) << radius;
    }
    const PictureData small = test::random_picture(30, 20, 12);
    PictureData direct = small, through = small;
    gaussian_blur(direct, 3.0f);
    const LayerEffect blur = BlurEffect{1.5f};
    as_cpu_effect(blur).apply(through, {{0, 0}, {0, 0}, {0, 0}, 2.0});
    EXPECT_TRUE(test::same_bits(direct, through));
}

}  // namespace
}  // namespace raster
