// map_color on tables small enough to reason about by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "color/lut_text.hpp"
#include "cube_text.hpp"

namespace color {
namespace {

using test::cube_row;

CubeLut parsed(const std::string& text) {
    auto lut = parse_lut_text(text);
    EXPECT_TRUE(lut) << lut.error().text();
    return lut.value();
}

void expect_near(Rgb got, Rgb want, float tolerance, const std::string& what) {
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], tolerance) << what << " channel " << c;
}

// Eight distinct rows, red fastest.
const std::string numbered_cube2 = "LUT_3D_SIZE 2\n" + cube_row(0, 0, 0) + cube_row(0.1f, 0, 0) +
                                   cube_row(0, 0.2f, 0) + cube_row(0.3f, 0.3f, 0) +
                                   cube_row(0, 0, 0.4f) + cube_row(0.5f, 0, 0.5f) +
                                   cube_row(0, 0.6f, 0.6f) + cube_row(0.7f, 0.7f, 0.7f);

TEST(CubeLutMap, LatticePointsGiveTheirRows) {
    const CubeLut lut = parsed(numbered_cube2);
    EXPECT_EQ(lut.map_color({1, 0, 0}), (Rgb{0.1f, 0, 0}));
    EXPECT_EQ(lut.map_color({0, 1, 0}), (Rgb{0, 0.2f, 0}));
    EXPECT_EQ(lut.map_color({1, 1, 0}), (Rgb{0.3f, 0.3f, 0}));
    EXPECT_EQ(lut.map_color({0, 0, 1}), (Rgb{0, 0, 0.4f}));
    EXPECT_EQ(lut.map_color({1, 1, 1}), (Rgb{0.7f, 0.7f, 0.7f}));
}

TEST(CubeLutMap, InputsOutsideTheRangeClampAndNanCountsAsZero) {
    const CubeLut lut = parsed(numbered_cube2);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(lut.map_color({nan, nan, nan}), lut.map_color({0, 0, 0}));
    EXPECT_EQ(lut.map_color({nan, 1, nan}), lut.map_color({0, 1, 0}));
    EXPECT_EQ(lut.map_color({-5, 7, inf}), lut.map_color({0, 1, 1}));
    EXPECT_EQ(lut.map_color({-inf, -0.0f, 1.5f}), lut.map_color({0, 0, 1}));
}

// Tetrahedral interpolation reproduces an affine map exactly: a cube sampled from one gives
// the map back everywhere, in each of the six tetrahedra and on their shared faces.
TEST(CubeLutMap, AffineCubesAreReproduced) {
    const auto affine = [](Rgb c) {
        return Rgb{0.2f + 0.5f * c[0] - 0.3f * c[1] + 0.1f * c[2],
                   -0.1f + 0.2f * c[0] + 0.9f * c[1] - 0.4f * c[2],
                   0.05f - 0.6f * c[0] + 0.25f * c[1] + 1.1f * c[2]};
    };
    for (const int size : {2, 5, 17}) {
        std::string text = "LUT_3D_SIZE " + std::to_string(size) + "\n";
        const double top = size - 1;
        for (int b = 0; b < size; ++b)
            for (int g = 0; g < size; ++g)
                for (int r = 0; r < size; ++r) {
                    const Rgb v = affine({float(r / top), float(g / top), float(b / top)});
                    text += cube_row(v[0], v[1], v[2]);
                }
        const CubeLut lut = parsed(text);
        std::mt19937 random(size);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int i = 0; i < 20000; ++i) {
            Rgb c{unit(random), unit(random), unit(random)};
            if (i % 4 == 1) c[1] = c[0];
            if (i % 4 == 2) c[2] = c[1];
            if (i % 4 == 3) c[2] = c[0];
            expect_near(lut.map_color(c), affine(c), 2e-6f, "size " + std::to_string(size));
        }
    }
}

