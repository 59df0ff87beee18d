// The inspector's commands across clips and over time: copying and resetting colour, the ids of
// the effects they make, the effects browser's pick, the slider keyframe button's checks, and
// a mixer drag as one step.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/testing/scratch_dir.hpp"
#include "document/edit/generated_clips.hpp"
#include "editor_commands_fixture.hpp"
#include "ml/models/catalogue.hpp"
#include "shell/ml/models.hpp"
#include "vantor_app/editor/commands/clip_inspector_commands.hpp"
#include "vantor_app/editor/commands/colour_commands.hpp"
#include "vantor_app/editor/commands/effect_commands.hpp"
#include "vantor_app/editor/commands/mixer_commands.hpp"
#include "vantor_app/editor/commands/title_commands.hpp"
#include "vantor_app/editor/state/monitor/frame_task.hpp"
#include "vantor_app/editor/views/panels/menus.hpp"

namespace vantor_app::editor {
namespace {

using base::Time;
using testing::CommandWindow;
using testing::ProjectBuilder;
namespace doc = document;

doc::Effect effect(std::uint64_t id, std::string kind, bool on = true, doc::ParamMap params = {}) {
    return {id, std::move(kind), on, std::move(params)};
}

// The kinds come in the order of the clip's effect list, so comparing them checks the order as
// well as the contents.
std::vector<std::string> kinds(const doc::ClipBody& clip) {
    std::vector<std::string> out;
    for (const doc::Effect& e : *clip.effects) out.push_back(e.kind);
    return out;
}

// The reference points into the project as it is now. A command commits a new one, so the tests
// look the clip up again afterwards instead of keeping the reference.
const doc::ClipBody& clip_of(CommandWindow& f, std::uint64_t id) {
    for (const doc::TrackList* list : {&f.sequence().video_tracks, &f.sequence().audio_tracks})
        for (const auto& track : **list)
            for (const doc::ClipRef clip : track->clips)
                if (clip->id == id) return *clip;
    // Throwing ends the test with the id in the message, where a reference to nothing could not be
    // returned.
    throw std::logic_error("no clip " + std::to_string(id));
}

std::string label_of_current_step(CommandWindow& f) {
    // current() is the index of the step the project stands at, so a step must have been made
    // before the label is asked for.
    const auto& history = f.tab().edits.history;
    return std::string(doc::history::label_text(history.steps()[history.current()].label));
}

// Clip 7 on V1 holds a switched-off look and basic settings; 8 on V2 holds basic settings, a
// blur and a colour file; 9 on V3 holds nothing; 10 on A1 holds a blur.
ProjectBuilder colour_clips() {
    // The first number given to clip() and add() is the track's id: 2, 3 and 4 are V1 to V3 and 5
    // is A1. The tables below use these ids for the locked track, so locking 4 locks clip 9 and
    // locking 2 locks clip 7.
    ProjectBuilder b;
    // The look and the exposure carry values, while the effects of clip 8 have empty parameters. A
    // copied "color.basic" on clip 8 can thus be told from the one it had before.
    doc::ParamMap look;
    look["look"] = doc::Param::number(3);
    doc::ParamMap basic;
    basic["exposure"] = doc::Param::number(1.5);
    // The look is off on purpose: its copies are expected to be on.
    doc::make_mut(b.clip(2, 7, {0, 1}, {4, 1}).effects) = {effect(1, "color.look", false, look),
                                                           effect(2, "color.basic", true, basic)};
    doc::make_mut(b.clip(3, 8, {0, 1}, {4, 1}).effects) = {
        effect(3, "color.basic"), effect(4, "blur.gaussian"), effect(5, "color.lut")};
    b.add(4, 9, {0, 1}, {4, 1});
    doc::make_mut(b.clip(5, 10, {0, 1}, {4, 1}).effects) = {effect(6, "blur.gaussian")};
    return b;
}

TEST(ColourCommands, CopyColourTakesTheFirstClipsKindsToTheOthers) {
    const struct {
        const char* name;
        std::vector<std::uint64_t> selection;
        std::optional<std::uint64_t> locked_track;
        std::optional<std::string> toast;
        bool step;
    } cases[] = {
        {"two targets", {7, 8, 9}, std::nullopt, std::nullopt, true},
        {"the third on a locked track",
         {7, 8, 9},
         4,
         "That track is locked. Unlock it first.",
         false},
        {"a source without colour", {9, 8}, std::nullopt, std::nullopt, false},
        {"one clip", {7}, std::nullopt, "Select more clips to copy the colour to.", false},
        {"nothing selected", {}, std::nullopt, "Select a video clip first.", false},
        {"a source that is gone", {99, 8}, std::nullopt, "Select a video clip first.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectBuilder b = colour_clips();
        if (c.locked_track) b.lock(*c.locked_track);
        CommandWindow f(b);
        // One case selects 99, which no clip has, to show what happens when the source has gone
        // since it was selected.
        f.select_stale(c.selection);
        // The counter holds the id given out last, so the first effect made after this gets
        // counter + 1.
        const std::uint64_t counter = f.tab().project().timeline.next_id;
        const std::size_t steps = f.steps();
        f.command(on_copy_colour);
        EXPECT_EQ(f.toast(), c.toast);
        EXPECT_EQ(f.steps(), steps + (c.step ? 1 : 0));
        // A refusal is for the whole command. In the locked case clip 8 could have been changed,
        // as it comes before clip 9 in the selection, but it must still hold its own three effects
        // in their old order.
        if (!c.step) {
            EXPECT_EQ(kinds(clip_of(f, 8)),
                      (std::vector<std::string>{"color.basic", "blur.gaussian", "color.lut"}));
            continue;
        }
        EXPECT_EQ(label_of_current_step(f), "Copy colour");
        EXPECT_EQ(f.selected(), c.selection);
        const std::vector<std::string> copied{"color.look", "color.basic"};
        // Only the kinds the source has are replaced. Clip 8 loses its own "color.basic", keeps
        // the blur and the colour file, since clip 7 has neither, and gets the copies at the end
        // of its list.
        EXPECT_EQ(kinds(clip_of(f, 8)), (std::vector<std::string>{"blur.gaussian", "color.lut",
                                                                  "color.look", "color.basic"}));
        EXPECT_EQ(kinds(clip_of(f, 9)), copied);
        // Every copy is on, keeps the parameters and takes the next id of the counter.
        std::vector<std::uint64_t> ids;
        // The targets are walked in the order of the selection, which is also the order the ids
        // were given in: two effects for clip 8, then two for clip 9, four in a row.
        for (const std::uint64_t target : {8, 9})
            for (const doc::Effect& e : *clip_of(f, target).effects) {
                if (e.kind == "blur.gaussian" || e.kind == "color.lut") continue;
                EXPECT_TRUE(e.enabled);
                // Clip 7 is the source and is left as it was, so its look is still at index 0 and
                // its basic settings at 1.
                EXPECT_EQ(e.params,
                          clip_of(f, 7).effects->at(e.kind == "color.look" ? 0 : 1).params);
                ids.push_back(e.id);
            }
        EXPECT_EQ(ids,
                  (std::vector<std::uint64_t>{counter + 1, counter + 2, counter + 3, counter + 4}));
    }
}

TEST(ColourCommands, ResetColourRemovesEveryColourKindOfTheSelection) {
    const struct {
        std::vector<std::uint64_t> selection;
        std::optional<std::uint64_t> locked_track;
        bool step;
        std::vector<std::string> left_on_8;
    } cases[] = {
        {{7, 8, 10}, std::nullopt, true, {"blur.gaussian"}},
        {{9, 10}, std::nullopt, false, {"color.basic", "blur.gaussian", "color.lut"}},
        {{}, std::nullopt, false, {"color.basic", "blur.gaussian", "color.lut"}},
        {{8, 7}, 2, false, {"color.basic", "blur.gaussian", "color.lut"}},
    };
    // The last case selects clip 8 before clip 7, and the locked track is that of clip 7. Clip 8
    // must keep its colour all the same, since one locked target stops the whole reset. The two
    // cases with nothing to remove make no step, so undo gains no empty entry.
    for (const auto& c : cases) {
        ProjectBuilder b = colour_clips();
        if (c.locked_track) b.lock(*c.locked_track);
        CommandWindow f(b);
        f.select_clips(c.selection);
        const std::size_t steps = f.steps();
        f.command(on_reset_colour);
        EXPECT_EQ(f.steps(), steps + (c.step ? 1 : 0));
        // Resetting takes the colour file away too, unlike copying, which replaces just the kinds
        // its source holds. The blur is not a colour kind and stays.
        EXPECT_EQ(kinds(clip_of(f, 8)), c.left_on_8);
        if (c.step) {
            EXPECT_EQ(label_of_current_step(f), "Reset colour");
            EXPECT_TRUE(clip_of(f, 7).effects->empty());
            // The sound clip is part of the selection but has no colour, so it passes through
            // unchanged and does not stop the others.
            EXPECT_EQ(kinds(clip_of(f, 10)), std::vector<std::string>{"blur.gaussian"});
        }
        if (c.locked_track) {
            EXPECT_EQ(f.toast(), "That track is locked. Unlock it first.");
        }
    }
}

// A clip id plus the clip's highest effect id plus a constant would meet ids the counter gives
// out later; every made effect takes the counter's next id instead.
TEST(ColourCommands, MadeEffectsTakeTheCountersNextIds) {
    ProjectBuilder b;
    // The effect ids 7 and 12 are given by hand and leave a gap, so numbering the new effects
    // after the clip's highest id would show up as 13 instead of the counter's next.
    doc::make_mut(b.clip(2, 30, {0, 1}, {4, 1}).effects) = {effect(7, "blur.gaussian"),
                                                            effect(12, "sepia")};
    CommandWindow f(b);
    const std::uint64_t counter = f.tab().project().timeline.next_id;
    // Four commands run one after the other, and each makes one effect the clip lacks. The ids
    // therefore follow the order of the calls, from counter + 1 to counter + 4.
    f.run([](EditorCx& cx) {
        update_editor_colour_basic(cx, 30, "contrast", {0, 1}, 20);
        update_editor_colour_curves(cx, 30, 0, 5);
        on_colour_look_pick(cx, 30, 2);
        add_effect(cx, *doc::EffectDef::by_id("glow"), std::vector<std::uint64_t>{30});
    });
    // The table is in the order of the effect list and not of the calls. The basic settings were
    // made first and go to the front, before the two effects that were there, while the other
    // three are added behind them.
    const struct {
        std::string kind;
        std::uint64_t id;
    } expected[] = {
        {"color.basic", counter + 1},  {"blur.gaussian", 7},        {"sepia", 12},
        {"color.curves", counter + 2}, {"color.look", counter + 3}, {"glow", counter + 4}};
    const doc::ClipBody& clip = clip_of(f, 30);
    ASSERT_EQ(clip.effects->size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ((*clip.effects)[i].kind, expected[i].kind);
        EXPECT_EQ((*clip.effects)[i].id, expected[i].id) << expected[i].kind;
    }
}

TEST(EffectCommands, PickAddsTheEffectToTheSelectedVideoClips) {
    const struct {
        const char* name;
        std::string effect;
        std::vector<std::uint64_t> selection;
        std::optional<std::uint64_t> locked_track;
        std::optional<std::string> toast;
        std::vector<std::uint64_t> given;
    } cases[] = {
        {"two video clips and a sound clip",
         "blur.gaussian",
         {7, 10, 9},
         std::nullopt,
         std::nullopt,
         {7, 9}},
        {"only a sound clip",
         "blur.gaussian",
         {10},
         std::nullopt,
         "Select a video clip first.",
         {}},
        {"the second of three on a locked track",
         "sepia",
         {7, 8, 9},
         3,
         "That track is locked. Unlock it first.",
         {}},
        {"an id the catalogue lacks", "no.such", {7}, std::nullopt, std::nullopt, {}},
    };
    // An empty given list stands for a pick that changes nothing: no step, no new effect, and the
    // inspector stays on its tab. In the locked case clip 8 is the middle one of three, and
    // neither the clip before it nor the one after it may get the effect.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectBuilder b = colour_clips();
        if (c.locked_track) b.lock(*c.locked_track);
        CommandWindow f(b);
        f.select_clips(c.selection);
        const std::size_t steps = f.steps();
        f.run([&](EditorCx& cx) { on_effect_pick(cx, c.effect); });
        EXPECT_EQ(f.toast(), c.toast);
        EXPECT_EQ(f.steps(), steps + (c.given.empty() ? 0 : 1));
        // The inspector turns to tab 2 when an effect was added, and stays on 0 after a refusal.
        EXPECT_EQ(f.editor().inspector_tab, c.given.empty() ? 0 : 2);
        // Pairs of a clip and the number of effects colour_clips gave it. Checking the four clips,
        // and not just the selected ones, would also catch an effect that landed on the wrong
        // clip.
        const std::pair<std::uint64_t, std::size_t> held_before[] = {
            {7, 2}, {8, 3}, {9, 0}, {10, 1}};
        for (const auto& [clip, before] : held_before) {
            const bool given = std::ranges::find(c.given, clip) != c.given.end();
            const auto& effects = *clip_of(f, clip).effects;
            // A sound clip among video clips is skipped without a word, so clip 10 keeps its one
            // effect; the toast comes when no video clip is selected.
            ASSERT_EQ(effects.size(), before + (given ? 1 : 0)) << clip;
            if (!given) continue;
            // New effects go to the end of the list and start with the catalogue's default
            // parameters.
            EXPECT_EQ(effects.back().kind, c.effect);
            EXPECT_EQ(effects.back().params,
                      doc::Effect::from_def(doc::EffectDef::by_id(c.effect)->params));
        }
        if (!c.given.empty()) {
            // The step is named after the effect and not after the command. Blur is the one effect
            // this table adds, so a single name is enough.
            EXPECT_EQ(label_of_current_step(f), "Blur");
        }
    }
}

// Background removal with the people model installed: the effect is added (or refused), and
// either way the monitor's frame is asked for again, as it was drawn without the model.
TEST(EffectCommands, BackgroundRemovalAsksForTheMonitorFrameAgain) {
    const struct {
        const char* name;
        std::optional<std::uint64_t> locked_track;
        std::optional<std::string> toast;
        std::size_t new_steps;
    } cases[] = {
        {"added", std::nullopt, std::nullopt, 1},
        {"refused on a locked track", 2, "That track is locked. Unlock it first.", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder and the catalogue are declared before the window, so they are destroyed after
        // it. The services below refer to the catalogue and are held by the window's app.
        base::test::ScratchDir models;
        ml::models::Catalogue catalogue;
        catalogue.base_url = "https://example.org";
        ml::models::Model people;
        people.id = "people";
        people.name = people.version = "people-model";
        people.file.push_back({"people.onnx", std::nullopt, 4, {}, {}, {}, {}, {}});
        catalogue.model.push_back(people);
        const std::filesystem::path file = models / "people-model" / "people-model" / "people.onnx";
        std::filesystem::create_directories(file.parent_path());
        base::test::write_file(file, "onnx");
        ProjectBuilder b = colour_clips();
        if (c.locked_track) b.lock(*c.locked_track);
        CommandWindow f(b);
        shell::ml::ModelServices services;
        // The path is copied into the function, whereas the catalogue in the next line is captured
        // by reference and has to stay alive as long as the services.
        services.folder = [folder = models.path()] { return std::optional(folder); };
        services.catalogue = [&catalogue]() -> const ml::models::Catalogue& { return catalogue; };
        shell::ml::install_models(f.w.app(), std::move(services));
        // A fixed picture replaces the real drawing of frames: 4 by 2 pixels at four bytes each
        // are the 32 bytes. The test counts requests and does not look at what is drawn.
        f.w.app().set_global(monitor::MonitorFrameServices{
            [](monitor::MonitorFrameRequest) -> std::optional<monitor::MonitorFrame> {
                return monitor::MonitorFrame{
                    std::make_shared<const std::vector<std::uint8_t>>(32, 7), 4, 2};
            }});
        f.select_clips({7});
        f.run([](EditorCx& cx) { monitor::request_monitor_frame(cx); });
        // The first frame is let through to its end before the count is read, so a request still
        // under way cannot be mistaken for the one the pick causes.
        f.w.test.run_until_parked();
        const std::uint64_t asked = f.editor().frame_request.count;
        const std::size_t steps = f.steps();

        f.run([](EditorCx& cx) { on_effect_pick(cx, "remove_bg"); });
        f.w.test.run_until_parked();
        // The frame is asked for explicitly after the pick, and the count must rise by exactly one
        // in both cases, the refused one included, where the project has not changed.
        f.run([](EditorCx& cx) { monitor::request_monitor_frame(cx); });
        f.w.test.run_until_parked();
        EXPECT_EQ(f.toast(), c.toast);
        EXPECT_EQ(f.steps(), steps + c.new_steps);
        // An added effect is the last in the list; after a refusal the last is still the clip's
        // own basic settings.
        EXPECT_EQ(kinds(clip_of(f, 7)).back(), c.new_steps ? "remove_bg" : "color.basic");
        EXPECT_EQ(f.editor().frame_request.count, asked + 1);
    }
}

// Clip 7 starts at 1 s and lasts 2 s. Its start counts as inside and its end, 3 s, does not. In
// the third case both checks would refuse, and the toast shows that the playhead is looked at
// before the lock.
TEST(ClipCommands, SliderKeyframeButtonLooksAtThePlayheadFirst) {
    const struct {
        const char* name;
        Time playhead;
        bool locked;
        std::optional<std::string> toast;
        bool keyed;
    } cases[] = {
        {"at the start", {1, 1}, false, std::nullopt, true},
        {"at the end", {3, 1}, false, "The playhead is not inside the clip.", false},
        {"before, on a locked track", {0, 1}, true, "The playhead is not inside the clip.", false},
        {"inside, on a locked track",
         {2, 1},
         true,
         "That track is locked. Unlock it first.",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectBuilder b;
        b.add(2, 7, {1, 1}, {2, 1});
        if (c.locked) b.lock(2);
        CommandWindow f(b);
        f.at(c.playhead);
        f.run([](EditorCx& cx) { toggle_clip_param_keyframe(cx, 7, ClipParam::Opacity); });
        EXPECT_EQ(f.toast(), c.toast);
        // A refusal must leave no key behind, so the number of keys is compared and not just the
        // toast.
        EXPECT_EQ(clip_of(f, 7).transform->opacity.keys.size(), c.keyed ? 1u : 0u);
    }
}

// Changes that follow each other quickly join one undo step, and a pause starts a new one. The 50
// ms between two changes are short enough, although the whole drag lasts 2 s, so the time must
// count from the latest change and not from the first.
TEST(MixerCommands, ADragMakesOneTrackVolumeStep) {
    CommandWindow f;
    const std::size_t steps = f.steps();
    const auto drag = [&](double from) {
        for (int i = 0; i <= 40; ++i) {  // 2 s, a change every 50 ms
            // There are 41 changes, the last 40 times 0.25 below the start, so a drag from 0 ends
            // at -10. Quarters are exact in binary, which lets the result be compared without a
            // tolerance.
            f.run([&](EditorCx& cx) { update_editor_track_volume(cx, 5, from - i * 0.25); });
            f.w.test.advance_clock(std::chrono::milliseconds(50));
        }
    };
    drag(0);
    EXPECT_EQ(f.steps(), steps + 1);
    EXPECT_EQ(label_of_current_step(f), "Track volume");
    EXPECT_EQ(f.track(5).volume_db, -10);
    // This pause is long enough to end the merging. The second drag begins at the value already
    // set, -10, and adds one step of its own.
    f.w.test.advance_clock(std::chrono::seconds(1));
    drag(-10);
    EXPECT_EQ(f.steps(), steps + 2);
    EXPECT_EQ(f.track(5).volume_db, -20);
}

// A title on V2 (its id returned with the project) with a box at 60 % and a clip 7 on V1.
std::pair<doc::Project, std::uint64_t> title_project(bool locked) {
    ProjectBuilder b;
    b.add(2, 7, {0, 1}, {4, 1});
    doc::Project project = b.build();
    doc::TitleSpec spec = doc::TitleSpec::default_with_text("Harbour\nat dawn");
    // The opacity differs from both 0 and 1, so a command that overwrites it while setting the
    // colour is noticed.
    spec.box_color = {0, 0, 0, 0.6f};
    const auto made = doc::edit::add_title_clip(project, 3, {0, 1}, {4, 1}, spec);
    // A function that returns a value cannot use ASSERT_TRUE, so a failure is recorded here and
    // the id falls back to 0.
    EXPECT_TRUE(made.has_value());
    // The lock is put on after the title has been added, so it stands in the way of the command
    // under test and not of this setup. Index 1 of the video tracks is V2, the track with id 3
    // used above.
    if (locked) {
        doc::Sequence& sequence = doc::make_mut(doc::make_mut(project.timeline.sequences)[0]);
        doc::make_mut(doc::make_mut(sequence.video_tracks)[1]).locked = true;
    }
    return {std::move(project), made.value_or(0)};
}

// The clip must be a title: std::get throws for another kind of source, which ends the test.
doc::TitleSpec title_of(CommandWindow& f, std::uint64_t clip) {
    return doc::read_title_spec(std::get<doc::TitleSource>(clip_of(f, clip).source).fields);
}

TEST(TitleCommands, EachLookCommandChangesItsFieldOnly) {
    const doc::Rgba red{0.88f, 0.2f, 0.17f, 1};
    // Each case names a command and the same change made by hand to a spec. Both start from the
    // same title, so they agree only if the command changed that one field.
    const struct {
        const char* name;
        std::function<void(EditorCx&, std::uint64_t)> command;
        std::function<void(doc::TitleSpec&)> expected;
    } cases[] = {
        {"bold",
         [](EditorCx& cx, std::uint64_t c) { on_title_style_toggle(cx, c, TitleStyle::Bold); },
         [](doc::TitleSpec& s) { s.bold = !s.bold; }},
        {"italic",
         [](EditorCx& cx, std::uint64_t c) { on_title_style_toggle(cx, c, TitleStyle::Italic); },
         [](doc::TitleSpec& s) { s.italic = true; }},
        {"text colour",
         [&](EditorCx& cx, std::uint64_t c) {
             // The text colour is taken over with its opacity, as is the outline's below.
             on_title_colour_pick(cx, c, TitleColourTarget::Text, red);
         },
         [&](doc::TitleSpec& s) { s.color = red; }},
        {"outline colour",
         [&](EditorCx& cx, std::uint64_t c) {
             on_title_colour_pick(cx, c, TitleColourTarget::Outline, red);
         },
         [&](doc::TitleSpec& s) { s.outline_color = red; }},
        {"box colour keeps the opacity",
         [&](EditorCx& cx, std::uint64_t c) {
             on_title_colour_pick(cx, c, TitleColourTarget::Box, red);
         },
         [](doc::TitleSpec& s) {
             // The picked red has an opacity of 1, but the box keeps its 0.6, because the box has
             // a separate command for its opacity. That command takes percent: 25 becomes 0.25,
             // and 150 would be 1.5 and is held to 1.
             s.box_color = {0.88f, 0.2f, 0.17f, 0.6f};
         }},
        {"opacity 150 is held to 1",
         [](EditorCx& cx, std::uint64_t c) { on_title_box_opacity_change(cx, c, 150); },
         [](doc::TitleSpec& s) { s.box_color.a = 1; }},
        {"opacity 25",
         [](EditorCx& cx, std::uint64_t c) { on_title_box_opacity_change(cx, c, 25); },
         [](doc::TitleSpec& s) { s.box_color.a = 0.25f; }},
        {"comes in typing",
         [](EditorCx& cx, std::uint64_t c) {
             // The flag picks the end of the title: true sets how it comes in, false how it goes
             // out.
             on_title_motion_pick(cx, c, true, doc::TitleMotion::Typewriter);
         },
         [](doc::TitleSpec& s) { s.enter = doc::TitleMotion::Typewriter; }},
        {"goes out with a cut",
         [](EditorCx& cx, std::uint64_t c) {
             on_title_motion_pick(cx, c, false, doc::TitleMotion::None);
         },
         [](doc::TitleSpec& s) { s.exit = doc::TitleMotion::None; }},
        {"font", [](EditorCx& cx, std::uint64_t c) { on_title_font_pick(cx, c, "Georgia"); },
         [](doc::TitleSpec& s) { s.font = "Georgia"; }},
        {"shadow off", [](EditorCx& cx, std::uint64_t c) { on_title_shadow_toggle(cx, c, false); },
         [](doc::TitleSpec& s) { s.shadow = false; }},
        {"box on", [](EditorCx& cx, std::uint64_t c) { on_title_box_toggle(cx, c, true); },
         [](doc::TitleSpec& s) { s.boxed = true; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto [project, title] = title_project(false);
        CommandWindow f(std::move(project));
        // The starting spec is read back from the window and not taken from the setup, so whatever
        // storing does to a value applies to both sides of the comparison.
        doc::TitleSpec expected = title_of(f, title);
        c.expected(expected);
        const std::size_t steps = f.steps();
        f.run([&](EditorCx& cx) { c.command(cx, title); });
        // Comparing the two as JSON covers the fields that are written out at once and prints both
        // texts when they differ.
        EXPECT_EQ(base::write_json(doc::write_title_spec(title_of(f, title))),
                  base::write_json(doc::write_title_spec(expected)));
        EXPECT_EQ(f.steps(), steps + 1);
        EXPECT_EQ(label_of_current_step(f), "Title look");
        // Not a title, or gone: nothing, silently.
        f.run([&](EditorCx& cx) {
            // Clip 7 exists but is no title, and no clip has the id 999. The step count below is
            // still the one after the first command.
            c.command(cx, 7);
            c.command(cx, 999);
        });
        EXPECT_EQ(f.steps(), steps + 1);
        EXPECT_EQ(f.toast(), std::nullopt);
    }
}

TEST(TitleCommands, TextAndRefusals) {
    auto [project, title] = title_project(false);
    CommandWindow f(std::move(project));
    const std::size_t steps = f.steps();
    f.run([&](EditorCx& cx) {
        // Both changes are made at the same moment of the test clock, so they become one undo step
        // holding the later text.
        apply_title_text(cx, title, "Boats\nleave");
        apply_title_text(cx, title, "Boats leave\nat six");
    });
    EXPECT_EQ(title_of(f, title).text, "Boats leave\nat six");
    // The clip takes its name from the first line of the text, so the part after the line break is
    // left out.
    EXPECT_EQ(clip_of(f, title).name, "Boats leave");
    EXPECT_EQ(f.steps(), steps + 1);  // quick changes merge
    EXPECT_EQ(label_of_current_step(f), "Title text");
    // A text that is too long is cut and not refused: of 2500 letters the first 2000 are kept.
    f.run([&](EditorCx& cx) { apply_title_text(cx, title, std::string(2500, 'a')); });
    EXPECT_EQ(title_of(f, title).text, std::string(2000, 'a'));
    // A clip that is no title is passed over silently, but a missing one brings a toast. The look
    // commands differ here, as they stay silent in both cases.
    f.run([](EditorCx& cx) { apply_title_text(cx, 7, "not a title"); });
    EXPECT_EQ(f.toast(), std::nullopt);
    f.run([](EditorCx& cx) { apply_title_text(cx, 999, "gone"); });
    EXPECT_EQ(f.toast(), "There is nothing to change.");

    // The locked title gets a window of its own, so the toast and steps from above cannot blur the
    // result.
    auto [locked_project, locked_title] = title_project(true);
    CommandWindow locked(std::move(locked_project));
    const std::size_t locked_steps = locked.steps();
    locked.run([&](EditorCx& cx) { on_title_box_toggle(cx, locked_title, true); });
    EXPECT_EQ(locked.toast(), "That track is locked. Unlock it first.");
    EXPECT_EQ(locked.steps(), locked_steps);
}

TEST(TitleCommands, FontMenuSetsTheInspectedTitlesFont) {
    auto [project, title] = title_project(false);
    CommandWindow f(std::move(project));
    f.w.window->settle();
    // The menu is built for this title's id, and its entries carry handlers that act on that title
    // when they are chosen.
    const auto menu = panels::build_title_font_menu({}, title, nullptr);
    ASSERT_EQ(menu.entries.size(), 10u);
    // The entry at index 4 has the id "font-4", so items are numbered by their place in the menu.
    // std::get throws if the entry is something other than an item, such as a separator.
    const auto& georgia = std::get<ui::components::menu::MenuItem>(menu.entries[4]);
    const auto& arial = std::get<ui::components::menu::MenuItem>(menu.entries[9]);
    EXPECT_EQ(georgia.id, "font-4");
    EXPECT_EQ(georgia.label, "Georgia");
    EXPECT_EQ(arial.label, "Arial");
    (*georgia.handler)(f.w.window->window(), f.w.app());
    EXPECT_EQ(title_of(f, title).font, "Georgia");
    EXPECT_EQ(label_of_current_step(f), "Title look");
}

}  // namespace
}  // namespace vantor_app::editor
