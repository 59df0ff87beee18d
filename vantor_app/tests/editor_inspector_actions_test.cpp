// The actions of the clip, title and effects inspectors', the transition panel's, the mixer's and
// the transcript's controls: each dispatched in the editor window reaches its command.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "document/title_spec.hpp"
#include "document/transcript.hpp"
#include "editor_commands_fixture.hpp"
#include "panel_probe.hpp"
#include "vantor_app/editor/state/clip_actions.hpp"
#include "vantor_app/editor/state/effect_actions.hpp"
#include "vantor_app/editor/state/mixer_actions.hpp"
#include "vantor_app/editor/state/title_actions.hpp"
#include "vantor_app/editor/state/track_sound.hpp"
#include "vantor_app/editor/state/transcript_actions.hpp"
#include "vantor_app/editor/views/panels/title_inspector.hpp"

namespace vantor_app::editor {
namespace {

namespace doc = document;
namespace edits = vantor_edits;
namespace pui = platform::ui;
using testing::CommandWindow;
using testing::ProjectBuilder;
using testing::Time;
using ui::AppText;

// Clip 7 (effects 11 and 12) and clip 8 on V1 with the wipe 500 at their cut at 4 s, the title
// 20 (no shadow, no box) on V2, clip 30 on A1, and ten words, word i from i + 0.5 s.
doc::Project inspected() {
    ProjectBuilder b;
    // The order matters to the rows below: effect 11 sits at index 0 and effect 12 at index 1, so
    // moving 12 up puts it at index 0. Both start with no parameters set.
    doc::make_mut(b.clip(2, 7, {0, 1}, {4, 1}).effects) = {
        {11, "blur.gaussian", true, {}}, {12, "color.basic", true, {}}};
    // Starts at 4 s, exactly where clip 7 ends, which makes the cut that the wipe sits on.
    b.add(2, 8, {4, 1}, {4, 1});
    doc::Transition wipe;
    wipe.id = 500;
    wipe.kind = {doc::TransitionType::Wipe, {}};
    wipe.at = {4, 1};
    wipe.duration = {1, 1};
    doc::make_mut(b.track(2).transitions).push_back(doc::share(std::move(wipe)));
    doc::TitleSpec look = doc::TitleSpec::default_with_text("Hello");
    // Off at the start, so that the row switching the shadow on makes a real change.
    look.shadow = false;
    b.clip(3, 20, {0, 1}, {4, 1}).source = doc::TitleSource{doc::write_title_spec(look)};
    b.add(5, 30, {0, 1}, {4, 1});
    doc::Transcript transcript;
    // Word 4, for example, runs from 4.5 s to 4.9 s and reads " w4", with a leading space.
    for (int i = 0; i < 10; ++i)
        transcript.words.push_back({i + 0.5, i + 0.9, " w" + std::to_string(i)});
    doc::write_transcript(transcript, b.sequence());
    return b.build();
}

const doc::ClipBody& clip(CommandWindow& f, std::uint64_t id) {
    return testing::clip_in(f.w, id);
}

// Reads the look afresh from the stored fields, so a check sees what the action wrote. std::get
// throws if clip 20 no longer has a title source.
doc::TitleSpec title(CommandWindow& f) {
    return doc::read_title_spec(std::get<doc::TitleSource>(clip(f, 20).source).fields);
}

// Finds the transition by its id on track 2, whatever its kind has become, and gives null once it
// is gone. The row that removes it relies on the null; the other rows assert the pointer before
// using it.
const doc::Transition* wipe(CommandWindow& f) {
    for (const auto& transition : *f.track(2).transitions)
        if (transition->id == 500) return transition.get();
    return nullptr;
}

// Reads the label at the history's current index, which is the newest step right after an edit.
std::string last_step(CommandWindow& f) {
    const auto& history = f.tab().edits.history;
    return std::string(doc::history::label_text(history.steps()[history.current()].label));
}

template <class A, class... Fields>
std::shared_ptr<const pui::Action> action(Fields... fields) {
    // The field types are deduced from the arguments in a row, so std::size_t(2) arrives as a
    // std::size_t and a plain 7 as an int. The result is held as a pointer to the base Action,
    // which lets one table mix different actions.
    return std::make_shared<const A>(fields...);
}

// With clip 7 selected and the playhead at 0, the action dispatched in the editor's window makes
// one step under `step` (none without it), and `check` finds its edit.
TEST(InspectorActions, EachReachesItsCommand) {
    struct Row {
        const char* name;
        std::shared_ptr<const pui::Action> action;
        // Empty means the action must leave the history alone, as with opening a sheet or clicking
        // a word.
        std::optional<AppText> step;
        std::function<void(CommandWindow&)> check;
    };
    using enum AppText;
    // The actions carry the id of the clip, title, track or transition they change. Percentages
    // are not all kept alike: a clip's opacity of 50 is stored as 50, while the title box's
    // opacity of 40 becomes an alpha of 0.4.
    const std::vector<Row> rows{
        {"a setting's slider", action<edits::SetClipParam>(7, ClipParam::Opacity, Time{}, 50.0),
         step_clip_setting,
         [](CommandWindow& f) {
             EXPECT_EQ(clip(f, 7).transform->opacity, doc::Param::number(50));
         }},
        {"a setting's keyframe button", action<edits::ToggleClipParamKeyframe>(7, ClipParam::Zoom),
         step_keyframe,
         [](CommandWindow& f) { EXPECT_EQ(clip(f, 7).transform->scale.keys.size(), 1u); }},
        {"the fade in", action<edits::SetClipFade>(30, true, 1.5), step_fade,
         [](CommandWindow& f) { EXPECT_EQ(clip(f, 30).audio->fade_in.seconds(), 1.5); }},
        {"the position's y", action<edits::SetClipPosition>(7, Time{}, 1, 40.0), step_position,
         [](CommandWindow& f) {
             // The position is a parameter that can vary over time, so it is evaluated at the time
             // the action named, which is 0.
             const doc::Value at = clip(f, 7).transform->position.value_at(Time{});
             // std::get below would throw on another kind of value. A failed assertion here leaves
             // only this lambda, and the loop goes on to the next row.
             ASSERT_TRUE(std::holds_alternative<doc::Point>(at));
             EXPECT_EQ(std::get<doc::Point>(at).y, 40);
         }},
        {"the position's keyframe button", action<edits::TogglePositionKeyframe>(7, Time{1, 1}),
         step_keyframe,
         [](CommandWindow& f) { EXPECT_EQ(clip(f, 7).transform->position.keys.size(), 1u); }},
        {"fill the frame", action<edits::PickFitMode>(7, std::size_t(1), std::optional(150.0)),
         step_size,
         [](CommandWindow& f) {
             // The 150 sent along with the fit mode is what ends up as the clip's scale.
             EXPECT_EQ(clip(f, 7).transform->scale, doc::Param::number(150));
         }},
        {"the vertical mirror", action<edits::ToggleClipFlip>(7, true), step_mirror,
         [](CommandWindow& f) { EXPECT_TRUE(clip(f, 7).transform->flip_v); }},
        {"the right crop", action<edits::SetClipCrop>(7, std::size_t(2), 30.0), step_crop,
         [](CommandWindow& f) { EXPECT_EQ(clip(f, 7).transform->crop[2], 30); }},
        {"the slow zoom", action<edits::AddSlowZoom>(7), step_slow_zoom,
         [](CommandWindow& f) { EXPECT_EQ(clip(f, 7).transform->scale.keys.size(), 2u); }},
        {"twice the speed", action<edits::PickSpeedPreset>(7, std::size_t(2)), step_speed,
         [](CommandWindow& f) { EXPECT_EQ(clip(f, 7).speed.ratio, 2); }},
        {"the custom speed opens the sheet", action<edits::PickSpeedPreset>(7, std::size_t(3)),
         std::nullopt,
         [](CommandWindow& f) {
             // Preset index 2 sets a ratio of 2 at once, but index 3 only opens a sheet,
             // recognised by its "sheet-ok" element. The speed has not been edited yet, hence no
             // step.
             EXPECT_TRUE(testing::dump_bounds(f.w.window->dump(), "sheet-ok"));
         }},
        {"reverse", action<edits::SetClipReverse>(7, true), step_speed,
         [](CommandWindow& f) { EXPECT_TRUE(clip(f, 7).speed.reverse); }},
        {"the clip's mute", action<edits::SetClipMute>(30, true), step_clip_setting,
         [](CommandWindow& f) { EXPECT_TRUE(clip(f, 30).audio->mute); }},
        {"the title's size", action<edits::SetTitleNumber>(20, TitleNumber::Size, 120.0),
         step_title_look, [](CommandWindow& f) { EXPECT_EQ(title(f).size, 120); }},
        {"the title box's opacity",
         action<edits::SetTitleNumber>(20, TitleNumber::BoxOpacity, 40.0), step_title_look,
         [](CommandWindow& f) { EXPECT_FLOAT_EQ(title(f).box_color.a, 0.4f); }},
        {"the title's length", action<edits::SetTitleNumber>(20, TitleNumber::Duration, 2.0),
         step_trim, [](CommandWindow& f) { EXPECT_EQ(clip(f, 20).duration.seconds(), 2); }},
        {"the title's alignment", action<edits::PickTitleAlign>(20, std::size_t(0)),
         step_title_look,
         [](CommandWindow& f) { EXPECT_EQ(title(f).align, doc::TextAlign::Left); }},
        {"italic", action<edits::ToggleTitleStyle>(20, TitleStyle::Italic), step_title_look,
         [](CommandWindow& f) { EXPECT_TRUE(title(f).italic); }},
        {"the shadow", action<edits::SetTitleSwitch>(20, TitleSwitch::Shadow, true),
         step_title_look, [](CommandWindow& f) { EXPECT_TRUE(title(f).shadow); }},
        {"the box", action<edits::SetTitleSwitch>(20, TitleSwitch::Box, true), step_title_look,
         [](CommandWindow& f) { EXPECT_TRUE(title(f).boxed); }},
        {"an outline swatch",
         action<edits::PickTitleColour>(20, TitleColourTarget::Outline, doc::Rgba{1, 0, 0, 1}),
         step_title_look,
         [](CommandWindow& f) { EXPECT_EQ(title(f).outline_color, (doc::Rgba{1, 0, 0, 1})); }},
        {"how it goes out", action<edits::PickTitleMotion>(20, false, doc::TitleMotion::Zoom),
         step_title_look,
         [](CommandWindow& f) { EXPECT_EQ(title(f).exit, doc::TitleMotion::Zoom); }},
        {"an effect's switch", action<edits::SetEffectEnabled>(7, std::uint64_t(11), false),
         step_effect, [](CommandWindow& f) { EXPECT_FALSE(clip(f, 7).effects->at(0).enabled); }},
        {"an effect moved up", action<edits::MoveEffectUp>(7, std::uint64_t(12)), step_effect,
         [](CommandWindow& f) { EXPECT_EQ(clip(f, 7).effects->at(0).id, 12u); }},
        {"an effect removed", action<edits::RemoveEffect>(7, std::uint64_t(11)),
         step_remove_effect,
         [](CommandWindow& f) { EXPECT_EQ(clip(f, 7).effects->size(), 1u); }},
        {"an effect's slider",
         action<edits::SetEffectParam>(7, std::uint64_t(11), std::string("strength"), Time{},
                                       20.0),
         step_effect,
         [](CommandWindow& f) {
             // Effect 11 was built without parameters, so "strength" is found only if the action
             // added it.
             EXPECT_EQ(clip(f, 7).effects->at(0).params.at("strength"), doc::Param::number(20));
         }},
        {"an effect's keyframe button",
         action<edits::ToggleEffectKeyframe>(7, std::uint64_t(11), std::string("strength"),
                                             Time{1, 1}),
         step_keyframe,
         [](CommandWindow& f) {
             // Here too the parameter is absent at first; switching the keyframe on at 1 s has to
             // create it with a single key.
             EXPECT_EQ(clip(f, 7).effects->at(0).params.at("strength").keys.size(), 1u);
         }},
        {"the wipe's direction", action<edits::PickTransitionDirection>(500, std::uint32_t(2)),
         step_transition,
         [](CommandWindow& f) {
             ASSERT_TRUE(wipe(f));
             // The direction's index is kept among the transition's parameters as a plain number.
             EXPECT_EQ(wipe(f)->params.at("direction"), doc::Param::number(2));
         }},
        {"a transition's kind", action<edits::PickTransitionKind>(500, doc::TransitionType::Push),
         step_transition,
         [](CommandWindow& f) {
             ASSERT_TRUE(wipe(f));
             // The transition is changed in place under id 500, which is why wipe() still finds it
             // as a push.
             EXPECT_EQ(wipe(f)->kind.type, doc::TransitionType::Push);
         }},
        {"a transition's length", action<edits::SetTransitionDuration>(500, 0.5),
         step_transition,
         [](CommandWindow& f) {
             ASSERT_TRUE(wipe(f));
             // Half of the 1 s it was built with.
             EXPECT_EQ(wipe(f)->duration.seconds(), 0.5);
         }},
        {"a transition removed", action<edits::RemoveTransition>(500), step_remove_transition,
         [](CommandWindow& f) { EXPECT_FALSE(wipe(f)); }},
        {"a track's role", action<edits::PickTrackRole>(5, doc::TrackRole::Music),
         step_track_role,
         [](CommandWindow& f) {
             EXPECT_EQ(f.track(5).role, doc::TrackRole::Music);
             // Picking the music role also turns on ducking with an amount of 12, the same amount
             // the "music under speech" row gets. Role and ducking together make one history step.
             EXPECT_EQ(duck_amount(f.track(5).extras), 12);
         }},
        {"a track's volume", action<edits::SetTrackVolume>(5, -6.0), step_track_volume,
         [](CommandWindow& f) { EXPECT_EQ(f.track(5).volume_db, -6); }},
        {"a track's pan", action<edits::SetTrackPan>(5, 0.5), step_track_volume,
         [](CommandWindow& f) { EXPECT_EQ(f.track(5).pan, 0.5); }},
        {"music under speech", action<edits::SetTrackDuck>(5, true), step_ducking,
         [](CommandWindow& f) { EXPECT_EQ(duck_amount(f.track(5).extras), 12); }},
        {"its amount", action<edits::SetDuckAmount>(5, 20.0), step_ducking,
         [](CommandWindow& f) { EXPECT_EQ(duck_amount(f.track(5).extras), 20); }},
        {"a sound preset", action<edits::ToggleSoundPreset>(5, std::size_t(4)), step_track_effects,
         [](CommandWindow& f) { EXPECT_TRUE(presets_present(f.track(5).extras)[4]); }},
        {"a word chip", action<edits::ClickTranscriptWord>(std::uint64_t(4), false), std::nullopt,
         [](CommandWindow& f) {
             // The selection is a pair of word indices, so one clicked word gives the same index
             // twice.
             EXPECT_EQ(f.editor().transcript_word_selection, std::pair(std::size_t(4), std::size_t(4)));
             // 9/2 is 4.5 s, the start of word 4: clicking a word also moves the playhead there.
             EXPECT_EQ(f.tab().playhead, (Time{9, 2}));
         }},
    };
    // Each row gets a new window and project, so no row sees another row's edit and rows can be
    // added or reordered freely.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CommandWindow f(inspected());
        // Clip 7 stays selected even for rows aimed at clip 20 or 30, transition 500 or track 5;
        // those actions must work from the id they carry.
        f.select_clips({7});
        // Taken after opening and selecting, so only what the action adds is measured.
        const std::size_t before = f.steps();
        // Goes through the window's dispatch instead of calling the command, so an action that no
        // handler picks up fails its row.
        f.w.window->window().dispatch_action(*row.action);
        f.w.window->settle();
        // Exactly one step: an edit split over two commits would need two undos and fails here.
        EXPECT_EQ(f.steps(), before + (row.step ? 1 : 0));
        if (row.step) {
            // The right number of steps is not enough; the label shows that the intended command
            // made it.
            EXPECT_EQ(last_step(f), ui::app_texts(*row.step));
        }
        // Runs after the window has settled, so it can look at the drawn window as well as at the
        // project.
        row.check(f);
    }
}

// The text area's text reaches only the title whose area the inspector shows, and the area
// remembers it as what it last committed.
TEST(InspectorActions, ATitlesTextReachesItOnlyThroughItsTextArea) {
    CommandWindow f(inspected());
    const std::size_t before = f.steps();
    // Nothing shows title 20's text area yet, so this text must be dropped without a step.
    f.w.window->window().dispatch_action(edits::SetTitleText(20, "Bye"));
    f.w.window->settle();
    EXPECT_EQ(f.steps(), before);
    EXPECT_EQ(title(f).text, "Hello");

    f.select_clips({20});
    // Drawing the inspector with title 20 selected is what creates title_input. Both the selection
    // and the probe are needed before the same action is dispatched again.
    testing::PanelProbe probe(f.w, [](EditorCx& cx) { return panels::render_title_inspector(cx); });
    ASSERT_TRUE(f.editor().title_input);
    f.w.window->window().dispatch_action(edits::SetTitleText(20, "Bye"));
    f.w.window->settle();
    EXPECT_EQ(title(f).text, "Bye");
    EXPECT_EQ(last_step(f), ui::app_texts(AppText::step_title_text));
    // If loaded kept the old "Hello", the area would no longer agree with the title it edits.
    EXPECT_EQ(f.editor().title_input->loaded, "Bye");
}

}  // namespace
}  // namespace vantor_app::editor
