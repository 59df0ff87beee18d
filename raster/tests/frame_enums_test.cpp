#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "raster/blend_mode.hpp"
#include "raster/frame_mask.hpp"
#include "raster/layer_text.hpp"
#include "raster/transition.hpp"

namespace raster {
namespace {

// Every byte either names a value, whose name is that of its number, or nothing; no byte from
// outside reaches a name table beyond its end.
TEST(FrameEnums, EveryByteMapsIntoTheEnumeration) {
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        const auto blend = blend_mode_from_byte(byte);
        EXPECT_EQ(blend.has_value(), b <= 27) << b;
        const auto matte = matte_mode_from_byte(byte);
        EXPECT_EQ(matte.has_value(), b <= 3) << b;
        const auto mask = mask_mode_from_byte(byte);
        EXPECT_EQ(mask.has_value(), b <= 4) << b;
        const auto direction = transition_direction_from_byte(byte);
        EXPECT_EQ(direction.has_value(), b <= 3) << b;
        EXPECT_EQ(std::to_underlying(text_align_from_byte(byte)), b <= 1 ? b : 2) << b;
    }
    EXPECT_EQ(blend_mode_name(*blend_mode_from_byte(0)), "pass-through");
    EXPECT_EQ(blend_mode_name(*blend_mode_from_byte(12)), "lighter-color");
    EXPECT_EQ(blend_mode_name(*blend_mode_from_byte(27)), "luminosity");
    EXPECT_EQ(matte_mode_name(*matte_mode_from_byte(3)), "luma-inverted");
    EXPECT_EQ(mask_mode_name(*mask_mode_from_byte(4)), "difference");
    EXPECT_EQ(transition_direction_name(*transition_direction_from_byte(2)), "up");
    EXPECT_EQ(text_align_name(text_align_from_byte(200)), "right");
}

// A value made by a cast reads as the fallback name rather than past the table.
TEST(FrameEnums, CastValuesReadAsTheFallback) {
    EXPECT_EQ(blend_mode_name(static_cast<BlendMode>(200)), "normal");
    EXPECT_EQ(matte_mode_name(static_cast<MatteMode>(9)), "alpha");
    EXPECT_EQ(mask_mode_name(static_cast<MaskMode>(5)), "none");
    EXPECT_EQ(transition_direction_name(static_cast<TransitionDirection>(4)), "left");
    EXPECT_EQ(text_align_name(static_cast<TextAlign>(7)), "right");
}

}  // namespace
}  // namespace raster
