/*
 * Tests the looks from the number that selects them to the finished lookup table. The formulas are
 * compared with worked values and fed random and special floats; the rendered text is compared
 * with output from awk; and the parsed tables are checked against direct evaluation and for
 * sharing between threads. The random tests use fixed seeds, so a failure repeats on the same
 * library.
 */
#include "color/color_look.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "base/blake3.hpp"
#include "base/testing/command_run.hpp"
#include "color/lut_text.hpp"

namespace color {
namespace {

// The loops over all looks use this list, so a new look must be added here to be covered by them.
constexpr ColorLook::Name all_looks[] = {
    ColorLook::None,  ColorLook::Warm, ColorLook::Cool,  ColorLook::Film,   ColorLook::Blockbuster,
    ColorLook::Faded, ColorLook::Noir, ColorLook::Vivid, ColorLook::Vintage};

TEST(ColorLook, NumbersRoundHalfAwayFromZeroAndClamp) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Halves go away from zero, so 2.5 gives 3 (Film) and not the even neighbour 2. Values beyond
    // either end, both infinities and NaN must all land on a valid look.
    const struct {
        double number;
        ColorLook look;
    } cases[] = {
        {0.0, ColorLook::None},           {0.4, ColorLook::None},    {0.5, ColorLook::Warm},
        {1.49, ColorLook::Warm},          {2.5, ColorLook::Film},    {3.0, ColorLook::Film},
        {4.4999, ColorLook::Blockbuster}, {7.5, ColorLook::Vintage}, {8.7, ColorLook::Vintage},
        {1e300, ColorLook::Vintage},      {inf, ColorLook::Vintage}, {-0.4, ColorLook::None},
        {-3.0, ColorLook::None},          {-inf, ColorLook::None},   {nan, ColorLook::None},
    };
    for (const auto& c : cases) EXPECT_EQ(ColorLook::from_number(c.number), c.look) << c.number;
    // Each number must survive the round trip, which ties the numbering to the order of the names.
    for (int n = 0; n < ColorLook::count; ++n) EXPECT_EQ(ColorLook::from_number(n).number(), n);
}

TEST(ColorLook, ThePartsValuesHold) {
    // Worked by hand from the formulas. Warm on mid grey has luminance 0.5, so red is (0.5 * 1.06
    // + 0.02 - 0.5) * 1.08 + 0.5 = 0.554. Noir on pure red has luminance 0.2126, so grey is
    // (0.2126 - 0.5) * 1.25 + 0.5 = 0.14075.
    const struct {
        ColorLook look;
        Rgb in;
        Rgb out;
    } cases[] = {
        {ColorLook::Warm, {0.5f, 0.5f, 0.5f}, {0.554f, 0.5054f, 0.446f}},
        {ColorLook::Cool, {0.5f, 0.5f, 0.5f}, {0.462f, 0.5f, 0.557f}},
        {ColorLook::Film, {0.5f, 0.5f, 0.5f}, {0.50754f, 0.50754f, 0.50754f}},
        {ColorLook::Faded, {0.5f, 0.5f, 0.5f}, {0.5075f, 0.5075f, 0.5075f}},
        {ColorLook::Vintage, {0.5f, 0.5f, 0.5f}, {0.5278f, 0.5026f, 0.4743f}},
        {ColorLook::Blockbuster, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}},
        {ColorLook::Noir, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}},
        {ColorLook::Vivid, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}},
        {ColorLook::Warm, {0, 0, 0}, {0.0216f, 0, 0}},
        {ColorLook::Blockbuster, {0, 0, 0}, {0, 0.033f, 0.077f}},
        {ColorLook::Vintage, {0, 0, 0}, {0.0652f, 0.0589f, 0.0715f}},
        {ColorLook::Warm, {1, 1, 1}, {1, 1, 0.892f}},
        {ColorLook::Cool, {1, 1, 1}, {0.924f, 1, 1}},
        {ColorLook::Noir, {1, 1, 1}, {1, 1, 1}},
        {ColorLook::Noir, {1, 0, 0}, {0.14075f, 0.14075f, 0.14075f}},
        {ColorLook::None, {0.1f, 0.7f, 0.3f}, {0.1f, 0.7f, 0.3f}},
    };
    for (const auto& c : cases) {
        const Rgb out = c.look.apply_to_color(c.in);
        // The tolerance covers the expected values, some of which are rounded to four decimals.
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_NEAR(out[ch], c.out[ch], 5e-4)
                << "look " << int(c.look.number()) << " channel " << ch;
    }
    // Noir makes every colour grey; Blockbuster only saturates a colour of luminance 0.5
    const Rgb grey = ColorLook(ColorLook::Noir).apply_to_color({0.9f, 0.2f, 0.4f});
    EXPECT_EQ(grey[0], grey[1]);
    EXPECT_EQ(grey[1], grey[2]);
    // The shifts cancel in the luminance: red adds 0.2126 * 0.2 * 0.7152 and green takes away
    // 0.7152 * 0.2 * 0.2126. The tint factor is then 0 up to rounding, which leaves just the
    // contrast of 1.1 around 0.5.
    const Rgb c{0.5f + 0.2f * 0.7152f, 0.5f - 0.2f * 0.2126f, 0.5f};  // luminance 0.5
    const Rgb saturated = ColorLook(ColorLook::Blockbuster).apply_to_color(c);
    for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(saturated[ch], (c[ch] - 0.5f) * 1.1f + 0.5f, 1e-5);
}

