/*
 * Checks how a document clip at a given time turns into a compositor layer, and which clips give
 * no layer at all. Single clips go through layer_of, while nested sequences are also built as
 * whole frames and then walked from the outer composition inward. A BuildContext holds the project
 * and the counter that layer ids come from, so ids run on between builds that share one and start
 * again at 1 in a new one. Colour decoding is compared with values that a Python process works out
 * with numpy.
 */
#include "canvas/render/clip_layer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <set>
#include <sstream>

#include "base/testing/command_run.hpp"
#include "canvas/render/frame_layers.hpp"
#include "compositor/animation.hpp"
#include "document/effect_catalog.hpp"
#include "frame_fixtures.hpp"

namespace canvas::render {
namespace {

using test::seconds;

// The reference points into the layer, so the layer must outlive it. A layer with another kind of
// source makes std::get throw, which fails the test.
const compositor::CompositionPicture& picture_of(const compositor::CompositionLayer& layer) {
    return std::get<compositor::CompositionPicture>(layer.source);
}

// A colour clip's picture is one flat colour, so its first four floats, red, green, blue and
// alpha, stand for the whole picture.
std::array<float, 4> first_pixel(const compositor::CompositionLayer& layer) {
    const auto& samples = picture_of(layer).picture.data()->samples;
    return {samples[0], samples[1], samples[2], samples[3]};
}

// Builds the clip for a 64 x 36 sequence shown at 32 x 18, so a mix-up of sequence size and output
// size shows in the results. Depth 0 is a clip of the outermost sequence.
std::optional<compositor::CompositionLayer> layer_of(BuildContext& context,
                                                     const document::Clip& clip, base::Time t,
                                                     std::uint8_t depth = 0) {
    return build_clip_layer(context, 64, 36, clip, t, 32, 18, depth);
}

TEST(ClipBlend, EveryClipBlendHasItsMode) {
    using B = document::ClipBlend;
    using M = raster::BlendMode;
    // Add is the one blend whose mode has another name, LinearDodge.
    const std::pair<B, M> cases[] = {
        {B::Normal, M::Normal},       {B::Multiply, M::Multiply},
        {B::Screen, M::Screen},       {B::Overlay, M::Overlay},
        {B::Add, M::LinearDodge},     {B::Lighten, M::Lighten},
        {B::Darken, M::Darken},       {B::Difference, M::Difference},
        {B::SoftLight, M::SoftLight}, {B::HardLight, M::HardLight},
        {B::Color, M::Color},         {B::Luminosity, M::Luminosity},
    };
    BuildContext context = test::context_of(test::project_of({}));
    for (const auto& [blend, mode] : cases) {
        EXPECT_EQ(clip_blend_mode(blend), mode);
        document::Clip clip = test::colour_clip(1, {1, 1, 1, 1}, seconds(0), seconds(1));
        clip.blend = blend;
        // The mode is checked on a built layer too, since a right table is no use if the builder
        // does not apply it.
        EXPECT_EQ(layer_of(context, clip, seconds(0))->blend, mode);
    }
}

TEST(MediaDecodeWidth, HeldTo16Through8192) {
    struct Case {
        std::uint32_t width;
        double scale;
        std::uint32_t expected;
    };
    // The product of width and scale is rounded up before it is held to the range: 1921 x 0.25 =
    // 480.25 gives 481, and 100 x 0.161 = 16.1 gives 17. An infinite or NaN scale gives the lower
    // bound 16, whereas a huge finite one such as 1e300 gives the upper bound 8192.
    const Case cases[] = {
        {10, 1, 16},          {10000, 1, 8192},    {1920, 0.25, 480}, {1921, 0.25, 481},
        {0, 1, 16},           {1920, 0, 16},       {1920, -1, 16},    {1920, NAN, 16},
        {1920, INFINITY, 16}, {1920, 1e300, 8192}, {100, 0.161, 17},
    };
    for (const Case& c : cases)
        EXPECT_EQ(media_decode_width(c.width, c.scale), c.expected) << c.width << " at " << c.scale;
}

TEST(MediaClips, AudioAndMissingItemsGiveNoLayer) {
    document::MediaItem sound;
    sound.id = 7;
    sound.kind = document::MediaKind::Audio;
    document::MediaItem video;
    video.id = 8;
    video.kind = document::MediaKind::Video;
    video.width = 64;
    video.height = 36;
    BuildContext context = test::context_of(test::project_of({}, {sound, video}));
    // Item 7 is audio, item 8 is a video with nothing set but its id, kind and size, and 9 is not
    // in the project.
    for (const std::uint64_t media : {7u, 8u, 9u}) {
        const auto clip =
            document::Clip::create(1, document::MediaSource{media}, seconds(0), seconds(1));
        EXPECT_FALSE(layer_of(context, clip, seconds(0))) << media;
    }
    // A clip that gives no layer must not use up an id either.
    EXPECT_EQ(context.layer_counter, 0u);
}

TEST(ClipSourceSeconds, ForwardReverseAndHeldTimes) {
    struct Case {
        double ratio;
        bool reverse;
        base::Time t;
        double expected;
    };
    // start 10 s, in point 1 s, duration 3 s
    const Case cases[] = {
        {1, false, seconds(10), 1}, {1, false, seconds(11), 2}, {2, false, seconds(11), 3},
        {2, true, seconds(10), 7},  {2, true, seconds(11), 5},  {0.5, true, seconds(10), 2.5},
        {1, false, seconds(9), 0},  {2, true, seconds(9), 9},
    };
    // Forward time is in point + (t - start) x ratio: at 11 s with ratio 2 that is 1 + 1 x 2 = 3.
    // Reversed, the time left counts instead: 1 + (3 - 1) x 2 = 5. The same line runs on before
    // the start, so 9 s reversed gives 1 + 4 x 2 = 9.
    for (const Case& c : cases) {
        document::Clip clip = test::colour_clip(1, {}, seconds(10), seconds(3));
        clip.source_in = seconds(1);
        clip.speed.ratio = c.ratio;
        clip.speed.reverse = c.reverse;
        EXPECT_DOUBLE_EQ(clip_source_seconds(clip, c.t), c.expected)
            << c.ratio << (c.reverse ? " reversed at " : " at ") << c.t.seconds();
    }
    // from the end on, and with a remapping, the clip's own held source time
    for (const bool reverse : {false, true}) {
        document::Clip clip = test::colour_clip(1, {}, seconds(10), seconds(3));
        clip.source_in = seconds(1);
        clip.speed = {2, reverse, true};
        // The clip covers 10 s up to but not including 13 s, so 13 is the first time at which the
        // straight formula no longer applies.
        for (const base::Time t : {seconds(13), seconds(20)})
            EXPECT_EQ(clip_source_seconds(clip, t), clip.source_time_at(t).seconds());
        // At 11 s the clip is still running, so here it is the remapping alone that hands the
        // answer to source_time_at.
        clip.time_remap = document::Param::number(4);
        EXPECT_EQ(clip_source_seconds(clip, seconds(11)),
                  clip.source_time_at(seconds(11)).seconds());
    }
}

// float32 sRGB decoding of each value by numpy, premultiplied by the alpha.
std::vector<float> numpy_premultiplied(const std::vector<std::array<float, 4>>& colours) {
    std::ostringstream program;
    program << "import numpy as np\n"
               "def dec(c):\n"
               "    c = np.float32(c)\n"
               "    if np.float64(c) <= 0.04045: return c / np.float32(12.92)\n"
               "    return ((c + np.float32(0.055)) / np.float32(1.055)) ** np.float32(2.4)\n"
               "for r, g, b, a in [";
    // Nine significant digits are enough to carry any float32 through text unchanged.
    for (const auto& c : colours)
        program << "(" << std::setprecision(9) << c[0] << "," << c[1] << "," << c[2] << "," << c[3]
                << "),";
    // Alpha is held to 0 through 1 before it multiplies the colour, so 1.5 acts as 1 and -1 turns
    // all four values to 0. Hex output is exact, so strtod gets back the very float that numpy
    // computed.
    program << "]:\n"
               "    a = np.float32(min(max(a, 0.0), 1.0))\n"
               "    for v in (dec(r) * a, dec(g) * a, dec(b) * a, a): print(float(v).hex())\n";
    const auto run =
        base::test::run_command(std::string(LUMORA_PYTHON) + " -c '" + program.str() + "'");
    // A fatal assertion needs a function that returns void, so a failed run is only noted here,
    // and the caller has to check the number of values.
    EXPECT_EQ(run.status, 0) << run.output;
    std::vector<float> out;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
        out.push_back(static_cast<float>(std::strtod(line.c_str(), nullptr)));
    return out;
}

TEST(ColourClips, DecodeToLinearLightAgainstNumpy) {
    const std::vector<std::array<float, 4>> colours{
        {0.04045f, 0.0405f, 0.5f, 1}, {1, 0.2f, 0.0f, 1.5f}, {0.7f, 0.3f, 0.9f, -1},
        {0.8f, 0.6f, 0.01f, 0.25f},   {0, 1, 0.04f, 1},
    };
    const std::vector<float> expected = numpy_premultiplied(colours);
    // Stops the test before the loop can index past the end when Python printed too few values.
    ASSERT_EQ(expected.size(), 4 * colours.size());
    BuildContext context = test::context_of(test::project_of({}));
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const auto& c = colours[i];
        const auto layer = layer_of(
            context, test::colour_clip(1, {c[0], c[1], c[2], c[3]}, seconds(0), seconds(1)),
            seconds(0));
        ASSERT_TRUE(layer);
        const auto px = first_pixel(*layer);
        // Expected values lie four to a colour, hence 4 * i + k. The tolerance is 2e-7 up to a
        // value of 1 and grows in proportion above it.
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(px[k], expected[4 * i + k], 2e-7f * std::max(1.0f, expected[4 * i + k]))
                << "colour " << i << " channel " << k;
    }
    // the linear segment ends at 0.04045 exactly
    const auto edge =
        layer_of(context, test::colour_clip(1, {0.04045f, 0.0405f, 0, 1}, seconds(0), seconds(1)),
                 seconds(0));
    // 0.04045f is rounded to just below 0.04045, so it still falls on the linear side and is
    // simply divided by 12.92.
    EXPECT_FLOAT_EQ(first_pixel(*edge)[0], static_cast<float>(double(0.04045f) / 12.92));
    // 0.0405 is past the edge, but the power curve there nearly meets the line, so the check asks
    // only for more than 99 percent of the linear value.
    EXPECT_GT(first_pixel(*edge)[1], static_cast<float>(double(0.0405f) / 12.92) * 0.99f);
}

TEST(ColourClips, PictureOfTheOutputSizeAndLayerFields) {
    BuildContext context = test::context_of(test::project_of({}));
    const auto clip = test::colour_clip(5, {1, 0, 0, 1}, seconds(2), seconds(3));
    const auto layer = layer_of(context, clip, seconds(3));
    ASSERT_TRUE(layer);
    EXPECT_EQ(picture_of(*layer).picture.width(), 32u);
    EXPECT_EQ(picture_of(*layer).picture.height(), 18u);
    EXPECT_EQ(layer->name, "colour 5");
    // The layer spans the clip's place in the sequence, 2 s to 2 + 3 = 5 s. The offset is sequence
    // time minus the layer's own time, and with an in point of 0 that equals the start.
    EXPECT_EQ(layer->start, 2);
    EXPECT_EQ(layer->end, 5);
    EXPECT_EQ(layer->offset, 2);
    EXPECT_EQ(layer->id, 1u);
    EXPECT_FALSE(layer->adjustment);
    // the picture fills the frame: centred, unscaled
    EXPECT_EQ((std::get<std::array<double, 2>>(layer->position.form)),
              (std::array<double, 2>{16, 9}));
    EXPECT_EQ((std::get<std::array<double, 2>>(layer->scale.form)), (std::array<double, 2>{1, 1}));
    // one colour and size is one picture
    const auto again = layer_of(context, clip, seconds(4));
    // The data pointers are compared, not the pixels: a second build at another time must reuse
    // the picture instead of filling a new one.
    EXPECT_EQ(picture_of(*again).picture.data(), picture_of(*layer).picture.data());
}

TEST(ClipEffects, EffectsAndMasksReachTheLayer) {
    BuildContext context = test::context_of(test::project_of({}));
    document::Clip clip = test::colour_clip(5, {1, 0, 0, 1}, seconds(0), seconds(3));
    std::vector<document::Effect> effects;
    // Both kinds sit in one effect list on the clip, and the builder has to sort them: the blur
    // goes to the layer's effects and the ellipse to its masks. by_id is dereferenced unchecked,
    // so both names must be in the catalogue.
    for (const char* kind : {"blur.gaussian", "mask_ellipse"}) {
        document::Effect effect;
        effect.kind = kind;
        effect.params = document::Effect::from_def(document::EffectDef::by_id(kind)->params);
        effects.push_back(effect);
    }
    clip.effects = document::share(effects);
    auto layer = layer_of(context, clip, seconds(1));
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->effects.size(), 1u);
    EXPECT_EQ(layer->masks.size(), 1u);

