#include "shapes/gradient_stops.hpp"

#include <gtest/gtest.h>

namespace shapes {
namespace {

const Rgba red{1, 0, 0, 1}, blue{0, 0, 1, 1};

TEST(ExpandGradientStops, Cases) {
    struct Case {
        const char* name;
        std::vector<GradientStop> stops;
        float opacity;
        std::vector<RasterStop> expected;
    };
    const Case cases[] = {
        {"sorted", {{blue, 0.8f}, {red, 0.2f}}, 1, {{0.2f, red}, {0.8f, blue}}},
        {"equal offsets keep their order",
         {{blue, 0.5f}, {red, 0.5f}},
         1,
         {{0.5f, blue}, {0.5f, red}}},
        {"midpoint 0.25 adds the mean",
         {{red, 0, 0.25f}, {blue, 1}},
         1,
         {{0, red}, {0.25f, {0.5f, 0, 0.5f, 1}}, {1, blue}}},
        {"midpoint 0.5004 adds none", {{red, 0, 0.5004f}, {blue, 1}}, 1, {{0, red}, {1, blue}}},
        {"midpoint 0.01 sits at 0.05",
         {{red, 0, 0.01f}, {blue, 1}},
         1,
         {{0, red}, {0.05f, {0.5f, 0, 0.5f, 1}}, {1, blue}}},
        {"offsets clamped", {{red, -0.3f}, {blue, 1.7f}}, 1, {{0, red}, {1, blue}}},
        {"the last midpoint is not used", {{red, 0}, {blue, 1, 0.1f}}, 1, {{0, red}, {1, blue}}},
        {"no stops: black", {}, 0.5f, {{0, {0, 0, 0, 0.5f}}}},
        {"alpha times opacity, held to 1", {{{1, 1, 1, 0.8f}, 0}}, 1.5f, {{0, {1, 1, 1, 1}}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(expand_gradient_stops(c.stops, c.opacity), c.expected) << c.name;
}

}  // namespace
}  // namespace shapes