TEST(ColorLook, ResultsStayInTheUnitRange) {
    const float special[] = {std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             -1.0f,
                             2.0f,
                             -0.0f,
                             0.0f,
                             1.0f};
    std::mt19937 random(8);
    std::uniform_real_distribution<float> value(-0.5f, 1.5f);
    // 16 outcomes for 8 special values: about half of the channels are special, the rest random
    // and partly outside 0 to 1.
    std::uniform_int_distribution<int> pick(0, 15);
    for (const ColorLook look : all_looks) {
        for (int i = 0; i < 1000000; ++i) {
            Rgb in;
            for (float& v : in) {
                const int k = pick(random);
                v = k < 8 ? special[k] : value(random);
            }
            const Rgb out = look.apply_to_color(in);
            for (const float v : out) {
                // NaN fails both comparisons, so this refuses it as well. The sign test catches
                // negative zero, which compares equal to 0.
                ASSERT_TRUE(v >= 0.0f && v <= 1.0f && !std::signbit(v))
                    << "look " << int(look.number()) << " gives " << v << " for (" << in[0] << ", "
                    << in[1] << ", " << in[2] << ")";
            }
        }
    }
}

TEST(ColorLook, TheNoneTextEqualsAwksLattice) {
    // An independent rendering of the lattice, with blue outermost and red innermost. It needs a
    // shell command named awk on the machine that runs the test.
    const auto awk = base::test::run_command(
        "awk 'BEGIN{print \"LUT_3D_SIZE 17\"; for(b=0;b<17;b++) for(g=0;g<17;g++) "
        "for(r=0;r<17;r++) printf \"%.5f %.5f %.5f\\n\", r/16, g/16, b/16}'");
    ASSERT_EQ(awk.status, 0);
    const std::string text = look_lut_text(ColorLook::None);
    // 15 bytes of header and 17 * 17 * 17 = 4913 rows of 24 bytes: 15 + 117912 = 117927.
    EXPECT_EQ(text.size(), 117927u);
    EXPECT_TRUE(text == awk.output);
    EXPECT_TRUE(
        text.starts_with("LUT_3D_SIZE 17\n0.00000 0.00000 0.00000\n0.06250 0.00000 0.00000\n"));
    EXPECT_TRUE(text.ends_with("\n1.00000 1.00000 1.00000\n"));
    // every row of every look is 24 bytes
    for (const ColorLook look : all_looks) {
        // Skips the header line, which is 15 bytes with its newline, so that row ends fall at 23,
        // 47, 71 and so on.
        const std::string rows = look_lut_text(look).substr(15);
        ASSERT_EQ(rows.size(), 4913u * 24) << int(look.number());
        for (std::size_t i = 23; i < rows.size(); i += 24) ASSERT_EQ(rows[i], '\n');
    }
}