    // an adjustment clip keeps the effects and drops the masks
    clip.source = document::AdjustmentSource{};
    layer = layer_of(context, clip, seconds(1));
    ASSERT_TRUE(layer);
    EXPECT_TRUE(layer->adjustment);
    EXPECT_EQ(layer->effects.size(), 1u);
    EXPECT_TRUE(layer->masks.empty());
    // An adjustment layer carries no picture of its own, so its source is the empty alternative
    // and its name stays blank.
    EXPECT_TRUE(std::holds_alternative<compositor::CompositionNone>(layer->source));
    EXPECT_EQ(layer->blend, raster::BlendMode::Normal);
    EXPECT_EQ(layer->name, "");
}

// Sequence 2 holds a red clip over 0..10 s; sequence 1 plays it from 0.5 s at 1 s.
document::Project nesting_project() {
    document::Sequence inner = test::make_sequence(2, 64, 36);
    test::add_track(
        inner, test::video_track(3, {test::colour_clip(4, {1, 0, 0, 1}, seconds(0), seconds(10))}));
    document::Sequence outer = test::make_sequence(1, 64, 36);
    document::Clip nested =
        document::Clip::create(5, document::SequenceSource{2}, seconds(1), seconds(5));
    // The clip's name is set so that the test below can show that it does not reach the nested
    // layer, whose name stays empty.
    nested.name = "nested";
    // This is one half of a second, given as a fraction.
    nested.source_in = seconds(1, 2);
    test::add_track(outer, test::video_track(6, {nested}));
    // The outer sequence goes first in the project, and it is the one the tests get back from
    // sequence_of.
    return test::project_of({outer, inner});
}

