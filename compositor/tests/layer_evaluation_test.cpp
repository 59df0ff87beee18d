/*
 * Checks how resolve turns a composition and a time into a frame description: which layers are
 * taken, when they are sampled, and what each sample carries. Many cases use a layer whose
 * position equals the time, so that the x translation of a sample's matrix reveals when it was
 * evaluated. Others follow references between layers, as mattes and parents, through cycles,
 * missing ids and long chains. Limits on settings are tested by comparing the result with that of
 * a setting at the limit.
 */
#include "compositor/layer_evaluation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "composition_fixtures.hpp"

namespace compositor {
namespace {

using namespace test;

// The times of a motion-blurred layer's samples: its position's x is the time.
std::vector<double> times_of(CompositionSettings s, double t = 1) {
    CompositionLayer layer = solid_layer(1);
    layer.motion_blur = true;
    layer.position = position_is_time();
    const auto frame = resolve(*shared(s, {layer}), t);
    EXPECT_TRUE(frame.has_value());
    std::vector<double> times;
    // Entry 4 of the matrix is the x translation, which equals the sample's time because the layer
    // has no parent and keeps the other transform settings of the fixture.
    for (const auto& sample : frame->layers.at(0).samples) times.push_back(sample.matrix[4]);
    return times;
}

TEST(LayerEvaluation, MotionBlurSamples) {
    CompositionSettings s = settings();
    s.motion_blur_samples = 2;
    s.shutter_phase = 0;
    const auto times = times_of(s);
    ASSERT_EQ(times.size(), 2u);
    // Samples sit at the middle of equal parts of the open shutter. Here it is open from 1 to
    // 1.02, so two parts of 0.01 s have their middles at 1.005 and 1.015.
    EXPECT_NEAR(times[0], 1.005, 1e-12);
    EXPECT_NEAR(times[1], 1.015, 1e-12);

    // The sample count is held within 2 and 64 while blur is active.
    for (auto [count, expected] : {std::pair{0u, 2u}, {1u, 2u}, {2u, 2u}, {200u, 64u}}) {
        s.motion_blur_samples = count;
        EXPECT_EQ(times_of(s).size(), expected) << count;
    }
    s.motion_blur_samples = 2;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Without a usable shutter angle or frame rate there is no interval to spread samples over, so
    // a single one is taken at exactly the frame's time, not at the middle of a shutter.
    for (auto change : std::vector<std::function<void(CompositionSettings&)>>{
             [](auto& x) { x.shutter_angle = 0; }, [](auto& x) { x.shutter_angle = -5; },
             [](auto& x) { x.frame_rate = 0; }, [nan](auto& x) { x.frame_rate = nan; },
             [](auto& x) { x.frame_rate = forever; }}) {
        CompositionSettings single = s;
        change(single);
        EXPECT_EQ(times_of(single), std::vector<double>{1});
    }
    // Angle and phase are limited separately, to 720 and -720 here. Both must be limited for the
    // sample times to match those of edge.
    CompositionSettings wide = s;
    wide.shutter_angle = 1000;
    wide.shutter_phase = -900;
    CompositionSettings edge = s;
    edge.shutter_angle = 720;
    edge.shutter_phase = -720;
    EXPECT_EQ(times_of(wide), times_of(edge));
    CompositionSettings unknown_phase = s;
    // A NaN phase counts as 0, the phase s already has.
    unknown_phase.shutter_phase = nan;
    EXPECT_EQ(times_of(unknown_phase), times_of(s));
}

TEST(LayerEvaluation, TakenLayersAndErrors) {
    CompositionLayer timed = solid_layer(1);
    timed.start = 1;
    timed.end = 2;
    const auto c = shared(settings(), {timed});
    // The range is half open: a layer is taken at its start but not at its end, so two layers that
    // meet at 2 s never overlap. A NaN time takes no layer.
    for (auto [t, taken] : {std::pair{0.999, false},
                            {1.0, true},
                            {1.9999, true},
                            {2.0, false},
                            {std::nan(""), false}})
        EXPECT_EQ(resolve(*c, t)->layers.size(), taken ? 1u : 0u) << t;
    CompositionLayer off = solid_layer(2);
    off.enabled = false;
    EXPECT_TRUE(resolve(*shared(settings(), {off}))->layers.empty());

    std::vector<CompositionLayer> five(5, solid_layer(1));
    // One nested composition of width 0 in the middle of the list fails the whole frame; the good
    // layers around it do not yield a partial one.
    five[2].source = CompositionNested{shared(settings(0, 1), {})};
    const auto failed = resolve(*shared(settings(), five));
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().text(), "the picture is too large (0 x 1 pixels)");
}

TEST(LayerEvaluation, Backgrounds) {
    CompositionSettings s = settings();
    // As with solids, the colour goes to linear light and is multiplied by alpha: 0.5 becomes
    // about 0.21404, times 0.5 gives 0.10702.
    s.background = std::array<double, 4>{1, 0.5, 0, 0.5};
    const auto bg = resolve(*shared(s, {}))->background;
    ASSERT_TRUE(bg.has_value());
    EXPECT_NEAR((*bg)[0], 0.5, 5e-6);
    EXPECT_NEAR((*bg)[1], 0.10702, 5e-6);
    EXPECT_EQ((*bg)[2], 0);
    EXPECT_EQ((*bg)[3], 0.5);
    // The NaN alpha counts as 0, and multiplying by it clears the other channels as well. The
    // result is a transparent background, which differs from having none, as the reset below
    // shows.
    s.background = std::array<double, 4>{2, -1, forever, std::nan("")};
    EXPECT_EQ(resolve(*shared(s, {}))->background, (raster::Rgba{0, 0, 0, 0}));
    s.background.reset();
    EXPECT_FALSE(resolve(*shared(s, {}))->background.has_value());
}

// Matte modes: bytes 0 to 3 give a matte, every other byte none.
TEST(LayerEvaluation, MatteModesAndSources) {
    const auto matte_of = [](std::uint8_t mode, std::uint64_t source_id) {
        CompositionLayer user = solid_layer(1);
        user.matte_mode = mode;
        user.matte_layer = source_id;
        CompositionLayer source = solid_layer(2);
        source.blend = raster::BlendMode::Screen;
        const auto frame = resolve(*shared(settings(), {user, source}));
        return frame->layers.at(0).matte;
    };
    for (int mode : {4, 7, 128, 254, 255}) EXPECT_FALSE(matte_of(mode, 2).has_value()) << mode;
    const auto luma = matte_of(2, 2);
    ASSERT_TRUE(luma.has_value());
    EXPECT_EQ((*luma)->mode, raster::MatteMode::Luma);
    EXPECT_EQ((*luma)->layer.samples.size(), 1u);
    // The matte keeps the blend mode of its source layer.
    EXPECT_EQ((*luma)->layer.blend, raster::BlendMode::Screen);
    // A reference that cannot be followed still gives a matte, only one without samples. Dropping
    // it instead would make the layer look as if it had no matte set.
    for (std::uint64_t id : {9ull, 1ull}) {  // missing, and the layer itself
        const auto empty = matte_of(3, id);
        ASSERT_TRUE(empty.has_value());
        EXPECT_TRUE((*empty)->layer.samples.empty());
        EXPECT_EQ((*empty)->layer.blend, raster::BlendMode::Normal);
        EXPECT_FALSE((*empty)->layer.matte.has_value());
    }
}

// Each layer names the next as its matte; a chain carries four mattes and the fourth's own
// matte is not evaluated. A matte source outside its range has no samples but its own matte.
TEST(LayerEvaluation, MatteChains) {
    std::vector<CompositionLayer> layers;
    for (std::uint64_t id = 1; id <= 7; ++id) {
        CompositionLayer l = solid_layer(id);
        l.matte_mode = 0;
        l.matte_layer = id + 1;
        layers.push_back(l);
    }
    // Index 1 holds id 2, the first matte in the chain. It has no samples at the resolved time,
    // yet the chain goes on through ids 3, 4 and 5; id 6 would be the fifth matte and is cut off.
    layers[1].start = 10;
    const auto frame = resolve(*shared(settings(), layers));
    const FrameLayer* layer = &frame->layers.at(0);
    int depth = 0;
    while (layer->matte) {
        layer = &(*layer->matte)->layer;
        ++depth;
        EXPECT_EQ(layer->samples.size(), depth == 1 ? 0u : 1u) << depth;
    }
    EXPECT_EQ(depth, 4);
}

TEST(LayerEvaluation, ParentsAndIds) {
    // A -> B -> A: A's matrix is multiplied by B's once.
    CompositionLayer a = solid_layer(1), b = solid_layer(2);
    // Each parent is applied once, so the cycle ends with (1, 0) + (5, 7) = (6, 7) for both
    // layers. Applying A a second time would give (7, 7) for A.
    a.parent = 2;
    b.parent = 1;
    b.position = PointKind::Value{5, 7};
    a.position = PointKind::Value{1, 0};
    const auto frame = resolve(*shared(settings(), {a}));  // parent 2 missing: own matrix
    EXPECT_EQ(frame->layers[0].samples[0].matrix, (Matrix{1, 0, 0, 1, 1, 0}));
    const auto both = resolve(*shared(settings(), {a, b}));
    EXPECT_EQ(both->layers[0].samples[0].matrix, (Matrix{1, 0, 0, 1, 6, 7}));
    EXPECT_EQ(both->layers[1].samples[0].matrix, (Matrix{1, 0, 0, 1, 6, 7}));

    // The first of two layers with one id is the parent.
    CompositionLayer first = solid_layer(5), second = solid_layer(5), child = solid_layer(6);
    first.position = PointKind::Value{100, 0};
    second.position = PointKind::Value{200, 0};
    child.parent = 5;
    const auto shared_id = resolve(*shared(settings(), {child, first, second}));
    EXPECT_EQ(shared_id->layers[0].samples[0].matrix[4], 100);

    CompositionLayer turned = solid_layer(1);
    turned.anchor = PointKind::Value{10, 0};
    turned.scale = PointKind::Value{2, 1};
    turned.rotation = 90.0;
    const Matrix m = layer_matrix(turned, 0);
    // The anchor is moved to the origin first, then the layer is scaled, then turned. The anchor
    // shift of -10 in x is doubled to -20 and turned onto y, which gives the last entry. Rotating
    // before scaling would give 1 and -2 in place of 2 and -1.
    const Matrix expected{0, 2, -1, 0, 0, -20};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(m[i], expected[i], 1e-12) << i;
}

TEST(LayerEvaluation, SampleParts) {
    CompositionLayer l = solid_layer(1);
    // Local time is 5 - 2 = 3, the time the particles effect must carry.
    l.offset = 2;
    l.opacity = 1.5;
    l.masks.resize(3);
    // A mask in mode None is left out of the sample, so two of the three remain.
    l.masks[1].mode = raster::MaskMode::None;
    l.effects = {
        {animated::Blur{1.0}, true}, {animated::Sepia{1.0}, false}, {animated::Invert{0.5}, true}};
    // The effects see local time: a particles effect carries it.
    l.effects.push_back({animated::Particles{}, true});
    const auto frame = resolve(*shared(settings(), {l}), 5);
    const LayerSample& s = frame->layers[0].samples[0];
    EXPECT_EQ(s.opacity, 1);
    EXPECT_EQ(s.masks.size(), 2u);
    // The disabled sepia effect is dropped and the others keep their order.
    ASSERT_EQ(s.effects.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<raster::BlurEffect>(s.effects[0]));
    EXPECT_TRUE(std::holds_alternative<raster::InvertEffect>(s.effects[1]));
    EXPECT_EQ(std::get<raster::ParticlesEffect>(s.effects[2]).time, 3);
}

}  // namespace
}  // namespace compositor
