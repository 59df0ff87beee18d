/*
 * Builds title layers from title settings and checks the compositor layer that comes out: scaled
 * text values, motion keys, rolling, opacity, effects and refusals. Most tests take a plain spec
 * from title(), change a few settings and pass it to build(), which returns the layer with the log
 * records and the layer counter. text_of and keys_of then pick out the parts to compare. The last
 * test goes through the general clip builder instead, with the spec in its stored form.
 */
#include "canvas/render/title_layer.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "base/testing/log_capture.hpp"
#include "canvas/render/clip_layer.hpp"
#include "compositor/animation.hpp"
#include "document/effect_catalog.hpp"
#include "frame_fixtures.hpp"

namespace canvas::render {
namespace {

using test::seconds;
using Point = std::array<double, 2>;
using ScalarAnimation = compositor::Animation<compositor::ScalarKind>;
using PointAnimation = compositor::Animation<compositor::PointKind>;

constexpr std::uint32_t W = 1920, H = 1080;

// Motions and shadow are switched off so that a test sees only the keys and effects it turns on
// itself. Everything else keeps its default, which some expected values rely on.
document::TitleSpec title(std::string text) {
    document::TitleSpec spec = document::TitleSpec::default_with_text(std::move(text));
    spec.enter = spec.exit = document::TitleMotion::None;
    spec.shadow = false;
    return spec;
}

// What one build left behind. The context is new for each build, so a counter of 0 means that no
// layer id was used up.
struct Built {
    std::optional<compositor::CompositionLayer> layer;
    std::vector<base::test::LogRecord> logs;
    std::uint64_t counter = 0;
};

Built build(const document::TitleSpec& spec, double scale = 1, base::Time duration = seconds(2),
            document::Clip clip = document::Clip::create(1, document::TitleSource{}, seconds(10),
                                                         seconds(2))) {
    base::test::LogCapture capture;
    BuildContext context = test::context_of(test::project_of({}), scale);
    // The `duration` argument replaces the clip's own length, so a caller that passes a clip must
    // give its duration here as well.
    clip.duration = duration;
    Built built;
    built.layer = build_title_layer(context, clip, spec, W, H, seconds(0));
    built.logs = capture.records();
    built.counter = context.layer_counter;
    return built;
}

// Throws if the layer holds another kind of source, which fails the test. The reference points
// into the layer, so the layer must outlive it.
const compositor::CompositionText& text_of(const compositor::CompositionLayer& layer) {
    return std::get<compositor::CompositionText>(layer.source);
}

// The animation's keys as (time, value) pairs. A constant value gives an empty list, so `{}` among
// the expected values means "not animated".
template <class Kind>
std::vector<std::pair<double, typename Kind::Value>> keys_of(
    const compositor::LayerValue<Kind>& value) {
    std::vector<std::pair<double, typename Kind::Value>> out;
    if (const auto* animation =
            std::get_if<std::shared_ptr<const compositor::Animation<Kind>>>(&value.form))
        for (const auto& key : (*animation)->keys()) out.emplace_back(key.time, key.value);
    return out;
}

// U+3000 is the ideographic space: blankness is not judged by ASCII white space alone. A blank
// title is an ordinary case, so it uses no layer id and leaves no log record, unlike a refused
// one.
TEST(TitleLayers, BlankTextGivesNothingAndLogsNothing) {
    for (const char* text : {"", "   ", " \n\t\n ", "\u3000"}) {
        const Built built = build(title(text));
        EXPECT_FALSE(built.layer) << text;
        EXPECT_TRUE(built.logs.empty());
        EXPECT_EQ(built.counter, 0u);
    }
}

TEST(TitleLayers, ContentAtTheRenderScale) {
    document::TitleSpec spec = title("Hello");
    spec.size = 96;
    spec.shadow = true;
    spec.outline = 3;
    spec.outline_color = {0, 1, 0, 1};
    spec.boxed = true;
    spec.box_color = {0, 0, 1, 0.5f};
    spec.tracking = 7;
    spec.bold = false;
    spec.italic = true;
    spec.align = document::TextAlign::Right;
    spec.font = "DejaVu Sans";
    const Built built = build(spec, 0.5);
    ASSERT_TRUE(built.layer);
    const auto& text = text_of(*built.layer);
    // Size and outline follow the render scale (96 * 0.5 = 48, 3 * 0.5 = 1.5) and the box margin
    // follows the scaled size (0.3 * 48 = 14.4). Tracking stays at 7 whatever the scale.
    EXPECT_EQ(std::get<double>(text.size.form), 48);
    EXPECT_EQ(std::get<double>(text.tracking.form), 7);
    EXPECT_EQ(text.weight, 400);
    EXPECT_TRUE(text.italic);
    EXPECT_EQ(text.align, 2);
    EXPECT_EQ(text.family, "DejaVu Sans");
    EXPECT_EQ(text.text, "Hello");
    ASSERT_TRUE(text.outline_color);
    EXPECT_EQ(std::get<double>(text.outline_width.form), 1.5);
    ASSERT_TRUE(text.background_color);
    EXPECT_DOUBLE_EQ(text.background_margin, 0.3 * 48);
    EXPECT_EQ(std::get<double>(text.reveal.form), 1);

    ASSERT_EQ(built.layer->effects.size(), 1u);
    const auto& shadow = std::get<compositor::animated::DropShadow>(built.layer->effects[0].params);
    EXPECT_EQ(std::get<double>(shadow.distance.form), 2);
    EXPECT_EQ(std::get<double>(shadow.softness.form), 4);
    EXPECT_EQ(std::get<double>(shadow.direction.form), 135);
    // The shadow's strength sits in the alpha of its colour, 0.55, so its opacity stays at 1.
    EXPECT_EQ(std::get<double>(shadow.opacity.form), 1);
    EXPECT_EQ((std::get<std::array<double, 4>>(shadow.color.form)),
              (std::array<double, 4>{0, 0, 0, 0.55}));

    // Start and end are on the timeline, 10 to 12 for this clip. The key times checked in the
    // other tests count from the clip's start, 0 to 2.
    EXPECT_EQ(built.layer->start, 10);
    EXPECT_EQ(built.layer->end, 12);
    EXPECT_EQ(built.layer->offset, 10);
    EXPECT_EQ(built.layer->id, 1u);
    EXPECT_EQ((std::get<Point>(built.layer->position.form)), (Point{960, 540}));

    // An outline of width 0 must leave the outline colour unset, not set with a zero width; the
    // same goes for the colour of a box that is off.
    spec.bold = true;
    spec.outline = 0;
    spec.boxed = false;
    const Built plain = build(spec);
    EXPECT_EQ(text_of(*plain.layer).weight, 700);
    EXPECT_FALSE(text_of(*plain.layer).outline_color);
    EXPECT_FALSE(text_of(*plain.layer).background_color);
}

// Half of the 2 s clip is 1 s, so a motion of 1.5 s is cut to 1 s. The entrance then ends where
// the exit begins, and the two share a single key at 1 instead of leaving two at the same time. At
// 0.5 s they stay apart, with keys at 0.5 and 1.5.
TEST(TitleLayers, MotionIsCappedAtHalfTheDuration) {
    document::TitleSpec spec = title("Hi");
    spec.enter = spec.exit = document::TitleMotion::Fade;
    spec.motion_seconds = 1.5;
    const Built capped = build(spec);
    EXPECT_EQ(keys_of(capped.layer->opacity),
              (std::vector<std::pair<double, double>>{{0, 0}, {1, 1}, {2, 0}}));
    spec.motion_seconds = 0.5;
    EXPECT_EQ(keys_of(build(spec).layer->opacity),
              (std::vector<std::pair<double, double>>{{0, 0}, {0.5, 1}, {1.5, 1}, {2, 0}}));
    // A motion without a positive length leaves constant values, although enter and exit are still
    // set to Fade.
    for (const double none : {0.0, -1.0}) {
        spec.motion_seconds = none;
        const Built still = build(spec);
        EXPECT_EQ(std::get<double>(still.layer->opacity.form), 1);
        EXPECT_EQ((std::get<Point>(still.layer->position.form)), (Point{960, 540}));
    }
}

// Each motion is tried alone, as an entrance and as an exit. The keys at 0.5 and 1.5 rest on the
// spec's default motion length, which is not set here.
TEST(TitleLayers, EachMotionsKeys) {
    using M = document::TitleMotion;
    const Point P{960, 540};
    struct Case {
        M kind;
        bool entrance;
        std::vector<std::pair<double, double>> opacity;
        std::vector<std::pair<double, Point>> position;
        std::vector<std::pair<double, Point>> scale;
        std::vector<std::pair<double, double>> reveal;
    };
    // Rise starts 0.08 * 1080 = 86.4 below the middle and FromLeft 0.25 * 1920 = 480 to the left
    // of it. An exit is the entrance run backwards, so the title leaves towards the side it would
    // have come from.
    const Case cases[] = {
        {M::Fade, true, {{0, 0}, {0.5, 1}}, {}, {}, {}},
        {M::Rise, true, {{0, 0}, {0.5, 1}}, {{0, {960, 540 + 0.08 * H}}, {0.5, P}}, {}, {}},
        {M::FromLeft, true, {{0, 0}, {0.5, 1}}, {{0, {960 - 0.25 * W, 540}}, {0.5, P}}, {}, {}},
        {M::Zoom, true, {{0, 0}, {0.5, 1}}, {}, {{0, {0.6, 0.6}}, {0.5, {1, 1}}}, {}},
        {M::Typewriter, true, {}, {}, {}, {{0, 0}, {0.5, 1}}},
        {M::Fade, false, {{1.5, 1}, {2, 0}}, {}, {}, {}},
        {M::Rise, false, {{1.5, 1}, {2, 0}}, {{1.5, P}, {2, {960, 540 + 0.08 * H}}}, {}, {}},
        {M::FromLeft, false, {{1.5, 1}, {2, 0}}, {{1.5, P}, {2, {960 - 0.25 * W, 540}}}, {}, {}},
        {M::Zoom, false, {{1.5, 1}, {2, 0}}, {}, {{1.5, {1, 1}}, {2, {0.6, 0.6}}}, {}},
        {M::Typewriter, false, {}, {}, {}, {{1.5, 1}, {2, 0}}},
    };
    for (const Case& c : cases) {
        document::TitleSpec spec = title("Hi");
        (c.entrance ? spec.enter : spec.exit) = c.kind;
        const Built built = build(spec);
        ASSERT_TRUE(built.layer);
        const auto& layer = *built.layer;
        EXPECT_EQ(keys_of(layer.opacity), c.opacity) << int(c.kind) << c.entrance;
        EXPECT_EQ(keys_of(layer.position), c.position) << int(c.kind) << c.entrance;
        EXPECT_EQ(keys_of(layer.scale), c.scale) << int(c.kind) << c.entrance;
        EXPECT_EQ(keys_of(text_of(layer).reveal), c.reveal) << int(c.kind) << c.entrance;
        // Typewriter works through `reveal` alone, so the text must be fully opaque from the
        // start.
        if (c.opacity.empty()) {
            EXPECT_EQ(std::get<double>(layer.opacity.form), 1);
        }
        // point keys are eased at both ends, scalar keys run straight
        if (const auto* moves =
                std::get_if<std::shared_ptr<const PointAnimation>>(&layer.position.form)) {
            for (const auto& key : (*moves)->keys()) {
                EXPECT_EQ(key.interpolation, compositor::KeyInterpolation::Bezier);
                EXPECT_TRUE(key.eased_in);
                EXPECT_DOUBLE_EQ(key.ease_in_influence, 1.0 / 3);
                EXPECT_EQ(key.ease_out_speed, 0);
            }
        }
        if (const auto* fades =
                std::get_if<std::shared_ptr<const ScalarAnimation>>(&layer.opacity.form)) {
            for (const auto& key : (*fades)->keys()) {
                EXPECT_EQ(key.interpolation, compositor::KeyInterpolation::Linear);
            }
        }
    }
}

TEST(TitleLayers, AnchorRollAndName) {
    struct Case {
        std::string text;
        double anchor;  // over S
        double roll_lines;
        std::string name;
    };
    // The anchor moves by 0.6 of the size for each further line: -0.35, 0.25, 0.85. It counts the
    // empty line after a final newline, the roll height does not, so "A\nB\n" has the anchor of
    // three lines and the roll of two. The name is the first line without its carriage return, cut
    // to 64 characters, not bytes: the four of "été " leave room for 60 more.
    const Case cases[] = {
        {"one", -0.35, 1, "one"},
        {"a\nb\nc", 0.85, 3, "a"},
        {"A\nB\n", 0.85, 2, "A"},
        {"first\r\nsecond", 0.25, 2, "first"},
        {std::string(70, 'x') + "\ny", 0.25, 2, std::string(64, 'x')},
        {"\u00e9t\u00e9 " + std::string(70, 'z'), -0.35, 1,
         "\u00e9t\u00e9 " + std::string(60, 'z')},
    };
    for (const Case& c : cases) {
        document::TitleSpec spec = title(c.text);
        spec.size = 50;
        spec.x = 0.25;
        spec.roll = true;
        const Built built = build(spec, 0.5);
        ASSERT_TRUE(built.layer) << c.text;
        const double S = 25;
        EXPECT_NEAR((std::get<Point>(built.layer->anchor.form))[1], c.anchor * S, 1e-9) << c.text;
        EXPECT_EQ(built.layer->name, c.name);
        // One line at size 50 * 0.5 = 25 is 31.25 high. It starts at 1080 + 3.125, just below the
        // frame, and ends at -31.25, above it, over the clip's whole 2 s.
        const double roll = c.roll_lines * 25 * 1.25;
        EXPECT_EQ(
            keys_of(built.layer->position),
            (std::vector<std::pair<double, Point>>{{0, {480, H + 0.1 * roll}}, {2, {480, -roll}}}))
            << c.text;
        const auto& rolling =
            std::get<std::shared_ptr<const PointAnimation>>(built.layer->position.form);
        // Unlike the eased position keys of a motion, a roll must run at constant speed.
        for (const auto& key : rolling->keys())
            EXPECT_EQ(key.interpolation, compositor::KeyInterpolation::Linear);
    }
    // Leading empty lines count, a final newline adds none, and empty text still counts as one
    // line.
    EXPECT_EQ(text_line_count("A\nB\n"), 2u);
    EXPECT_EQ(text_line_count("\n\nA"), 3u);
    EXPECT_EQ(text_line_count(""), 1u);
}

TEST(TitleLayers, SettingsOutOfRangeAreRefusedAndLogged) {
    struct Case {
        const char* what;
        document::TitleSpec spec;
        double scale;
        base::Time duration;
    };
    const auto with = [](auto change) {
        document::TitleSpec spec = title("Hi");
        change(spec);
        return spec;
    };
    // Several cases lie just past a limit that the edge title below still meets: 96 * 43 = 4128
    // against a size of 4096, 1000001 against 1000000 seconds, and 20001 against 20000 characters.
    const Case cases[] = {
        {"size", with([](auto& s) { s.size = 96; }), 43, seconds(2)},
        {"negative scale", title("Hi"), -1, seconds(2)},
        {"duration", title("Hi"), 1, seconds(1000001)},
        {"x", with([](auto& s) { s.x = NAN; }), 1, seconds(2)},
        {"y", with([](auto& s) { s.y = INFINITY; }), 1, seconds(2)},
        {"tracking", with([](auto& s) { s.tracking = NAN; }), 1, seconds(2)},
        {"motion", with([](auto& s) { s.motion_seconds = INFINITY; }), 1, seconds(2)},
        {"outline", with([](auto& s) { s.outline = 200; }), 6, seconds(2)},
        {"shadow", with([](auto& s) {
             // The scaled size is only 126, well in range, so the refusal has to come from the
             // shadow's own values.
             s.shadow = true;
             s.size = 1;
         }),
         126, seconds(2)},
        {"box", with([](auto& s) {
             // The scaled size is 4000, still under 4096; it is the box margin, 0.3 * 4000 = 1200,
             // that goes too far.
             s.boxed = true;
             s.size = 1000;
         }),
         4, seconds(2)},
        {"text", with([](auto& s) { s.text = std::string(20001, 'a'); }), 1, seconds(2)},
    };
    for (const Case& c : cases) {
        const Built built = build(c.spec, c.scale, c.duration);
        EXPECT_FALSE(built.layer) << c.what;
        // A refused title must not use up a layer id.
        EXPECT_EQ(built.counter, 0u) << c.what;
        ASSERT_EQ(built.logs.size(), 1u) << c.what;
        EXPECT_EQ(built.logs[0].level, spdlog::level::info);
        EXPECT_EQ(built.logs[0].target, "vantor_app::render");
        EXPECT_EQ(built.logs[0].text,
                  "a title could not be laid out: the title settings are out of range");
    }
    // the edges themselves are in range
    document::TitleSpec edge = title(std::string(20000, 'a'));
    edge.size = 4096;
    EXPECT_TRUE(build(edge, 1, seconds(1000000)).layer);
}

TEST(TitleLayers, ClipOpacityScalesOnlyAConstantOpacity) {
    struct Case {
        document::TitleMotion enter;
        document::Param opacity;
        double expected;  // NaN: keyed by the fade
    };
    document::Param keyed = document::Param::number(50);
    // Neither the base value 50 nor the key's 20 may reach the layer: a keyed clip opacity is
    // passed over and the layer stays at 1.
    keyed.keys = {{seconds(0), document::Value(20.0), document::Interpolation::Linear, {}, {}}};
    // Clip opacity is a percentage, limited to 1 after division: 150 gives 1, not 1.5. `true`
    // counts as the number 1 and gives 0.01, while text gives 0. With a fade, the keys still run
    // from 0 to 1 and are not halved by the 50.
    const Case cases[] = {
        {document::TitleMotion::None, document::Param::number(50), 0.5},
        {document::TitleMotion::None, document::Param::number(150), 1},
        {document::TitleMotion::None, document::Param{document::Value(true), {}}, 0.01},
        {document::TitleMotion::None, document::Param{document::Value(std::string("x")), {}}, 0},
        {document::TitleMotion::None, keyed, 1},
        {document::TitleMotion::Fade, document::Param::number(50), NAN},
    };
    for (const Case& c : cases) {
        document::TitleSpec spec = title("Hi");
        spec.enter = c.enter;
        document::Clip clip =
            document::Clip::create(1, document::TitleSource{}, seconds(0), seconds(2));
        document::make_mut(clip.transform).opacity = c.opacity;
        // Moved off centre on purpose: if the clip's position were applied, the last check would
        // no longer find (960, 540).
        document::make_mut(clip.transform).position = document::Param::point(500, 500);
        const Built built = build(spec, 1, seconds(2), clip);
        ASSERT_TRUE(built.layer);
        // NaN is unequal even to itself, so the marker has to be tested with isnan.
        if (std::isnan(c.expected)) {
            EXPECT_EQ(keys_of(built.layer->opacity),
                      (std::vector<std::pair<double, double>>{{0, 0}, {0.5, 1}}));
        } else {
            EXPECT_DOUBLE_EQ(std::get<double>(built.layer->opacity.form), c.expected);
        }
        // no other part of the transform applies
        EXPECT_EQ((std::get<Point>(built.layer->position.form)), (Point{960, 540}));
    }
}

// The mask comes first in the clip's list, yet the result is the title's own shadow and then the
// blur. The mask is neither kept as an effect nor turned into a layer mask.
TEST(TitleLayers, EffectsFollowTheShadowMasksDropped) {
    document::Clip clip =
        document::Clip::create(1, document::TitleSource{}, seconds(0), seconds(2));
    std::vector<document::Effect> effects;
    for (const char* kind : {"mask_ellipse", "blur.gaussian"}) {
        document::Effect effect;
        effect.kind = kind;
        effect.params = document::Effect::from_def(document::EffectDef::by_id(kind)->params);
        effects.push_back(effect);
    }
    clip.effects = document::share(effects);
    clip.blend = document::ClipBlend::Screen;
    document::TitleSpec spec = title("Hi");
    spec.shadow = true;
    const Built built = build(spec, 1, seconds(2), clip);
    ASSERT_TRUE(built.layer);
    ASSERT_EQ(built.layer->effects.size(), 2u);
    EXPECT_TRUE(
        std::holds_alternative<compositor::animated::DropShadow>(built.layer->effects[0].params));
    EXPECT_TRUE(std::holds_alternative<compositor::animated::Blur>(built.layer->effects[1].params));
    EXPECT_TRUE(built.layer->masks.empty());
    EXPECT_EQ(built.layer->blend, raster::BlendMode::Screen);
}

// build() hands the spec over directly; here it is written into the clip's source and has to be
// read back from there, so this also covers the stored form.
TEST(TitleLayers, ReachedThroughTheClipBuilder) {
    BuildContext context = test::context_of(test::project_of({}), 0.5);
    document::TitleSpec spec = title("Through");
    spec.size = 96;
    const document::Clip clip = document::Clip::create(
        1, document::TitleSource{document::write_title_spec(spec)}, seconds(0), seconds(2));
    const auto layer = build_clip_layer(context, 1920, 1080, clip, seconds(1), 960, 540, 0);
    ASSERT_TRUE(layer);
    EXPECT_EQ(text_of(*layer).text, "Through");
    EXPECT_EQ(std::get<double>(text_of(*layer).size.form), 48);
    // The middle of the 960 x 540 output, not of the 1920 x 1080 project.
    EXPECT_EQ((std::get<Point>(layer->position.form)), (Point{480, 270}));
}

}  // namespace
}  // namespace canvas::render