TEST(NestedClips, TheNestedFrameAtTheSourceTime) {
    // The factor 0.5 halves the 64 x 36 sequence, so the nested composition comes out 32 wide.
    BuildContext context = test::context_of(nesting_project(), 0.5);
    const auto frame = build_frame_layers(context, test::sequence_of(context), seconds(2), 0);
    ASSERT_EQ(frame.layers().size(), 1u);
    const auto& layer = frame.layers()[0];
    const auto& nested = std::get<compositor::CompositionNested>(layer.source).composition;
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->settings().width, 32u);
    ASSERT_EQ(nested->layers().size(), 1u);
    EXPECT_EQ(nested->layers()[0].name, "colour 4");
    // the layer's own time at 2 s is the nested time 1.5 s
    EXPECT_DOUBLE_EQ(layer.offset, 0.5);
    EXPECT_EQ(layer.name, "");
    // The clip starts at 1 s and lasts 5 s, so the layer ends at 6, although the sequence inside
    // is 10 s long.
    EXPECT_EQ(layer.start, 1);
    EXPECT_EQ(layer.end, 6);
    // the nested sequence's layers take their ids first
    EXPECT_EQ(nested->layers()[0].id, 1u);
    EXPECT_EQ(layer.id, 2u);
}

TEST(NestedClips, DepthSevenRendersAndEightDoesNot) {
    BuildContext context = test::context_of(nesting_project());
    // This is a copy of the clip, so the test can alter it further down while the project in the
    // context stays as it was.
    const document::Clip nested = test::sequence_of(context).video_tracks->at(0)->clips[0].clip();
    EXPECT_TRUE(layer_of(context, nested, seconds(2), 7));
    EXPECT_FALSE(layer_of(context, nested, seconds(2), 8));
    // 255 is the largest 8-bit depth: adding 1 before comparing would wrap it to 0 and let the
    // clip through.
    EXPECT_FALSE(layer_of(context, nested, seconds(2), 255));

    document::Clip missing = nested;
    // A sequence id that is not in the project gives no layer, even at depth 0.
    missing.source = document::SequenceSource{99};
    EXPECT_FALSE(layer_of(context, missing, seconds(2)));
}

