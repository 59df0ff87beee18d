// Evaluated colours are linear light, premultiplied, decoded from sRGB in single precision.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "compositor/animated_effect.hpp"

namespace compositor {
namespace {

// Through a fill effect of opaque colours: every float from 0 to 1 at a stride of 5323 bit
// patterns, within 2 units in the last place of the curve evaluated in high precision.
TEST(ColourDecode, WithinTwoUlpOfTheStandardCurve) {
    std::vector<float> inputs;
    for (std::uint32_t bits = 0; bits <= std::bit_cast<std::uint32_t>(1.0f); bits += 5323)
        inputs.push_back(std::bit_cast<float>(bits));
    inputs.push_back(0.04045f);
    inputs.push_back(1.0f);
    std::string text;
    for (float f : inputs) {
        char line[16];
        std::snprintf(line, sizeof line, "%08x\n", std::bit_cast<std::uint32_t>(f));
        text += line;
    }
    base::test::ScratchDir dir;
    base::test::write_file(dir / "inputs.txt", text);
    const auto run = base::test::run_command(std::string(LUMORA_PYTHON) +
                                             " " LUMORA_TEST_DATA "/srgb_reference.py < " +
                                             (dir / "inputs.txt").string());
    ASSERT_EQ(run.status, 0);
    std::istringstream lines(run.output);
    int worst = 0;
    for (float f : inputs) {
        double expected = 0;
        ASSERT_TRUE(lines >> expected);
        const ColourValue colour = std::array<double, 4>{f, 0, 0, 1};
        const auto fill = std::get<raster::FillEffect>(
            evaluate_effect_params({animated::Fill{colour, 1.0}, true}, 0));
        const auto got = std::bit_cast<std::int32_t>(fill.color[0]);
        const auto want = std::bit_cast<std::int32_t>(static_cast<float>(expected));
        const int ulps = std::abs(got - want);
        worst = std::max(worst, ulps);
        ASSERT_LE(ulps, 2) << f << " gives " << fill.color[0] << " against " << expected;
    }
    EXPECT_LE(worst, 2);
}

}  // namespace
}  // namespace compositor
