// The inspector's row builders: their models, their elements by interface mode, and the clip
// commands their listeners run.

#include <gtest/gtest.h>

#include <cmath>

#include "panel_probe.hpp"
#include "project_builder.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "ui/widgets/slider.hpp"
#include "vantor_app/editor/commands/clip_inspector_commands.hpp"
#include "vantor_app/editor/views/panels/row_builders.hpp"

namespace vantor_app::editor::panels {
namespace {

using ai::testing::ProjectBuilder;
using base::Time;
using testing::clip_in;
using testing::EditorWindow;
using testing::history_steps;
namespace doc = document;

// Every builder test depends on the id 7 given here: the expected element ids end in it, as in
// "fade-in-7", so the two have to change together.
doc::Clip clip_of(Time duration) {
    return doc::Clip::create(7, doc::MediaSource{100}, {0, 1}, duration);
}

// The duration in seconds is held between 0.1 and 10. 7/2 s passes through as 3.5, 30 s is cut to
// 10, and 1/25 s, which is 0.04, is raised to 0.1, so even a clip of one short frame leaves the
// slider a range.
TEST(RowBuilders, FadeMaximumIsTheDurationHeldWithinATenthAndTenSeconds) {
    const struct {
        Time duration;
        double max;
    } cases[] = {{{3, 1}, 3},    {{30, 1}, 10},  {{20, 1}, 10},
                 {{1, 25}, 0.1}, {{1, 20}, 0.1}, {{7, 2}, 3.5}};
    for (const auto& c : cases) {
        doc::Clip clip = clip_of(c.duration);
        // Only the fade-out is set. The values 0 and 0.5 below then show that the last argument of
        // clip_fade_row picks the side: true reads the fade-in, false the fade-out.
        doc::make_mut(clip.audio).fade_out = {1, 2};
        const FadeRow in = clip_fade_row("fade-in", clip, true);
        const FadeRow out = clip_fade_row("fade-out", clip, false);
        EXPECT_DOUBLE_EQ(in.max, c.max) << c.duration.num << "/" << c.duration.den;
        EXPECT_EQ(in.slider_id, "fade-in-7");
        EXPECT_EQ(in.value, 0);
        EXPECT_EQ(out.value, 0.5);
    }
}

// The row reports what the parameter holds at the given time, even where the slider could not
// reach it: a scale of 900 stays 900. Whether the row is animated depends on the keys alone, not
// on the interface mode.
TEST(RowBuilders, ParamRowShowsTheValueAtTheTimeUnclamped) {
    doc::Clip clip = clip_of({4, 1});
    doc::Transform& transform = doc::make_mut(clip.transform);
    transform.scale = doc::Param::number(900);  // above any slider's range
    using doc::Interpolation;
    // Two linear keys from 0 to 90 degrees over 2 s. At 1 s the row shows the halfway value, 45;
    // at 3 s, past the last key, it holds 90.
    transform.rotation.keys = {{{0, 1}, 0.0, Interpolation::Linear, {}, {}},
                               {{2, 1}, 90.0, Interpolation::Linear, {}, {}}};
    // Pan gets a boolean and opacity a piece of text, to fix what a row shows for a value that is
    // no number: true becomes 1 and the text becomes 0.
    doc::make_mut(clip.audio).pan = doc::Param{doc::Value(true), {}};
    transform.opacity = doc::Param{doc::Value(std::string("half")), {}};
    const struct {
        ClipParam which;
        Time t;
        bool advanced;
        double value;
        bool animated;
        const char* prefix;
    } cases[] = {
        {ClipParam::Zoom, {0, 1}, false, 900, false, "zoom"},
        {ClipParam::Rotation, {1, 1}, true, 45, true, "rotation"},
        {ClipParam::Rotation, {3, 1}, false, 90, true, "rotation"},
        {ClipParam::Pan, {0, 1}, true, 1, false, "pan"},
        {ClipParam::Opacity, {0, 1}, true, 0, false, "opacity"},
        {ClipParam::Volume, {0, 1}, false, 0, false, "volume"},
    };
    for (const auto& c : cases) {
        const ClipParamRow row = clip_param_row(c.prefix, clip, c.t, c.which, c.advanced);
        EXPECT_EQ(row.slider_id, std::string(c.prefix) + "-7");
        EXPECT_DOUBLE_EQ(row.value, c.value) << c.prefix;
        EXPECT_EQ(row.animated, c.animated) << c.prefix;
        // The keyframe button's id is present in advanced mode only. The rotation case at 3 s
        // shows the difference from the flag above: it is animated, yet has no button in simple
        // mode.
        EXPECT_EQ(row.keyframe_id.has_value(), c.advanced);
        if (row.keyframe_id) {
            EXPECT_EQ(*row.keyframe_id, std::string(c.prefix) + "-kf-7");
        }
    }
}

// With step 1 a slider commits only minimum plus whole steps: a typed 0.4 pan became 0, and a
// transition of 0.1 .. 5 s could take 1.1 but not 1.
TEST(RowBuilders, StepsFollowTheShownDecimals) {
    using ui::components::slider::commit_value;
    using ui::components::slider::SliderRange;
    // The step is one unit of the last shown decimal: 1 for none, 0.1 for one, 0.01 for two. The
    // commits below use these steps, so a typed value keeps as many decimals as the row shows.
    EXPECT_EQ(slider_step(0), 1);
    EXPECT_DOUBLE_EQ(slider_step(1), 0.1);
    EXPECT_DOUBLE_EQ(slider_step(2), 0.01);
    // Steps are counted from the minimum, not from zero. From -1 in steps of 0.01, 0.4 is step 140
    // and so can be reached exactly.
    EXPECT_DOUBLE_EQ(*commit_value(SliderRange{-1, 1, slider_step(2), 0}, 0.4), 0.4);
    // The minimum here is itself a fraction: 1.0 is nine steps of 0.1 above 0.1. A step of 1 from
    // 0.1 would give only 0.1, 1.1, 2.1 and so on.
    EXPECT_DOUBLE_EQ(*commit_value(SliderRange{0.1, 5, slider_step(1), 2}, 1.0), 1.0);
    EXPECT_DOUBLE_EQ(*commit_value(SliderRange{-4, 4, slider_step(2), 0}, 1.234), 1.23);
    EXPECT_DOUBLE_EQ(*commit_value(SliderRange{0, 10, slider_step(1), 0}, 2.46), 2.5);
}

// Clip 7 on V1 from 1 s for 2 s, clip 8 on A1 from 0 s for 3 s.
document::Project clips_project() {
    ProjectBuilder b;
    // The first number picks the track, 2 for V1 and 5 for A1, and the second is the clip's id.
    // The times are the start and the duration, not the start and the end.
    b.add(2, 7, {1, 1}, {2, 1});
    b.add(5, 8, {0, 1}, {3, 1});
    return b.build();
}

// The same command has two results. Without keys it replaces the constant and the time plays no
// part; once the parameter has a key, it writes a key at the given time and leaves the others
// alone.
TEST(ClipCommands, ParamValueIsTheConstantOrAKeyAtTheTime) {
    EditorWindow w;
    w.open(clips_project());
    w.run([](EditorCx& cx) { apply_clip_param(cx, 7, ClipParam::Opacity, {1, 2}, 40); });
    EXPECT_EQ(clip_in(w, 7).transform->opacity, doc::Param::number(40));
    // The step at current() is the one just committed, so this checks that the edit went through
    // the undo history and under which label.
    const auto& history = w.editor().active_document()->edits.history;
    EXPECT_EQ(history.steps()[history.current()].label,
              doc::history::StepLabel(ui::AppText::step_clip_setting));
    w.run([](EditorCx& cx) {
        // The playhead is in timeline time, while keys and the command's time argument are counted
        // from the clip's start. Clip 7 starts at 1 s, so a playhead at 3/2 s puts the key at 1/2
        // s.
        cx.editor.active_document()->playhead = {3, 2};
        toggle_clip_param_keyframe(cx, 7, ClipParam::Opacity);  // one key at 1/2 s
        apply_clip_param(cx, 7, ClipParam::Opacity, {1, 1}, 80);
    });
    const doc::Param& opacity = clip_in(w, 7).transform->opacity;
    // The second value did not overwrite the first key. An ASSERT is needed here because the lines
    // below index both keys.
    ASSERT_EQ(opacity.keys.size(), 2u);
    EXPECT_EQ(opacity.keys[0].time, (Time{1, 2}));
    EXPECT_EQ(opacity.keys[1].time, (Time{1, 1}));
    EXPECT_EQ(opacity.keys[1].value, doc::Value(80.0));
    EXPECT_EQ(opacity.keys[1].interpolation, doc::Interpolation::Linear);
}

// The button is a toggle over the whole parameter: with no keys it adds one at the playhead, and
// with a key it takes them off and leaves a constant.
TEST(ClipCommands, KeyframeButtonAddsOneKeyThenRemovesAll) {
    EditorWindow w;
    w.open(clips_project());
    // Sets the playhead and presses the button in one run, so the command sees the new position.
    const auto press = [&](Time playhead) {
        w.run([&](EditorCx& cx) {
            cx.editor.active_document()->playhead = playhead;
            toggle_clip_param_keyframe(cx, 8, ClipParam::Volume);
        });
    };
    // The constant is set before the first press, so that the value left after the keys are gone
    // can be told from the default.
    w.run([](EditorCx& cx) { apply_clip_param(cx, 8, ClipParam::Volume, {0, 1}, -6); });
    press({1, 1});
    ASSERT_EQ(clip_in(w, 8).audio->volume_db.keys.size(), 1u);
    EXPECT_EQ(clip_in(w, 8).audio->volume_db.keys[0].time, (Time{1, 1}));
    press({1, 1});
    EXPECT_EQ(clip_in(w, 8).audio->volume_db, doc::Param::number(-6));

    // Clip 8 runs from 0 to 3 s. Comparing the number of steps shows that a press outside the clip
    // does not even leave an empty undo step behind.
    const std::size_t before = history_steps(w);
    press({3, 1});  // the clip's end is outside it
    EXPECT_EQ(history_steps(w), before);
    EXPECT_TRUE(clip_in(w, 8).audio->volume_db.keys.empty());
}

// Seconds rounded to milliseconds against Python's fractions.
std::string python_fade(double seconds) {
    // Python rounds half up and cuts negative lengths to zero: 0.0005 s is 0.5 ms and gives
    // 1/1000, and -1.0 gives 0/1. Fraction prints in lowest terms, so 1235 ms comes out as
    // 247/200.
    const std::string script =
        "from fractions import Fraction as F; from decimal import Decimal, ROUND_HALF_UP; "
        "ms = int(Decimal(repr(" +
        std::to_string(seconds) +
        " * 1000)).quantize(Decimal(1), rounding=ROUND_HALF_UP)); f = F(max(ms, 0), 1000); "
        "print(f'{f.numerator}/{f.denominator}')";
    return testing::python_line(script);
}

TEST(ClipCommands, FadeLengthIsWholeMilliseconds) {
    for (const double seconds : {1.23456, 0.0005, 2.0, 0.1234, -1.0}) {
        const Time t = fade_length(seconds);
        // Comparing numerator and denominator as text also requires fade_length to return a
        // reduced fraction with a positive denominator; an equal value such as 1235/1000 would
        // fail.
        EXPECT_EQ(std::to_string(t.num) + "/" + std::to_string(t.den), python_fade(seconds))
            << seconds;
    }
    // Not a number counts as no fade. It is checked apart from the loop because its text form,
    // nan, is not a number Python could read in the script.
    EXPECT_EQ(fade_length(std::nan("")), (Time{0, 1}));
    EditorWindow w;
    w.open(clips_project());
    // false picks the fade-out here too. 1.23456 s is rounded to 1235 ms before it is stored.
    w.run([](EditorCx& cx) { apply_clip_fade(cx, 8, false, 1.23456); });
    EXPECT_EQ(clip_in(w, 8).audio->fade_out, (Time{247, 200}));
}

TEST(ClipCommands, PositionAxisAndItsKeyframeButton) {
    EditorWindow w;
    w.open(clips_project());
    w.run([](EditorCx& cx) {
        // Axis 0 is the first coordinate and axis 1 the second. Each call has to keep the other
        // coordinate, or the second would lose the 120.
        apply_clip_position(cx, 7, {0, 1}, 0, 120);
        apply_clip_position(cx, 7, {0, 1}, 1, -40);
    });
    EXPECT_EQ(clip_in(w, 7).transform->position, doc::Param::point(120, -40));
    // No playhead check: the playhead at 0 lies before the clip.
    w.run([](EditorCx& cx) { toggle_position_keyframe(cx, 7, {1, 2}); });
    // One key holds the whole point, both axes together, taken from the constant position at the
    // moment of the press.
    ASSERT_EQ(clip_in(w, 7).transform->position.keys.size(), 1u);
    EXPECT_EQ(clip_in(w, 7).transform->position.keys[0].value, doc::Value(doc::Point{120, -40}));
}

TEST(ClipCommands, MissingAndLockedClipsChangeNothing) {
    EditorWindow w;
    ProjectBuilder b;
    b.add(2, 7, {1, 1}, {2, 1});
    // The lock is on track 2, not on the clip; clip 7 is refused because of the track it lies on.
    b.lock(2);
    w.open(b.build());
    const std::size_t before = history_steps(w);
    // One call names a clip on the locked track and the other an id that no clip has. Both have to
    // return without an edit and without an undo step.
    w.run([](EditorCx& cx) {
        apply_clip_param(cx, 7, ClipParam::Zoom, {0, 1}, 150);
        apply_clip_param(cx, 99, ClipParam::Zoom, {0, 1}, 150);
    });
    EXPECT_EQ(history_steps(w), before);
    EXPECT_EQ(clip_in(w, 7).transform->scale, doc::Param::number(100));
}

TEST(RowBuilders, ElementsByInterfaceMode) {
    for (const bool advanced : {false, true}) {
        EditorWindow w(shell::RecentFiles{}, true);
        // The mode is set before the probe draws for the first time, so the rows are built in it
        // from the start.
        ui::set_advanced_mode(advanced, w.app());
        w.open(clips_project());
        testing::PanelProbe probe(w, [](EditorCx& cx) {
            // Picks the first clip on the first video track of the first sequence, which is clip
            // 7. That is why the ids looked up below end in -7.
            const doc::ClipBody& clip = [&]() -> const doc::ClipBody& {
                const doc::Sequence& s =
                    *(*cx.editor.active_document()->project().timeline.sequences)[0];
                return *(*s.video_tracks)[0]->clips[0];
            }();
            return platform::ui::div()
                .flex_col()
                .child(render_clip_param_row(cx, "zoom", "Zoom", clip, {0, 1}, ClipParam::Zoom,
                                             {10, 400, 100, 0}, "%"))
                .child(render_clip_fade_row(cx, "fade-in", "Fade in", clip, true))
                .child(
                    render_keyframe_toggle(cx, clip.id, false, {0, 1},
                                           render_inspector_value_row(cx, clip.id, {0, 1}, "pos-x",
                                                                      "Left and right", 0, 0),
                                           "pos-kf"))
                .child(panel_column_element("Speed", platform::ui::div()));
        });
        EXPECT_TRUE(probe.has("zoom-7"));
        // The parameter row decides about its own keyframe button by the mode. The position button
        // below shows in both modes, because render_keyframe_toggle is called here directly.
        EXPECT_EQ(probe.has("zoom-kf-7"), advanced);
        EXPECT_TRUE(probe.has("fade-in-7"));
        EXPECT_TRUE(probe.has("pos-x-7"));
        EXPECT_TRUE(probe.has("pos-kf-7"));
    }
}

}  // namespace
}  // namespace vantor_app::editor::panels