TEST(CubeLutMap, InputRangesScaleTheInput) {
    // cube-only with an input range of -0.5 ... 1.5: 0.5 lies at the middle of the lattice
    const std::string identity2 = test::identity_rows(2);
    const CubeLut wide = parsed("LUT_3D_SIZE 2\nLUT_3D_INPUT_RANGE -0.5 1.5\n" + identity2);
    expect_near(wide.map_color({0.5f, -0.5f, 1.5f}), {0.5f, 0.0f, 1.0f}, 1e-7f, "wide");
    expect_near(wide.map_color({0.0f, 1.0f, -3.0f}), {0.25f, 0.75f, 0.0f}, 1e-7f, "wide");
    EXPECT_EQ(wide.data->input_lo, (Rgb{-0.5f, -0.5f, -0.5f}));

    // without a shaper the cube input range wins over the domain, the domain over the shaper
    // input range
    const CubeLut chosen = parsed(
        "LUT_1D_INPUT_RANGE 0 4\nDOMAIN_MAX 2 2 2\n"
        "LUT_3D_INPUT_RANGE 0 8\nLUT_3D_SIZE 2\n" +
        identity2);
    EXPECT_EQ(chosen.data->input_hi, (Rgb{8, 8, 8}));
    const CubeLut domain = parsed(
        "LUT_1D_INPUT_RANGE 0 4\nDOMAIN_MIN 0 1 0\nDOMAIN_MAX 2 3 4\n"
        "LUT_3D_SIZE 2\n" +
        identity2);
    EXPECT_EQ(domain.data->input_lo, (Rgb{0, 1, 0}));
    EXPECT_EQ(domain.data->input_hi, (Rgb{2, 3, 4}));
    expect_near(domain.map_color({1, 2, 1}), {0.5f, 0.5f, 0.25f}, 1e-7f, "domain");
    const CubeLut shaper_range = parsed("LUT_1D_INPUT_RANGE 0 4\nLUT_3D_SIZE 2\n" + identity2);
    EXPECT_EQ(shaper_range.data->input_hi, (Rgb{4, 4, 4}));
}

TEST(CubeLutMap, TheShaperComesFirstAndIsNotClamped) {
    // a two-point shaper (0, 0, 0), (2, 2, 2) alone: 0.5 gives 1.0
    const CubeLut ramp = parsed("LUT_1D_SIZE 2\n0 0 0\n2 2 2\n");
    EXPECT_EQ(ramp.map_color({0.5f, 0.5f, 0.5f}), (Rgb{1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(ramp.map_color({1.0f, 0.25f, 9.0f}), (Rgb{2.0f, 0.5f, 2.0f}));

    // shaper and cube without input ranges: the domain scales the input, 0 ... 1 the cube
    const std::string shaper = "0 0 0\n1 1 1\n";
    const CubeLut domain = parsed("LUT_1D_SIZE 2\nLUT_3D_SIZE 2\nDOMAIN_MAX 4 4 4\n" + shaper +
                                  test::identity_rows(2));
    EXPECT_EQ(domain.data->input_hi, (Rgb{4, 4, 4}));
    EXPECT_EQ(domain.data->cube_hi, 1.0f);
    expect_near(domain.map_color({1, 2, 3}), {0.25f, 0.5f, 0.75f}, 1e-7f, "domain");

    // a cube input range of 0 ... 2 halves the shaper's outputs before the cube
    const CubeLut halved = parsed(
        "LUT_1D_SIZE 2\nLUT_3D_SIZE 2\nLUT_3D_INPUT_RANGE 0 2\n"
        "0 0 0\n2 2 2\n" +
        test::identity_rows(2));
    expect_near(halved.map_color({0.25f, 0.5f, 1.0f}), {0.25f, 0.5f, 1.0f}, 1e-7f, "halved");
    const CubeLut steep = parsed(
        "LUT_1D_SIZE 2\nLUT_3D_SIZE 2\nLUT_3D_INPUT_RANGE 0 2\n"
        "0 0 0\n4 4 4\n" +
        test::identity_rows(2));
    expect_near(steep.map_color({0.25f, 0.5f, 0.75f}), {0.5f, 1.0f, 1.0f}, 1e-7f, "clamped");

    // a shaper input range applies to all three channels
    const CubeLut ranged = parsed(
        "LUT_1D_SIZE 3\nLUT_1D_INPUT_RANGE -1 1\nDOMAIN_MAX 9 9 9\n"
        "0 0 0\n0.5 0.25 1\n1 1 1\n");
    expect_near(ranged.map_color({0, -1, 0.5f}), {0.5f, 0.0f, 1.0f}, 1e-7f, "shaper range");
}

}  // namespace
}  // namespace color