TEST(NestedClips, ASequenceHoldingItselfStopsAtTheDepthLimit) {
    document::Sequence looped = test::make_sequence(1, 64, 36);
    test::add_track(looped,
                    test::video_track(2, {document::Clip::create(3, document::SequenceSource{1},
                                                                 seconds(0), seconds(5))}));
    BuildContext context = test::context_of(test::project_of({looped}));
    const auto frame = build_frame_layers(context, test::sequence_of(context), seconds(1), 0);
    // Depths 0 through 7 each add one layer and depth 8 adds none, so the walk counts 8 levels.
    // The innermost composition must exist and be empty, because the loop dereferences it to find
    // its end.
    std::size_t levels = 0;
    const compositor::Composition* at = &frame;
    std::set<std::uint64_t> ids;
    while (!at->layers().empty()) {
        ++levels;
        EXPECT_TRUE(ids.insert(at->layers()[0].id).second);
        at = std::get<compositor::CompositionNested>(at->layers()[0].source).composition.get();
    }
    EXPECT_EQ(levels, max_nesting_depth);
}

TEST(NestedClips, NestedTimesOutOfRange) {
    struct Case {
        double ratio;
        bool reverse;
        double offset;  // t - nested time at t = 2 s
    };
    // a reversed clip whose source time goes below 0 plays its nested sequence at 0
    const Case cases[] = {{1, false, 0.5}, {1, true, 2 - 4.5}};
    // At 2 s the clip is 1 s in. Forward the nested time is 0.5 + 1 = 1.5, so the offset is 0.5;
    // reversed it is 0.5 + (5 - 1) = 4.5, so the offset is -2.5.
    for (const Case& c : cases) {
        document::Project project = nesting_project();
        BuildContext context = test::context_of(std::move(project));
        document::Clip nested = test::sequence_of(context).video_tracks->at(0)->clips[0].clip();
        nested.speed.ratio = c.ratio;
        nested.speed.reverse = c.reverse;
        const auto layer = layer_of(context, nested, seconds(2));
        ASSERT_TRUE(layer);
        EXPECT_DOUBLE_EQ(layer->offset, c.offset);
    }
    BuildContext context = test::context_of(nesting_project());
    document::Clip backwards = test::sequence_of(context).video_tracks->at(0)->clips[0].clip();
    // The ratio is used with its sign, which drives the source time below 0: 0.5 + 1 x -10 = -9.5.
    backwards.speed.ratio = -10;
    const auto layer = layer_of(context, backwards, seconds(2));
    ASSERT_TRUE(layer);
    EXPECT_DOUBLE_EQ(layer->offset, 2);  // source time -9.5 s plays the nested sequence at 0
}

