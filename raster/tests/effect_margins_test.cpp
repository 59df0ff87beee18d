/*
 * Pins down how many pixels each effect may draw beyond its layer, and how those margins add up to
 * the padding of a chain. A table gives single effects with their placement scale, and the later
 * tests feed effects through chain_margin and run_chain. Sizes too large for the integer type end
 * at its maximum instead of wrapping, and NaN sizes or scales add nothing. The padding is then
 * capped by a limit that depends on the picture's sides.
 */
#include "raster/effect_margins.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "raster/cpu_effect_dispatch.hpp"
#include "raster/effect_chain.hpp"
#include "raster/testing/kernel_harness.hpp"

namespace raster {
namespace {

constexpr auto u64_max = std::numeric_limits<std::uint64_t>::max();

// Only scale and layer size matter to the margins tested here, so both origins stay at 0.
EffectPlacement at_scale(double scale, Point2d layer_size = {0, 0}) {
    return {{0, 0}, layer_size, {0, 0}, scale};
}

// Makes one effect for each index, holding the variant's alternative of that number with
// value-initialised parameters. An index past the last alternative does not compile.
template <std::size_t... I>
std::vector<LayerEffect> every_kind(std::index_sequence<I...>) {
    return {LayerEffect(std::in_place_index<I>)...};
}

TEST(EffectMargins, EveryKindAsTheTableGivesIt) {
    struct Case {
        LayerEffect effect;
        EffectPlacement placement;
        std::uint64_t margin;
    };
    const float nan = NAN;
    // Sizes are scaled before rounding. A blur of 10 at scale 0.5 has deviation 5 and reaches 3 *
    // 5 = 15. A directional blur of 10 at 0.3 reaches half of 3, rounded up to 2, plus 2 = 4. The
    // first shadow gives 4 * 0.5 + 1.5 * 2 * 0.5 = 3.5, rounded up to 4. Tiling 3 wide at scale 2
    // adds (3 - 1) / 2 * 200 = 200 on a side, and a count of 9 is held to 5. Box blur and choker
    // round to nearest, so 2.4 gives 2 and 2.5 gives 3.
    const Case cases[] = {
        {BlurEffect{10}, at_scale(0.5), 15},
        {BlurEffect{1e30f}, at_scale(1), u64_max},
        {BlurEffect{-1}, at_scale(1), 0},
        {BlurEffect{nan}, at_scale(1), 0},
        {BlurEffect{2}, at_scale(nan), 0},
        {DirectionalBlurEffect{0, 0.4f}, at_scale(1), 3},
        {DirectionalBlurEffect{0, 10}, at_scale(0.3), 4},
        {DirectionalBlurEffect{0, -50}, at_scale(1), 2},
        {DirectionalBlurEffect{0, 1e30f}, at_scale(1), u64_max},
        {DropShadowEffect{{}, 1, 0, 4, 2}, at_scale(0.5), 4},
        {DropShadowEffect{{}, 1, 0, 10, 8}, at_scale(1), 22},
        {DropShadowEffect{{}, 1, 0, -5, 8}, at_scale(1), 12},
        {DropShadowEffect{{}, 1, 0, 1e30f, 1e30f}, at_scale(1), u64_max},
        {GlowEffect{0, 12, 1, {}}, at_scale(0.5), 18},
        {GlowEffect{0, 0, 1, {}}, at_scale(0.5), 0},
        {BoxBlurEffect{2.5f}, at_scale(1), 3},
        {BoxBlurEffect{1.25f}, at_scale(2), 3},
        {BoxBlurEffect{2.4f}, at_scale(1), 2},
        {BoxBlurEffect{-3}, at_scale(1), 0},
        {MotionTileEffect{1, 1, false}, at_scale(2, {100, 50}), 0},
        {MotionTileEffect{3, 1, false}, at_scale(2, {100, 50}), 200},
        {MotionTileEffect{3, nan, false}, at_scale(2, {100, 50}), 200},
        {MotionTileEffect{9, 1, false}, at_scale(1, {100, 50}), 200},
        {MotionTileEffect{1, 5, true}, at_scale(1, {100, 50}), 100},
        {MotionTileEffect{1.5f, 1, false}, at_scale(0.1, {33, 50}), 1},
        {OutlineEffect{{}, 1.5f}, at_scale(2), 5},
        {OutlineEffect{{}, 0.1f}, at_scale(1), 3},
        {OutlineEffect{{}, -10}, at_scale(1), 0},
        {WaveWarpEffect{-7.5f, 1, 0, 0}, at_scale(1), 8},
        {TurbulenceEffect{-3, 1, 0, 0}, at_scale(0.5), 2},
        {ParticlesEffect{.size = -3}, at_scale(1), 0},
        {ParticlesEffect{.size = 4.2f}, at_scale(1), 5},
        {ChokerEffect{3}, at_scale(1), 0},
        {ChokerEffect{-10}, at_scale(2.5), 25},
        {ChokerEffect{-1000}, at_scale(1), 64},
        {ChokerEffect{-0.2f}, at_scale(1), 0},
        {ChokerEffect{-0.5f}, at_scale(1), 1},
        {ChokerEffect{nan}, at_scale(1), 0},
        {ChokerEffect{-1}, at_scale(nan), 0},
        {MedianEffect{50}, at_scale(100), 0},
        {OffsetEffect{{1e6f, 1e6f}}, at_scale(100), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(layer_effect_margin(c.effect, c.placement), c.margin)
            << layer_effect_kind_name(c.effect) << " at scale " << c.placement.scale;
        // The margin is reached a second way, through the effect's CPU form. The two must agree,
        // because chains are padded from this one.
        EXPECT_EQ(as_cpu_effect(c.effect).margin(c.placement), c.margin)
            << layer_effect_kind_name(c.effect);
    }
    // all-zero parameters: only the kinds with a constant term draw outside
    for (const LayerEffect& effect : every_kind(std::make_index_sequence<49>())) {
        const std::string_view kind = layer_effect_kind_name(effect);
        const std::uint64_t expected = kind == "directional-blur" || kind == "outline" ? 2 : 0;
        // The huge scale and layer size expose any term that is not truly zero, while the constant
        // 2 of the two exceptions must stay unscaled.
        EXPECT_EQ(as_cpu_effect(effect).margin(at_scale(1e9, {1e9, 1e9})), expected) << kind;
    }
}

TEST(EffectMargins, TheSumSaturatesAndThePaddingLimitBoundsIt) {
    const LayerEffect huge = BlurEffect{1e30f}, shadow = DropShadowEffect{{}, 1, 0, 4, 2};
    const CpuEffect effects[] = {as_cpu_effect(huge), as_cpu_effect(shadow)};
    // The shadow adds 4 + 1.5 * 2 = 7. A wrapping sum of the maximum and 7 would come out as 6.
    EXPECT_EQ(chain_margin(effects, at_scale(1)), u64_max) << "a wrapped sum pads too little";
    // The limit leaves room up to 4096 pixels a side: 4000 + 2 * 48 = 4096. At 4096 nothing is
    // left to add.
    EXPECT_EQ(std::min(chain_margin(effects, at_scale(1)), padding_limit(4000, 4000)), 48u);
    EXPECT_EQ(std::min(chain_margin(effects, at_scale(1)), padding_limit(4096, 4096)), 0u);
}

TEST(EffectMargins, ALayerIsPaddedByTheSumOfItsEffects) {
    const LayerEffect blur = BlurEffect{10}, shadow = DropShadowEffect{{}, 1, 0, 4, 2};
    const CpuEffect effects[] = {as_cpu_effect(blur), as_cpu_effect(shadow)};
    const PictureData content{std::vector<float>(1000 * 1000 * 4, 0.0f), 1000, 1000, 4};
    // At scale 0.5 the blur needs 15 and the shadow 4, together 19.
    const test::ChainRun run = test::run_chain(content, {100, 200}, 0.5, effects);
    EXPECT_EQ(run.padding, 19u);
    // Padding goes on both sides: 1000 + 2 * 19 = 1038.
    EXPECT_EQ(run.picture->width, 1038u);
    // The picture's origin is in layer units, so 19 pixels at scale 0.5 move it by 19 / 0.5 = 38.
    EXPECT_DOUBLE_EQ(run.placement.picture_origin[0], 100 - 38);
    EXPECT_DOUBLE_EQ(run.placement.picture_origin[1], 200 - 38);
    // Padding moves the picture's origin but not the layer's, and the layer keeps its unpadded
    // size of 1000 / 0.5 = 2000.
    EXPECT_DOUBLE_EQ(run.placement.layer_origin[0], 100);
    EXPECT_DOUBLE_EQ(run.placement.layer_size[0], 2000);
}

}  // namespace
}  // namespace raster
