/*
 * Evaluates animated effect parameters at a given time and checks the plain raster effects that
 * come out. One test runs a table of single numbers through wrapping, clamping, rounding and the
 * fallbacks for non-finite input; the others cover colours, tone curves, puppet pins and timing
 * variants. evaluate() serves where the result type is known at compile time, while the table
 * reads its field through a function pointer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "compositor/animated_effect.hpp"

namespace compositor {
namespace {

namespace a = animated;
const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

template <class Out>
Out evaluate(AnimatedEffectParams params, double t = 0) {
    const raster::LayerEffect e = evaluate_effect_params({std::move(params), true}, t);
    // Reports a wrong effect type before std::get throws on it and ends the test.
    EXPECT_TRUE(std::holds_alternative<Out>(e));
    return std::get<Out>(e);
}

TEST(EffectParams, WrapsClampsAndRounds) {
    struct Case {
        const char* name;
        AnimatedEffectParams params;
        double t;
        // A function pointer lets rows with different effect types share one table; the lambdas
        // capture nothing and so convert to it.
        float (*read)(const raster::LayerEffect&);
        float expected;
    };
    using raster::LayerEffect;
    const auto hue = [](const LayerEffect& e) { return std::get<raster::ColorizeEffect>(e).hue; };
    // Hues wrap by whole turns: -30 + 360 = 330 and 725 - 720 = 5. A wave's phase is its speed
    // times t without the whole cycles, so 0.5 * 3 = 1.5 gives 0.5 and -0.25 gives 0.75. An
    // infinite frame rate falls back to 30, whereas 1000 is clamped to 240.
    const std::vector<Case> cases = {
        {"hue -30", a::Colorize{-30.0, 1.0}, 0, hue, 330},
        {"hue 725", a::Colorize{725.0, 1.0}, 0, hue, 5},
        {"hue NaN", a::Colorize{nan, 1.0}, 0, hue, 0},
        {"mosaic NaN", a::Mosaic{nan}, 0,
         [](const LayerEffect& e) { return std::get<raster::MosaicEffect>(e).size; }, 1},
        {"sharpen radius 500", a::Sharpen{1.0, 500.0}, 0,
         [](const LayerEffect& e) { return std::get<raster::SharpenEffect>(e).radius; }, 100},
        {"outline width 500", a::Outline{{}, 500.0}, 0,
         [](const LayerEffect& e) { return std::get<raster::OutlineEffect>(e).width; }, 200},
        {"twirl angle 50000", a::Twirl{50000.0, 1.0, {}}, 0,
         [](const LayerEffect& e) { return std::get<raster::TwirlEffect>(e).angle; }, 36000},
        {"spread 400", a::Particles{.spread = 400.0}, 0,
         [](const LayerEffect& e) { return std::get<raster::ParticlesEffect>(e).spread; }, 360},
        {"spread -10", a::Particles{.spread = -10.0}, 0,
         [](const LayerEffect& e) { return std::get<raster::ParticlesEffect>(e).spread; }, 0},
        {"wave 0.5 at 3 s", a::WaveWarp{0.0, 1.0, 0.0, 0.5}, 3,
         [](const LayerEffect& e) { return std::get<raster::WaveWarpEffect>(e).phase; }, 0.5},
        {"wave -0.25 at 1 s", a::WaveWarp{0.0, 1.0, 0.0, -0.25}, 1,
         [](const LayerEffect& e) { return std::get<raster::WaveWarpEffect>(e).phase; }, 0.75},
        {"octaves 2.5", a::PaintNoise{.octaves = 2.5}, 0,
         [](const LayerEffect& e) {
             return float(
                 std::get<raster::NoiseLook>(std::get<raster::PaintEffect>(e).look).octaves);
         },
         3},
        {"octaves 2.49", a::PaintNoise{.octaves = 2.49}, 0,
         [](const LayerEffect& e) {
             return float(
                 std::get<raster::NoiseLook>(std::get<raster::PaintEffect>(e).look).octaves);
         },
         2},
        {"octaves 0", a::PaintNoise{.octaves = 0.0}, 0,
         [](const LayerEffect& e) {
             return float(
                 std::get<raster::NoiseLook>(std::get<raster::PaintEffect>(e).look).octaves);
         },
         1},
        {"fps infinite", a::Timecode{.fps = inf}, 0,
         [](const LayerEffect& e) { return std::get<raster::TimecodeEffect>(e).fps; }, 30},
        {"fps 0.5", a::Timecode{.fps = 0.5}, 0,
         [](const LayerEffect& e) { return std::get<raster::TimecodeEffect>(e).fps; }, 1},
        {"fps 1000", a::Timecode{.fps = 1000}, 0,
         [](const LayerEffect& e) { return std::get<raster::TimecodeEffect>(e).fps; }, 240},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.read(evaluate_effect_params({c.params, true}, c.t)), c.expected) << c.name;
}

TEST(EffectParams, Colours) {
    // White at half opacity. The shadow keeps the alpha and has its channels multiplied by it, the
    // flare is multiplied but has no alpha, and the chroma key takes the colour unmultiplied.
    const ColourValue half = std::array<double, 4>{1, 1, 1, 0.5};
    EXPECT_EQ(evaluate<raster::DropShadowEffect>(a::DropShadow{half}).color,
              (raster::Rgba{0.5, 0.5, 0.5, 0.5}));
    EXPECT_EQ(evaluate<raster::ChromaKeyEffect>(a::ChromaKey{half}).key, (raster::Rgb{1, 1, 1}));
    const auto glow = evaluate<raster::GlowEffect>(a::Glow{half, 0.5, 2.0, 1.0, false});
    EXPECT_FALSE(glow.color.has_value());
    const auto flare = evaluate<raster::LensFlareEffect>(a::LensFlare{half, {}, 1.0});
    EXPECT_EQ(flare.color, (raster::Rgb{0.5, 0.5, 0.5}));
}

TEST(EffectParams, CurvesPinsAndTiming) {
    a::Curves curves;
    // The second point repeats x = 0.5 and is dropped, and x = 1.2 is clamped to 1. The red curve,
    // which holds a NaN, comes out as the straight line from (0, 0) to (1, 1), while green was not
    // set and stays empty.
    curves.master = CurvePointsKind::Value{{0.5, 0.2}, {0.5, 0.9}, {1.2, 1}};
    curves.red = CurvePointsKind::Value{{0.3, nan}, {0.4, 0.4}};
    const auto c = evaluate<raster::CurvesEffect>(curves);
    EXPECT_EQ(c.master, (raster::Curve{{0.5f, 0.2f}, {1, 1}}));
    EXPECT_EQ(c.red, (raster::Curve{{0, 0}, {1, 1}}));
    EXPECT_FALSE(c.green.has_value());

    a::Puppet puppet;
    // Twenty pins go in and the first fifteen come out. Each pair also swaps its points: pin 14 is
    // given (14, 2) first and returns it second.
    for (int i = 0; i < 20; ++i) puppet.pins.push_back({std::array<double, 2>{1.0 * i, 2}, {3, 4}});
    const auto pins = evaluate<raster::PuppetEffect>(puppet).pins;
    ASSERT_EQ(pins.size(), 15u);
    EXPECT_EQ(pins[14], (raster::PuppetPinPair{raster::Point2f{3, 4}, raster::Point2f{14, 2}}));

    for (const AnimatedEffectParams& timing :
         {AnimatedEffectParams{a::TimingFaded{}}, AnimatedEffectParams{a::TimingOpaque{}},
          AnimatedEffectParams{a::TimingPlain{}}})
        evaluate<raster::TimingEffect>(timing);
}

}  // namespace
}  // namespace compositor