TEST(TransitionSides, ShowAtEveryTimeAtTheSequenceRate) {
    BuildContext context = test::context_of(test::project_of({}));
    const document::Sequence sequence = test::make_sequence(1, 64, 36, {30000, 1001});
    const auto clip = test::colour_clip(5, {1, 0, 0, 1}, seconds(2), seconds(3));
    const auto side = transition_side_composition(context, sequence, &clip, seconds(2), 32, 18, 0);
    ASSERT_EQ(side->layers().size(), 1u);
    // Endless bounds replace the clip's own 2 s to 5 s, so a side still shows when the transition
    // asks for a time outside them.
    EXPECT_EQ(side->layers()[0].start, -INFINITY);
    EXPECT_EQ(side->layers()[0].end, INFINITY);
    EXPECT_EQ(side->settings().width, 32u);
    EXPECT_EQ(side->settings().height, 18u);
    EXPECT_DOUBLE_EQ(side->settings().frame_rate, 30000.0 / 1001);
    EXPECT_EQ(side->settings().shutter_angle, 180);
    // The phase is minus half the shutter angle, which centres the open shutter on the frame's
    // time.
    EXPECT_EQ(side->settings().shutter_phase, -90);
    EXPECT_EQ(side->settings().motion_blur_samples, 16u);
    EXPECT_FALSE(side->settings().background);

    // A side with no clip is still a composition of the full output size, just without layers, so
    // a caller need not handle a null pointer.
    const auto none =
        transition_side_composition(context, sequence, nullptr, seconds(2), 32, 18, 0);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->layers().empty());
    EXPECT_EQ(none->settings().width, 32u);
    // This project has no items, so id 42 cannot be found, and the side is empty just as with no
    // clip.
    const auto audio = document::Clip::create(1, document::MediaSource{42}, seconds(0), seconds(5));
    EXPECT_TRUE(transition_side_composition(context, sequence, &audio, seconds(2), 32, 18, 0)
                    ->layers()
                    .empty());
}

