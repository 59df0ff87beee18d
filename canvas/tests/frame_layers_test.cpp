/*
 * Checks how a sequence at one moment becomes a composition: frame size, clip layers, transitions,
 * stacking, ids and burnt-in captions. Most tests edit a OneTrack, pass it to frame_at with a
 * time, and inspect the layers that come back. Caption tests go through captioned instead, which
 * stores captions and style on the sequence before building. Times sit on the edges of spans,
 * since clips, transitions and captions all include their start and exclude their end. Layers are
 * recognised by name and by the variant alternative their source holds.
 */
#include "canvas/render/frame_layers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <variant>

#include "document/caption_style.hpp"
#include "frame_fixtures.hpp"

namespace canvas::render {
namespace {

using test::seconds;

constexpr document::Rgba red{1, 0, 0, 1};
constexpr document::Rgba blue{0, 0, 1, 1};

// The scaled side is rounded to the nearest integer, lowered to an even number and kept between 16
// and 4294967294, the largest even 32-bit value. The order matters: 35 at 0.5 is 17.5, which
// rounds to 18 and stays 18, while dropping the fraction first would give 17 and then 16. Zero,
// negative and NaN scales all end at the lower bound, infinity at the upper one.
TEST(FrameSide, RoundsHoldsAndEvens) {
    struct Case {
        std::uint32_t side;
        double scale;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {1920, 0.5, 960},
        {1080, 0.5, 540},
        {1920, 0.005, 16},
        {1080, 0.005, 16},
        {1001, 1, 1000},
        {2002, 0.5, 1000},
        {17, 1, 16},
        {18, 1, 18},
        {19, 1, 18},
        {33, 0.5, 16},
        {35, 0.5, 18},
        {1920, 0, 16},
        {1920, -2, 16},
        {1920, NAN, 16},
        {1920, INFINITY, 4294967294u},
        {4000000000u, 2, 4294967294u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frame_side(c.side, c.scale), c.expected) << c.side << " at " << c.scale;
}

// The track stays outside the sequence so that a test can still edit its clips and transitions;
// frame_at joins the two. Initialising with only a track leaves the 1920 x 1080 default sequence
// in place.
struct OneTrack {
    document::Track track;
    document::Sequence sequence = test::make_sequence(1, 1920, 1080);
};

// A red clip 0..10 s and a blue one 10..20 s on one track, a centred dissolve at 10 s.
OneTrack cut_with_transition(
    document::TransitionType type = document::TransitionType::CrossDissolve,
    base::Time duration = seconds(1)) {
    OneTrack one{test::video_track(2, {test::colour_clip(3, red, seconds(0), seconds(10)),
                                       test::colour_clip(4, blue, seconds(10), seconds(10))})};
    document::Transition transition;
    transition.id = 5;
    transition.kind.type = type;
    // The alignment is left at its default, which centres the span: with a duration of 1 s the
    // transition covers 9.5 s up to, but not including, 10.5 s.
    transition.at = seconds(10);
    transition.duration = duration;
    test::add_transition(one.track, transition);
    return one;
}

// Takes the fixture by value, so one OneTrack can be rendered several times. The context is local
// and gone on return; only the composition survives.
compositor::Composition frame_at(OneTrack one, base::Time t, double scale = 1) {
    test::add_track(one.sequence, std::move(one.track));
    BuildContext context = test::context_of(test::project_of({one.sequence}), scale);
    return build_frame_layers(context, test::sequence_of(context), t, 0);
}

// Null when the layer's source is something other than a transition. The pointer refers into the
// layer, so the composition has to stay alive while it is used.
const compositor::CompositionTransition* transition_of(const compositor::CompositionLayer& layer) {
    return std::get_if<compositor::CompositionTransition>(&layer.source);
}

TEST(FrameLayers, SettingsOfTheFrame) {
    const compositor::Composition frame = frame_at({test::video_track(2, {})}, seconds(0), 0.5);
    const auto& s = frame.settings();
    EXPECT_EQ(s.width, 960u);
    EXPECT_EQ(s.height, 540u);
    // No background is set on this path; build_frame_with_captions is the one that gives opaque
    // black.
    EXPECT_FALSE(s.background);
    EXPECT_EQ(s.frame_rate, 30);
    EXPECT_EQ(s.shutter_angle, 180);
    EXPECT_EQ(s.shutter_phase, -90);
    EXPECT_EQ(s.motion_blur_samples, 16u);
    EXPECT_EQ(s.duration, 1000000);
    EXPECT_TRUE(frame.layers().empty());
}

// Progress is the elapsed share of the span: at 10.49 s it is (10.49 - 9.5) / 1 = 0.99. At 10.5 s
// the span is over and the second clip is drawn alone. Inside the span the transition replaces
// both clips, hence exactly one layer in every case.
TEST(FrameLayers, TransitionCoversItsSpan) {
    struct Case {
        base::Time t;
        bool transition;
        double progress;
        std::string clip;
    };
    const Case cases[] = {
        {seconds(94, 10), false, 0, "colour 3"},
        {seconds(95, 10), true, 0, ""},
        {seconds(10), true, 0.5, ""},
        {seconds(1049, 100), true, 0.99, ""},
        {seconds(105, 10), false, 0, "colour 4"},
    };
    for (const Case& c : cases) {
        const compositor::Composition frame = frame_at(cut_with_transition(), c.t);
        // ASSERT stops the test here, so the index below cannot read past an empty list.
        ASSERT_EQ(frame.layers().size(), 1u) << c.t.seconds();
        const compositor::CompositionLayer& layer = frame.layers()[0];
        const auto* transition = transition_of(layer);
        ASSERT_EQ(transition != nullptr, c.transition) << c.t.seconds();
        if (transition) {
            EXPECT_EQ(layer.name, "transition");
            EXPECT_NEAR(std::get<double>(transition->progress.form), c.progress, 1e-12);
            EXPECT_TRUE(std::holds_alternative<raster::CrossDissolveTransition>(transition->style));
            // The layer itself is unbounded in time. Whether the transition shows is decided when
            // the frame is built, not by the layer's start and end.
            EXPECT_EQ(layer.start, -INFINITY);
            EXPECT_EQ(layer.end, INFINITY);
        } else {
            EXPECT_EQ(layer.name, c.clip) << c.t.seconds();
        }
    }
}

TEST(FrameLayers, TransitionSidesAreTheClipsAtTheCut) {
    const compositor::Composition frame = frame_at(cut_with_transition(), seconds(10));
    const auto* transition = transition_of(frame.layers()[0]);
    ASSERT_TRUE(transition && transition->from && transition->to);
    ASSERT_EQ(transition->from->layers().size(), 1u);
    ASSERT_EQ(transition->to->layers().size(), 1u);
    EXPECT_EQ(transition->from->layers()[0].name, "colour 3");
    EXPECT_EQ(transition->to->layers()[0].name, "colour 4");
    // the sides' layers are made first
    EXPECT_EQ(transition->from->layers()[0].id, 1u);
    EXPECT_EQ(transition->to->layers()[0].id, 2u);
    // The nested compositions and the outer frame draw ids from one counter, so the transition
    // layer, made last, gets 3 and no id repeats across the levels.
    EXPECT_EQ(frame.layers()[0].id, 3u);
}

// The span is 9 s to 11 s, exactly the gap between the clips, and neither clip touches the cut at
// 10 s. The transition is still drawn, and its sides are empty compositions rather than null
// pointers.
TEST(FrameLayers, ATransitionWithoutClipsAtItsCutHasEmptySides) {
    OneTrack one{test::video_track(2, {test::colour_clip(3, red, seconds(0), seconds(9)),
                                       test::colour_clip(4, blue, seconds(11), seconds(9))})};
    document::Transition transition;
    transition.at = seconds(10);
    transition.duration = seconds(2);
    test::add_transition(one.track, transition);
    const compositor::Composition frame = frame_at(std::move(one), seconds(10));
    const auto* layer = transition_of(frame.layers()[0]);
    ASSERT_TRUE(layer && layer->from && layer->to);
    EXPECT_TRUE(layer->from->layers().empty());
    EXPECT_TRUE(layer->to->layers().empty());
}

// With a cut at 10 s and a duration of 1 s the spans start at 9.5 s, 10 s and 9 s. Each case looks
// one microsecond before the start, where a plain clip must show, and at the start itself, where
// progress must be exactly 0.
TEST(FrameLayers, AlignmentsPlaceTheSpan) {
    struct Case {
        document::TransitionAlignment alignment;
        base::Time first_covered;
    };
    const Case cases[] = {
        {document::TransitionAlignment::Center, seconds(95, 10)},
        {document::TransitionAlignment::StartAtCut, seconds(10)},
        {document::TransitionAlignment::EndAtCut, seconds(9)},
    };
    for (const Case& c : cases) {
        OneTrack one = cut_with_transition();
        // The transition list and its element are shared separately, so each needs its own
        // make_mut before the field can be written.
        document::make_mut(document::make_mut(one.track.transitions)[0]).alignment = c.alignment;
        const auto before = frame_at(one, c.first_covered - seconds(1, 1000000));
        const auto at = frame_at(one, c.first_covered);
        EXPECT_FALSE(transition_of(before.layers()[0]));
        ASSERT_TRUE(transition_of(at.layers()[0]));
        EXPECT_EQ(std::get<double>(transition_of(at.layers()[0])->progress.form), 0);
    }
}

// A span of zero length contains no time, not even the cut. At 10 s the red clip has ended and the
// blue one has begun, so only blue remains.
TEST(FrameLayers, ATransitionOfNoDurationIsNeverDrawn) {
    const auto frame =
        frame_at(cut_with_transition(document::TransitionType::Wipe, seconds(0)), seconds(10));
    ASSERT_EQ(frame.layers().size(), 1u);
    EXPECT_EQ(frame.layers()[0].name, "colour 4");
}

TEST(FrameLayers, MutedTracksAndDisabledClipsGiveNothing) {
    OneTrack muted = cut_with_transition();
    muted.track.muted = true;
    // 10 s lies inside the transition and 2 s in a plain clip, so muting is checked on both paths.
    EXPECT_TRUE(frame_at(muted, seconds(10)).layers().empty());
    EXPECT_TRUE(frame_at(muted, seconds(2)).layers().empty());

    OneTrack disabled{test::video_track(2, {test::colour_clip(3, red, seconds(0), seconds(10))})};
    // The clip is copied out, switched off and put into a rebuilt track, rather than changed in
    // place.
    document::Clip off = disabled.track.clips[0].clip();
    off.enabled = false;
    disabled.track = test::video_track(2, {off});
    EXPECT_TRUE(frame_at(disabled, seconds(2)).layers().empty());
}

// At 2 s both clips are active, 0 to 5 s on the first track and 1 to 6 s on the second. The track
// added first gives the first, lowest layer.
TEST(FrameLayers, TracksStackBottomFirstWithUniqueIds) {
    document::Sequence sequence = test::make_sequence(1, 64, 36);
    test::add_track(sequence,
                    test::video_track(2, {test::colour_clip(3, red, seconds(0), seconds(5))}));
    test::add_track(sequence,
                    test::video_track(4, {test::colour_clip(5, blue, seconds(1), seconds(5))}));
    BuildContext context = test::context_of(test::project_of({sequence}));
    const auto frame = build_frame_layers(context, test::sequence_of(context), seconds(2), 0);
    ASSERT_EQ(frame.layers().size(), 2u);
    EXPECT_EQ(frame.layers()[0].name, "colour 3");
    EXPECT_EQ(frame.layers()[1].name, "colour 5");
    EXPECT_NE(frame.layers()[0].id, frame.layers()[1].id);
    // The builder advances the counter in the caller's context by one per layer, which is why the
    // context is not const here.
    EXPECT_EQ(context.layer_counter, 2u);
}

TEST(FrameLayers, NoLayerStartsAfterTheFrameTime) {
    // at 1/3 s a clip starting at 1/3 s starts at the frame time exactly, even though the
    // seconds of the two times might round differently
    document::Sequence sequence = test::make_sequence(1, 64, 36);
    test::add_track(sequence,
                    test::video_track(2, {test::colour_clip(3, red, seconds(1, 3), seconds(5))}));
    BuildContext context = test::context_of(test::project_of({sequence}));
    const auto frame = build_frame_layers(context, test::sequence_of(context), seconds(1, 3), 0);
    ASSERT_EQ(frame.layers().size(), 1u);
    // Both sides are seconds as doubles, so a start even one rounding step above the frame time
    // fails.
    EXPECT_LE(frame.layers()[0].start, seconds(1, 3).seconds());
}

// Numbers are rounded to the nearest integer, halves upwards: 2.4 becomes 2 (up) and 2.5 becomes 3
// (down). Booleans count as 1 and 0. A missing parameter, a number outside the table, NaN, text or
// a point falls back to left. Wipe takes the angle of the same choice, slide and push the
// direction.
TEST(TransitionDirection, ParameterPicksAngleAndDirection) {
    using D = raster::TransitionDirection;
    struct Case {
        std::optional<document::Value> direction;
        double angle;
        D way;
    };
    const Case cases[] = {
        {std::nullopt, 180, D::Left},
        {document::Value(1.0), 0, D::Right},
        {document::Value(2.4), 270, D::Up},
        {document::Value(2.5), 90, D::Down},
        {document::Value(3.0), 90, D::Down},
        {document::Value(0.0), 180, D::Left},
        {document::Value(4.0), 180, D::Left},
        {document::Value(true), 0, D::Right},
        {document::Value(false), 180, D::Left},
        {document::Value(std::string("up")), 180, D::Left},
        {document::Value(document::Point{2, 2}), 180, D::Left},
        {document::Value(NAN), 180, D::Left},
    };
    for (const Case& c : cases) {
        for (const auto type : {document::TransitionType::Wipe, document::TransitionType::Slide,
                                document::TransitionType::Push}) {
            // Built anew for each type, so no parameter carries over from the previous round.
            OneTrack one = cut_with_transition(type);
            if (c.direction) {
                auto& transition = document::make_mut(document::make_mut(one.track.transitions)[0]);
                transition.params["direction"] = document::Param{*c.direction, {}};
            }
            const auto frame = frame_at(one, seconds(10));
            const auto& style = transition_of(frame.layers()[0])->style;
            if (const auto* wipe = std::get_if<raster::WipeTransition>(&style)) {
                EXPECT_EQ(wipe->angle, c.angle);
                EXPECT_EQ(wipe->feather, 8);
            } else if (const auto* slide = std::get_if<raster::SlideTransition>(&style)) {
                EXPECT_EQ(slide->direction, c.way);
            } else {
                // std::get throws if the style is not a push, so an unexpected kind fails the test
                // instead of passing unnoticed.
                EXPECT_EQ(std::get<raster::PushTransition>(style).direction, c.way);
            }
        }
    }
}

// Comparing whole variants checks both the chosen alternative and its fields. CrossFade and Other
// share the cross dissolve, and a wipe without a direction parameter gets 180 degrees. Slide and
// push are covered by the direction test above.
TEST(TransitionKinds, DocumentKindsMapToTheCompositorsKinds) {
    using T = document::TransitionType;
    const auto style_of = [](T type) {
        // The lambda returns by value, so the style is copied before the temporary frame is
        // destroyed. Returning a reference would leave it dangling.
        return transition_of(frame_at(cut_with_transition(type), seconds(10)).layers()[0])->style;
    };
    EXPECT_EQ(style_of(T::CrossDissolve),
              compositor::Transition(raster::CrossDissolveTransition{}));
    EXPECT_EQ(style_of(T::CrossFade), compositor::Transition(raster::CrossDissolveTransition{}));
    EXPECT_EQ(style_of(T::Other), compositor::Transition(raster::CrossDissolveTransition{}));
    EXPECT_EQ(style_of(T::DipToBlack),
              compositor::Transition(raster::DipToColorTransition{{0, 0, 0, 1}}));
    EXPECT_EQ(style_of(T::DipToWhite),
              compositor::Transition(raster::DipToColorTransition{{1, 1, 1, 1}}));
    EXPECT_EQ(style_of(T::Wipe), compositor::Transition(raster::WipeTransition{180, 8}));
    EXPECT_EQ(style_of(T::Iris), compositor::Transition(raster::IrisTransition{12}));
    EXPECT_EQ(style_of(T::Zoom), compositor::Transition(raster::ZoomTransition{}));
}

// Captions over an empty 1920 x 1080 sequence.
compositor::Composition captioned(std::vector<document::Caption> captions, base::Time t,
                                  document::CaptionStyle style = {}, bool burn_in = true) {
    document::Sequence sequence = test::make_sequence(1, 1920, 1080);
    sequence.captions = document::captions_to_shared_list(std::move(captions));
    // The style travels inside the sequence, as the builder has no parameter for it. It must
    // therefore be written before the sequence is copied into the project.
    document::write_caption_style(style, sequence);
    auto project = std::make_shared<const document::Project>(test::project_of({sequence}));
    return build_frame_with_captions(project, *(*project->timeline.sequences)[0], t,
                                     media::MediaCache::create({}), 1, burn_in);
}

std::array<double, 4> colour_of(const compositor::ColourValue& value) {
    // Throws when the value holds another form, so callers also check that the colour is a plain
    // array.
    return std::get<std::array<double, 4>>(value.form);
}

const compositor::CompositionText& text_of(const compositor::CompositionLayer& layer) {
    return std::get<compositor::CompositionText>(layer.source);
}

// A caption shows from its start up to, but not including, its end. At 2 s "first" is already
// gone, and at 3 s "second" gives way to "third" with no overlap. Captions active together keep
// their list order.
TEST(Captions, ShowWhileStartedAndNotEnded) {
    const std::vector<document::Caption> captions{
        {seconds(0), seconds(2), "first", std::nullopt},
        {seconds(1), seconds(3), "second", std::nullopt},
        {seconds(3), seconds(4), "third", std::nullopt},
    };
    struct Case {
        base::Time t;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {seconds(0), {"first"}},  {seconds(1), {"first", "second"}},
        {seconds(2), {"second"}}, {seconds(3), {"third"}},
        {seconds(4), {}},
    };
    for (const Case& c : cases) {
        const auto frame = captioned(captions, c.t);
        std::vector<std::string> shown;
        for (const auto& layer : frame.layers()) shown.push_back(text_of(layer).text);
        EXPECT_EQ(shown, c.shown) << c.t.seconds();
    }
    // Two captions are active at 1 s, so the empty frame comes from burn_in being false alone.
    EXPECT_TRUE(captioned(captions, seconds(1), {}, false).layers().empty());
}

TEST(Captions, BackgroundAndLayerFields) {
    const auto frame = captioned({{seconds(0), seconds(2), "one", std::nullopt}}, seconds(1));
    EXPECT_EQ(frame.settings().background, (std::array<double, 4>{0, 0, 0, 1}));
    const auto& layer = frame.layers()[0];
    EXPECT_EQ(layer.name, "caption");
    EXPECT_EQ(layer.id, 1u);
    EXPECT_EQ(layer.start, -INFINITY);
    EXPECT_EQ(layer.end, INFINITY);
    const auto& text = text_of(layer);
    EXPECT_EQ(text.family, "Helvetica Neue");
    EXPECT_EQ(text.weight, 600);
    EXPECT_FALSE(text.italic);
    EXPECT_EQ(text.align, 1);
    // The style's size is a percentage of the frame height: the default 4.8 gives 51.84 on 1080
    // lines.
    EXPECT_DOUBLE_EQ(std::get<double>(text.size.form), 4.8 * 1080 / 100);
}

TEST(Captions, LinesRaiseThePosition) {
    document::CaptionStyle style;
    // Chosen so that the text comes out 40 high: 40 * 100 / 1080 percent of 1080.
    style.size = 40.0 * 100 / 1080;
    struct Case {
        std::string text;
        double y;
    };
    // Each line after the first raises the text by 1.2 times its size, here 48. Three lines give
    // 972 - 2 * 48 = 876. A trailing newline does not count as a further line, and empty text
    // stays where a single line would be.
    const Case cases[] = {
        {"one", 972}, {"one\ntwo", 972 - 48}, {"a\nb\nc", 876}, {"a\nb\n", 972 - 48}, {"", 972},
    };
    for (const Case& c : cases) {
        const auto frame =
            captioned({{seconds(0), seconds(2), c.text, std::nullopt}}, seconds(1), style);
        const auto position = std::get<std::array<double, 2>>(frame.layers()[0].position.form);
        EXPECT_DOUBLE_EQ(position[0], 960);
        EXPECT_NEAR(position[1], c.y, 1e-9) << c.text;
    }
}

TEST(Captions, BoxedHasABoxAndNoOutline) {
    document::CaptionStyle boxed;
    boxed.size = 5;
    boxed.color = {1, 1, 0, 1};
    boxed.box_color = {0, 0, 0.5, 0.72f};
    // Declared without a reference on purpose: text_of points into a temporary composition, and
    // the copy is made before that goes away.
    const auto box = text_of(
        captioned({{seconds(0), seconds(2), "x", std::nullopt}}, seconds(1), boxed).layers()[0]);
    ASSERT_TRUE(box.background_color);
    // The style holds 0.72 as a float, so the expected value is widened from the same float; the
    // double 0.72 would differ slightly.
    EXPECT_EQ(colour_of(*box.background_color), (std::array<double, 4>{0, 0, 0.5, double(0.72f)}));
    // Size 5 on 1080 lines is 54, and both the box margin and the outline width scale with it: 0.3
    // * 54 = 16.2 and 0.06 * 54 = 3.24.
    EXPECT_DOUBLE_EQ(box.background_margin, 0.3 * 54);
    EXPECT_FALSE(box.outline_color);
    EXPECT_EQ(std::get<double>(box.outline_width.form), 0);
    EXPECT_EQ(colour_of(box.fill), (std::array<double, 4>{1, 1, 0, 1}));

    document::CaptionStyle plain = boxed;
    // Boxed is the default, as the first style never sets it. Turning it off drops the background
    // although box_color is still set, and brings in the outline.
    plain.boxed = false;
    const auto outlined = text_of(
        captioned({{seconds(0), seconds(2), "x", std::nullopt}}, seconds(1), plain).layers()[0]);
    EXPECT_FALSE(outlined.background_color);
    ASSERT_TRUE(outlined.outline_color);
    EXPECT_EQ(colour_of(*outlined.outline_color), (std::array<double, 4>{0, 0, 0, 0.85}));
    EXPECT_DOUBLE_EQ(std::get<double>(outlined.outline_width.form), 0.06 * 54);
}

// Captions come after the track layers and carry on from the same counter, so the clip keeps id 1
// and the caption, on top, gets 2.
TEST(Captions, ContinueTheLayerNumbering) {
    document::Sequence sequence = test::make_sequence(1, 64, 36);
    test::add_track(sequence,
                    test::video_track(2, {test::colour_clip(3, red, seconds(0), seconds(5))}));
    sequence.captions =
        document::captions_to_shared_list({{seconds(0), seconds(5), "hi", std::nullopt}});
    auto project = std::make_shared<const document::Project>(test::project_of({sequence}));
    const auto frame =
        build_frame_with_captions(project, *(*project->timeline.sequences)[0], seconds(1),
                                  media::MediaCache::create({}), 1, true);
    ASSERT_EQ(frame.layers().size(), 2u);
    EXPECT_EQ(frame.layers()[0].id, 1u);
    EXPECT_EQ(frame.layers()[1].id, 2u);
    EXPECT_EQ(frame.layers()[1].name, "caption");
}

}  // namespace
}  // namespace canvas::render