// Every look but Blockbuster is affine in the colour, and tetrahedral interpolation is exact
// for affine maps: the rendered table equals the swatch wherever no corner of the lattice cell
// around the colour is clamped.
TEST(ColorLook, TheTableAgreesWithTheSwatch) {
    std::mt19937 random(114);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (const ColorLook look : all_looks) {
        // Its tint changes at luminance 0.5, so interpolation across that bend is not exact.
        if (look == ColorLook::Blockbuster) continue;
        const std::optional<CubeLut> lut = look_lut(look);
        ASSERT_TRUE(lut);
        int compared = 0;
        for (int i = 0; i < 20000; ++i) {
            const Rgb c{unit(random), unit(random), unit(random)};
            bool clamped = false;
            for (int corner = 0; corner < 8 && !clamped; ++corner) {
                Rgb at;
                for (int ch = 0; ch < 3; ++ch) {
                    // Index of the lattice cell, 0 to 15. The min keeps a channel of exactly 1 in
                    // the last cell instead of one past it.
                    const float cell = std::min(std::floor(c[ch] * 16.0f), 15.0f);
                    // Bit ch of corner chooses the lower or upper lattice point on that channel,
                    // so 0 to 7 visits all eight corners.
                    at[ch] = (cell + float((corner >> ch) & 1)) * 0.0625f;
                }
                // A result of exactly 0 or 1 counts as clamped, since it can't be told from a
                // limited one. This also drops cells on the faces of the cube for None.
                for (const float v : look.apply_to_color(at)) clamped |= !(v > 0.0f && v < 1.0f);
            }
            if (clamped) continue;
            ++compared;
            const Rgb table = lut->map_color(c);
            const Rgb swatch = look.apply_to_color(c);
            // Table values are rounded to five decimals, an error of at most about 0.000005, and
            // interpolation does not enlarge it. The tolerance is twice that, leaving room for
            // float arithmetic.
            for (int ch = 0; ch < 3; ++ch)
                ASSERT_NEAR(table[ch], swatch[ch], 1e-5) << "look " << int(look.number());
        }
        // Guards against a pass in which nearly every sample was skipped.
        EXPECT_GT(compared, 1000) << "look " << int(look.number());
    }
}

TEST(ColorLook, OneSharedTablePerLook) {
    constexpr int threads = 16;
    std::vector<std::optional<CubeLut>> got(threads);
    {
        // The inner scope joins the threads before the results are read. Each thread writes its
        // own element of a vector that is already at full size, so the writes need no lock.
        std::vector<std::jthread> askers;
        for (int i = 0; i < threads; ++i)
            askers.emplace_back([&got, i] { got[i] = look_lut(ColorLook::Vintage); });
    }
    for (const auto& lut : got) {
        ASSERT_TRUE(lut);
        // Compares addresses, not contents: equal pointers show that the callers share one table
        // and that it was built once.
        EXPECT_EQ(lut->data.get(), got[0]->data.get());
        EXPECT_EQ(lut->text.get(), got[0]->text.get());
    }
    EXPECT_EQ(look_lut(ColorLook::Vintage)->data.get(), got[0]->data.get());
    // the table is the parse of the look's text
    const std::string text = look_lut_text(ColorLook::Vintage);
    EXPECT_EQ(*got[0]->text, text);
    EXPECT_EQ(got[0]->key, base::blake3(std::as_bytes(std::span(text.data(), text.size()))));
    EXPECT_EQ(got[0]->data->cube_size, 17u);
    // Different looks must have different keys, or a store that goes by key would mix them up.
    EXPECT_NE(look_lut(ColorLook::Warm)->key, got[0]->key);
}

}  // namespace
}  // namespace color