using ScalarAnimation = compositor::Animation<compositor::ScalarKind>;

// Takes the opacity out of a layer built only for this call. The form holds either a plain double
// or a shared animation, so it stays valid once the context and layer are gone.
compositor::ScalarValue adjustment_opacity(document::Param opacity) {
    BuildContext context = test::context_of(test::project_of({}));
    document::Clip clip =
        document::Clip::create(1, document::AdjustmentSource{}, seconds(0), seconds(5));
    document::make_mut(clip.transform).opacity = std::move(opacity);
    return layer_of(context, clip, seconds(1))->opacity;
}

TEST(AdjustmentOpacity, Constants) {
    struct Case {
        document::Value value;
        double expected;
    };
    // Opacity is in percent: a finite number is divided by 100 and held to 0 through 1, so 150
    // gives 1 and -20 gives 0. A boolean counts as 1 or 0 percent. Values that are not finite
    // numbers, such as NaN, a point or a string, give full opacity.
    const Case cases[] = {
        {50.0, 0.5},
        {100.0, 1},
        {150.0, 1},
        {-20.0, 0},
        {true, 0.01},
        {false, 0},
        {NAN, 1},
        {INFINITY, 1},
        {document::Point{1, 2}, 1},
        {std::string("x"), 1},
    };
    for (const Case& c : cases) {
        const auto opacity = adjustment_opacity(document::Param{c.value, {}});
        EXPECT_DOUBLE_EQ(std::get<double>(opacity.form), c.expected) << c.value.index();
    }
}

