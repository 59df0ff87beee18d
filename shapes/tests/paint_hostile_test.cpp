// Paints whose numbers are not numbers: what a damaged or hostile document may hold. These cases
// are meant for the address and undefined-behaviour sanitizer build, which also checks the
// conversions of colours to bytes.

#include <gtest/gtest.h>

#include <limits>

#include "render_test_support.hpp"

namespace shapes {
namespace {

using testing::render_one;
using testing::share;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

TEST(PaintHostile, FreeformComponentsThatAreNotNumbersPaintAsZero) {
    const struct {
        const char* name;
        std::vector<ColorPoint> points;
        std::array<std::uint8_t, 4> pixel;
    } cases[] = {
        {"red not a number", {{{3, 3}, {nan, 1, 0, 1}, 1}}, {0, 255, 0, 255}},
        {"alpha not a number", {{{3, 3}, {0, 1, 0, nan}, 1}}, {0, 0, 0, 0}},
        {"red weighed from both infinities",
         {{{3, 3}, {inf, 0, 1, 1}, 1}, {{12, 12}, {-inf, 0, 1, 1}, 1}},
         {0, 0, 255, 255}},
        {"position not a number", {{{nan, 3}, {1, 1, 1, 1}, 1}}, {0, 0, 0, 0}},
        {"spread not a number", {{{3, 3}, {0, 1, 0, 1}, nan}}, {0, 255, 0, 255}},
    };
    for (const auto& c : cases) {
        const auto r = render_one(
            share(ShapeNode::of(PathContent{testing::rect(0, 0, 16, 16),
                                            FillRule::NonZero,
                                            {FillLayer{FreeformGradientPaint{c.points}}}})));
        const std::uint8_t* px = r.at(8, 8);
        EXPECT_EQ((std::array<std::uint8_t, 4>{px[0], px[1], px[2], px[3]}), c.pixel) << c.name;
    }
}

}  // namespace
}  // namespace shapes