TEST(AdjustmentOpacity, KeysWithTheirEases) {
    using I = document::Interpolation;
    document::Param param = document::Param::number(100);
    // stored out of order: the builder takes them by time
    param.keys = {
        {seconds(3), document::Value(50.0), I::Hold, {}, {}},
        {seconds(0), document::Value(0.0), I::Bezier, {0.9, 7}, {0.5, 2}},
        {seconds(2), document::Value(150.0), I::Linear, {0.25, 3}, {2.0, 1}},
    };
    const auto opacity = adjustment_opacity(param);
    const auto& animation = std::get<std::shared_ptr<const ScalarAnimation>>(opacity.form);
    const auto keys = animation->keys();
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].time, 0);
    EXPECT_EQ(keys[0].value, 0);
    EXPECT_EQ(keys[0].interpolation, compositor::KeyInterpolation::Bezier);
    // eased_in depends on the key before: the first key has none. Its stored in-ease {0.9, 7} is
    // therefore dropped for the defaults, influence 1/3 and speed 0.
    EXPECT_FALSE(keys[0].eased_in);
    EXPECT_DOUBLE_EQ(keys[0].ease_in_influence, 1.0 / 3);
    EXPECT_EQ(keys[0].ease_in_speed, 0);
    EXPECT_DOUBLE_EQ(keys[0].ease_out_influence, 0.5);
    EXPECT_DOUBLE_EQ(keys[0].ease_out_speed, 2 * 1.5 / 2);  // 2 x (1.5 - 0) / 2 s

    // Key values are divided by 100 but not held to 1, unlike a constant opacity of 150.
    EXPECT_EQ(keys[1].value, 1.5);
    EXPECT_EQ(keys[1].interpolation, compositor::KeyInterpolation::Linear);
    // True because the key before it is Bezier, even though this key itself is Linear.
    EXPECT_TRUE(keys[1].eased_in);
    EXPECT_DOUBLE_EQ(keys[1].ease_in_influence, 0.25);
    // A stored speed is a multiple of the average slope between the two keys: (1.5 - 0) / 2 s =
    // 0.75 a second, times 3 gives 2.25.
    EXPECT_DOUBLE_EQ(keys[1].ease_in_speed, 3 * 0.75);
    EXPECT_DOUBLE_EQ(keys[1].ease_out_influence, 1);  // 2.0 held to 1
    // The out-speed uses the segment that follows, from 1.5 down to 0.5 over 1 s, so it comes out
    // as -1.
    EXPECT_DOUBLE_EQ(keys[1].ease_out_speed, 1 * (0.5 - 1.5) / 1);

    EXPECT_EQ(keys[2].interpolation, compositor::KeyInterpolation::Hold);
    EXPECT_FALSE(keys[2].eased_in);
    // No key follows the last one, so there is no slope to scale and the speed is 0.
    EXPECT_EQ(keys[2].ease_out_speed, 0);
    EXPECT_DOUBLE_EQ(keys[2].ease_out_influence, 1.0 / 3);

    // a key that is no finite number, or keys that do not build, leave the constant 1
    for (const document::Value& bad : {document::Value(NAN), document::Value(std::string("x"))}) {
        // One bad key discards the whole animation, including the two good keys.
        document::Param broken = param;
        broken.keys[2].value = bad;
        const auto opacity = adjustment_opacity(broken);
        EXPECT_EQ(std::get<double>(opacity.form), 1);
    }
    document::Param far = param;
    far.keys[0].time = seconds(20000000);
    const auto far_opacity = adjustment_opacity(far);
    EXPECT_EQ(std::get<double>(far_opacity.form), 1);

    // booleans count 1 or 0 before the division
    document::Param flags = document::Param::number(100);
    flags.keys = {{seconds(0), document::Value(true), I::Linear, {}, {}},
                  {seconds(1), document::Value(false), I::Linear, {}, {}}};
    const auto flag_opacity = adjustment_opacity(flags);
    const auto& flagged = std::get<std::shared_ptr<const ScalarAnimation>>(flag_opacity.form);
    EXPECT_DOUBLE_EQ(flagged->keys()[0].value, 0.01);
    EXPECT_DOUBLE_EQ(flagged->keys()[1].value, 0);
}

TEST(ClipLayers, IdsAreUniqueAcrossAFrame) {
    BuildContext context = test::context_of(nesting_project());
    const auto& outer = test::sequence_of(context);
    std::set<std::uint64_t> ids;
    // The same frame is built three times from one context. Each build must draw new ids for both
    // its layers, so six different ids are expected even though the content is identical.
    for (int i = 0; i < 3; ++i) {
        const auto frame = build_frame_layers(context, outer, seconds(2), 0);
        const auto& nested =
            std::get<compositor::CompositionNested>(frame.layers()[0].source).composition;
        EXPECT_TRUE(ids.insert(frame.layers()[0].id).second);
        EXPECT_TRUE(ids.insert(nested->layers()[0].id).second);
    }
}

}  // namespace
}  // namespace canvas::render
