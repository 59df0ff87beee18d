/*
 * Runs the inspector's command handlers against a small in-memory project and checks what they
 * leave behind: undo steps, step label, toast, refusal log line, refresh count and the edited
 * document. Three table tests hold lists of Row, which run_rows plays one at a time, each on a new
 * film() opened in a new Fixture, so rows share no state. Within a row the order is fixed: setup
 * changes the builder before the project is opened, steps then run in the editor window, and check
 * reads the result last. Two tests stand outside the tables: a project whose active id matches no
 * sequence, and a window without an open document.
 */
#include "vantor_app/editor/commands/inspector_controls.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/testing/log_capture.hpp"
#include "document/caption_style.hpp"
#include "document/edit/lookups.hpp"
#include "document/history/commit.hpp"
#include "document/title_spec.hpp"
#include "editor_window_fixture.hpp"
#include "project_builder.hpp"
#include "shell/preference_updates.hpp"
#include "ui/theme/toast.hpp"
#include "vantor_app/editor/state/command_frame.hpp"

namespace vantor_app::editor {
namespace {

namespace pui = platform::ui;
using ai::testing::ProjectBuilder;
using base::Time;
using document::Project;
using ui::AppText;
using namespace std::chrono_literals;

// Compared word for word with the toast and, where a row sets `logged`, with the reason in the log
// line, so a change of the message's wording has to be made here too.
constexpr const char* nothing = "There is nothing to change.";
constexpr const char* locked = "That track is locked. Unlock it first.";

// Track 2 holds clip 10 over 0..5 s and clip 12 over 5..8 s; track 3 holds the title 20 over
// 0..10 s and clip 21 after it; a cross dissolve 30 of 1 s sits at the cut at 5 s of track 2,
// a dissolve 31 at the start of clip 40 (2 s long) on track 4.
ProjectBuilder film() {
    // Times are fractions of a second, numerator first: Time{5, 1} is 5 s, and the Time{5, 2}
    // expected further down is 2.5 s. The rows rely on these exact ids, starts and lengths.
    ProjectBuilder b;
    b.add(2, 10, Time{0, 1}, Time{5, 1});
    b.add(2, 12, Time{5, 1}, Time{3, 1});
    // The look differs from the values the rows set later (x 0.5 or 2, y -0.25), so each of those
    // edits is a real change and has to add an undo step.
    document::TitleSpec look = document::TitleSpec::default_with_text("Hello");
    look.x = 0.2;
    look.y = 0.3;
    document::Clip title = document::Clip::create(
        20, document::TitleSource{document::write_title_spec(look)}, Time{0, 1}, Time{10, 1});
    // The name is set by hand, apart from the text in the title's fields. The y row checks that a
    // change of the look leaves it alone.
    title.name = "Hello";
    // Reports a title that could not be inserted here, where the cause is plain, instead of
    // through the rows that look up clip 20 later.
    EXPECT_TRUE(b.track(3).insert_clip(title).has_value());
    b.add(3, 21, Time{10, 1}, Time{4, 1});
    b.add(4, 40, Time{20, 1}, Time{2, 1});
    // Builds a transition of 1 s and leaves its kind at the default. The row that picks the kind
    // `{}` again depends on that default to count as no change.
    const auto transition = [](std::uint64_t id, Time at, document::TransitionAlignment align) {
        document::Transition t;
        t.id = id;
        t.at = at;
        t.duration = Time{1, 1};
        t.alignment = align;
        return document::share(std::move(t));
    };
    // Centred on the cut where clips 10 and 12 meet, so both limit its length: of 5 s and 3 s the
    // shorter wins, and a request for 60 s ends at 3 s.
    document::make_mut(b.track(2).transitions)
        .push_back(transition(30, Time{5, 1}, document::TransitionAlignment::Center));
    // Nothing precedes clip 40 on track 4, so that clip alone limits this one: a request for 3 s
    // ends at the clip's 2 s.
    document::make_mut(b.track(4).transitions)
        .push_back(transition(31, Time{20, 1}, document::TransitionAlignment::StartAtCut));
    return b;
}

// Gives nullopt both when no toast host was ever installed in the app and when the host has no
// current toast, so "no toast" is one value to compare with.
std::optional<std::string> shown_toast(pui::App& app) {
    const auto* host = app.try_global<ui::ToastHost>();
    if (!host || !host->current) return std::nullopt;
    return host->current->message;
}

// Opens a built project in a test window and gives the checks short ways to read it. The counting
// callback holds `this`, so a Fixture has to stay at the address where it was constructed.
struct Fixture {
    explicit Fixture(const ProjectBuilder& b, bool ripple_speed = true) {
        shell::Preferences preferences;
        preferences.ripple_speed = ripple_speed;
        // Installed before the project is opened and before a step runs, so the commands under
        // test find the row's rippling choice from the start.
        shell::install_preferences(std::make_shared<shell::Preferences>(preferences), w.app());
        id = w.open(b.build());
        // Registered after the project is open, so opening it is not counted: `refreshes` covers
        // just what the steps cause.
        w.run([&](EditorCx& cx) {
            cx.editor.change_steps.push_back([this](EditorCx&) { ++refreshes; });
        });
    }

    // Needs an open document, as the result is dereferenced unchecked; the accessors below build
    // on it and share that need.
    const OpenDocument& tab() { return *w.editor().active_document(); }
    // Also needs the project's active id to match a sequence. The test that sets the id to 999
    // therefore reads the tab and the toast, not this.
    const document::Sequence& sequence() { return *active_sequence(tab().project()); }
    // The id has to exist, since the lookup's result is dereferenced without a test. Rows that use
    // the missing id 99 pass it to commands, not to this.
    document::ClipRef clip(std::uint64_t id) {
        return *document::edit::find_clip(sequence().video_tracks, sequence().audio_tracks, id);
    }
    // Decodes the fields again at each call, so it shows the title as it is now. std::get throws
    // if the source of clip 20 is not a title.
    document::TitleSpec title() {
        return document::read_title_spec(std::get<document::TitleSource>(clip(20)->source).fields);
    }
    // Searches the video tracks, then the audio tracks, and throws when the id is gone, which
    // makes the test fail instead of handing back a dangling reference.
    const document::Transition& transition(std::uint64_t id) {
        for (const auto* tracks : {&sequence().video_tracks, &sequence().audio_tracks})
            for (const auto& track : **tracks)
                for (const auto& t : *track->transitions)
                    if (t->id == id) return *t;
        throw std::logic_error("no transition");
    }
    // The newest step's label as text. The opened project counts as a step, so back() has an
    // element even before the first edit.
    std::string last_label() {
        return std::string(document::history::label_text(tab().edits.history.steps().back().label));
    }

    testing::EditorWindow w;
    DocumentId id = 0;
    int refreshes = 0;
};

using Step = std::function<void(EditorCx&)>;

// One case of a table. Fields left out still assert something: by default the run must leave one
// undo step, no toast, no refusal line and no refresh. `label` is the exception and is compared
// only when set. Designated initializers must follow the declaration order, which is why
// `ripple_speed` comes after `check` in the rows.
struct Row {
    const char* name;
    // Empty by default, and calling an empty std::function throws, so run_rows tests it first.
    // `check` has a default that does nothing and is called without a test.
    std::function<void(ProjectBuilder&)> setup = {};
    // Run one after the other, `pause` apart.
    std::vector<Step> steps = {};
    // Decides whether repeated edits merge into one undo step: crop moves 200 ms apart do, crop
    // moves 600 ms apart do not.
    pui::Duration pause = 0ms;
    // The undo steps after the run, the opened project's counted.
    std::size_t history = 1;
    std::optional<AppText> label = {};
    std::optional<std::string> toast = {};
    // The reason of the one "an edit was refused: ..." line, if any.
    std::optional<std::string> logged = {};
    int refreshes = 0;
    std::function<void(Fixture&)> check = [](Fixture&) {};
    bool ripple_speed = true;
};

// Plays each row from a fresh project and compares all its expectations. These are EXPECT checks,
// so one mismatch does not stop the rest, and the trace names the row that failed.
void run_rows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts before the Fixture exists, so what opening the project logs is captured as well;
        // the filter on the prefix below leaves other lines out.
        base::test::LogCapture log;
        ProjectBuilder b = film();
        if (row.setup) row.setup(b);
        Fixture f(b, row.ripple_speed);
        for (std::size_t i = 0; i < row.steps.size(); ++i) {
            // The clock moves between steps only, not before the first or after the last: three
            // steps with a pause of 200 ms run at 0, 200 and 400 ms.
            if (i > 0) f.w.test.advance_clock(row.pause);
            f.w.run(row.steps[i]);
        }
        // Counts the opened project, so one edit gives 2, three separate edits give 4, and a
        // refused or merged edit adds nothing.
        EXPECT_EQ(f.tab().edits.history.steps().size(), row.history);
        if (row.label) {
            EXPECT_EQ(f.last_label(), ui::app_texts(*row.label));
        }
        EXPECT_EQ(shown_toast(f.w.app()), row.toast);
        std::vector<std::string> refused;
        for (const auto& record : log.records())
            if (record.text.starts_with("an edit was refused: ")) {
                // 21 is the length of the prefix "an edit was refused: ", so what remains is the
                // bare reason. Change both together.
                refused.push_back(record.text.substr(21));
                EXPECT_EQ(record.level, spdlog::level::info);
                EXPECT_EQ(record.target, "vantor_app::editor");
            }
        // Compares whole lists, so a second refusal line fails the row just as a missing or
        // unexpected one does.
        EXPECT_EQ(refused, row.logged ? std::vector{*row.logged} : std::vector<std::string>{});
        EXPECT_EQ(f.refreshes, row.refreshes);
        row.check(f);
    }
}

// A key with linear interpolation and both eases left at their defaults.
document::Keyframe linear_key(Time t, document::Value v) {
    return {t, std::move(v), document::Interpolation::Linear, {}, {}};
}

// Returns a copy, which the checks can keep without tying it to the project's shared data.
document::Transform transform_of(Fixture& f, std::uint64_t id) {
    return *f.clip(id)->transform;
}

TEST(InspectorControls, ClipControls) {
    // Puts a 4 s clip with two position keys and a scale of 50 on track 5, which film() leaves
    // empty. Both values differ from what fit mode must give, so a command that skipped either one
    // would be noticed.
    const auto keyed_position = [](ProjectBuilder& b) {
        document::ClipBody& c = b.clip(5, 50, Time{0, 1}, Time{4, 1});
        document::Transform& t = document::make_mut(c.transform);
        t.position.set_key(linear_key(Time{0, 1}, document::Point{10, 10}));
        t.position.set_key(linear_key(Time{2, 1}, document::Point{40, 0}));
        t.scale = document::Param::number(50);
    };
    // The rows pin down two kinds of refusal. A speed preset that is refused logs, toasts and
    // refreshes once; a crop on a locked track just toasts. A crop that changes nothing, or names
    // an edge past index 3, is silent, and the defaults of Row assert that.
    const std::vector<Row> rows{
        {.name = "2x speed on a locked track is logged, toasted and refreshed",
         .setup = [](ProjectBuilder& b) { b.lock(2); },
         .steps = {[](EditorCx& cx) { on_speed_preset_pick(cx, 10, 2); }},
         .toast = locked,
         .logged = locked,
         .refreshes = 1},
        {.name = "a later speed segment opens the speed sheet of the selected clip",
         .steps = {[](EditorCx& cx) {
             // The sheet works on the selection, not on the id passed in: the next row passes an
             // id too, selects nothing and gets "Select a clip first."
             cx.editor.active_document()->edits.selection.clips = {10};
             on_speed_preset_pick(cx, 10, 3);
         }},
         .check =
             [](Fixture& f) {
                 // Lets the window finish its pending work first, so that the opened sheet is part
                 // of the dump searched on the next line.
                 f.w.window->settle();
                 EXPECT_TRUE(testing::dump_bounds(f.w.window->dump(), "sheet-ok"));
             }},
        {.name = "a later speed segment without a selected clip asks for one",
         .steps = {[](EditorCx& cx) { on_speed_preset_pick(cx, 10, 4); }},
         .toast = "Select a clip first."},
        {.name = "a missing clip is refused",
         .steps = {[](EditorCx& cx) { on_speed_preset_pick(cx, 99, 2); }},
         .toast = nothing,
         .logged = nothing,
         .refreshes = 1},
        {.name = "2x speed ripples the later clips when the preference says so",
         .setup = [](ProjectBuilder& b) { b.lock(3); },
         .steps = {[](EditorCx& cx) { on_speed_preset_pick(cx, 10, 2); }},
         .history = 2,
         .label = AppText::step_speed,
         .refreshes = 1,
         .check =
             [](Fixture& f) {
                 // Twice the speed halves the 5 s clip to 5/2 s, and clip 12 on the same track
                 // moves from 5 s to 5/2 s to close the gap. The lock on track 3 does not stop
                 // this.
                 EXPECT_EQ(f.clip(10)->duration, (Time{5, 2}));
                 EXPECT_EQ(f.clip(12).start(), (Time{5, 2}));
             }},
        {.name = "2x speed without rippling leaves the later clips",
         .steps = {[](EditorCx& cx) { on_speed_preset_pick(cx, 10, 2); }},
         .history = 2,
         .refreshes = 1,
         .check =
             [](Fixture& f) {
                 EXPECT_EQ(f.clip(10)->duration, (Time{5, 2}));
                 // The shortened clip 10 ends at 5/2 s while clip 12 still starts at 5 s, so a gap
                 // of 2.5 s stays between them.
                 EXPECT_EQ(f.clip(12).start(), (Time{5, 1}));
             },
         .ripple_speed = false},
        {.name = "a speed preset keeps the clip's reverse and natural-voice choices",
         .setup =
             [](ProjectBuilder& b) {
                 b.clip(5, 50, Time{0, 1}, Time{4, 1}).speed = {1.0, true, false};
             },
         .steps = {[](EditorCx& cx) { on_speed_preset_pick(cx, 50, 0); }},
         .history = 2,
         .refreshes = 1,
         .check =
             [](Fixture& f) {
                 // Preset 0 is half speed. Only the first member changes; the whole value is
                 // compared so that a preset which reset the other two would fail.
                 EXPECT_EQ(f.clip(50)->speed, (document::Speed{0.5, true, false}));
             }},
        {.name = "a crop to the value it has adds no step and no refresh",
         .steps = {[](EditorCx& cx) { on_crop_change(cx, 10, 0, 0); },
                   [](EditorCx& cx) { on_crop_change(cx, 10, 0, 0); }}},
        {.name = "three crop moves 0.2 s apart are one step",
         .steps = {[](EditorCx& cx) { on_crop_change(cx, 10, 1, 10); },
                   [](EditorCx& cx) { on_crop_change(cx, 10, 1, 20); },
                   [](EditorCx& cx) { on_crop_change(cx, 10, 1, 30); }},
         .pause = 200ms,
         .history = 2,
         .label = AppText::step_crop,
         .refreshes = 3,
         .check = [](Fixture& f) { EXPECT_EQ(transform_of(f, 10).crop[1], 30); }},
        {.name = "crop moves 0.6 s apart are steps of their own",
         .steps = {[](EditorCx& cx) { on_crop_change(cx, 10, 1, 10); },
                   [](EditorCx& cx) { on_crop_change(cx, 10, 1, 20); }},
         .pause = 600ms,
         .history = 3,
         .refreshes = 2},
        {.name = "a crop edge beyond the four changes nothing",
         .steps = {[](EditorCx& cx) { on_crop_change(cx, 10, 4, 10); }}},
        {.name = "a crop on a locked track only toasts",
         .setup = [](ProjectBuilder& b) { b.lock(2); },
         .steps = {[](EditorCx& cx) { on_crop_change(cx, 10, 0, 10); }},
         .toast = locked},
        {.name = "fit mode on a keyed position gives (0, 0) without keys",
         .setup = keyed_position,
         .steps = {[](EditorCx& cx) { on_fit_mode_pick(cx, 50, 0, std::nullopt); }},
         .history = 2,
         .label = AppText::step_size,
         .refreshes = 1,
         .check =
             [](Fixture& f) {
                 // Choice 0 replaces the keyed position by a plain (0, 0) and the scale of 50 by
                 // 100. It needs no scale from the caller, hence the nullopt in the step.
                 const document::Transform t = transform_of(f, 50);
                 EXPECT_EQ(t.position, document::Param::point(0, 0));
                 EXPECT_EQ(t.scale, document::Param::number(100));
             }},
        {.name = "fit mode's fill takes the inspector's scale",
         .setup = keyed_position,
         .steps = {[](EditorCx& cx) { on_fit_mode_pick(cx, 50, 1, 133.5); }},
         .history = 2,
         .refreshes = 1,
         .check =
             [](Fixture& f) {
                 // Choice 1 writes the scale it is given unchanged. Without a scale, or with
                 // choice 2, the command does nothing, as the next row expects.
                 EXPECT_EQ(transform_of(f, 50).scale, document::Param::number(133.5));
             }},
        {.name = "an unknown fill does nothing",
         .setup = keyed_position,
         .steps = {[](EditorCx& cx) { on_fit_mode_pick(cx, 50, 1, std::nullopt); },
                   [](EditorCx& cx) { on_fit_mode_pick(cx, 50, 2, 120.0); }}},
        {.name = "slow zoom replaces the scale keys with two",
         .setup =
             [](ProjectBuilder& b) {
                 document::ClipBody& c = b.clip(5, 50, Time{0, 1}, Time{4, 1});
                 document::Param& scale = document::make_mut(c.transform).scale;
                 // Three keys at 0, 1 and 2 s with the values 50, 51 and 52. None of them may
                 // survive the toggle.
                 for (int s = 0; s < 3; ++s) scale.set_key(linear_key(Time{s, 1}, double(50 + s)));
             },
         .steps = {[](EditorCx& cx) { on_slow_zoom_toggle(cx, 50); }},
         .history = 2,
         .label = AppText::step_slow_zoom,
         .refreshes = 1,
         .check =
             [](Fixture& f) {
                 const document::Param scale = transform_of(f, 50).scale;
                 // Written as 1.0 / 3 because the keys are compared exactly; a rounded decimal
                 // would not be equal.
                 const document::Ease ease{1.0 / 3, 1.0};
                 EXPECT_EQ(scale.value, document::Value(100.0));
                 // The two keys span the clip: 100 at 0 s and 115 at 4 s, the length of clip 50.
                 EXPECT_EQ(scale.keys,
                           (std::vector<document::Keyframe>{
                               {Time{0, 1}, 100.0, document::Interpolation::Linear, ease, ease},
                               {Time{4, 1}, 115.0, document::Interpolation::Linear, ease, ease}}));
             }},
    };
    run_rows(rows);
}

TEST(InspectorControls, TitleControls) {
    // A1 holds clip 50 over 0..10 s, linked to the title.
    const auto sound_linked_to_the_title = [](ProjectBuilder& b) {
        // The title starts at 0 s, ahead of clip 21, so it is at index 0 of track 3. The shared
        // link number 60 is what joins it to the sound.
        b.track(3).clips.edit_body(0).link = 60;
        b.add(5, 50, Time{0, 1}, Time{10, 1}, "Sound", 60);
    };
    // The look commands ignore a missing clip or one that is not a title without a word, while the
    // length command toasts for a missing clip. A locked track toasts in both cases, with no log
    // line and no refresh.
    const std::vector<Row> rows{
        {.name = "x 50 is 0.5",
         .steps = {[](EditorCx& cx) { on_title_x_change(cx, 20, 50); }},
         .history = 2,
         .label = AppText::step_title_look,
         .refreshes = 1,
         .check = [](Fixture& f) { EXPECT_EQ(f.title().x, 0.5); }},
        {.name = "x 300 is 2",
         .steps = {[](EditorCx& cx) { on_title_x_change(cx, 20, 300); }},
         .history = 2,
         .refreshes = 1,
         .check = [](Fixture& f) { EXPECT_EQ(f.title().x, 2); }},
        {.name = "y -25 is -0.25 and the name stays",
         .steps = {[](EditorCx& cx) { on_title_y_change(cx, 20, -25); }},
         .history = 2,
         .refreshes = 1,
         .check =
             [](Fixture& f) {
                 EXPECT_EQ(f.title().y, -0.25);
                 EXPECT_EQ(f.clip(20)->name, "Hello");
             }},
        {.name = "size 2 is 4",
         .steps = {[](EditorCx& cx) { on_title_size_change(cx, 20, 2); }},
         .history = 2,
         .refreshes = 1,
         .check = [](Fixture& f) { EXPECT_EQ(f.title().size, 4); }},
        {.name = "align 3 is right",
         .steps = {[](EditorCx& cx) { on_title_align_pick(cx, 20, 3); }},
         .history = 2,
         .refreshes = 1,
         .check = [](Fixture& f) { EXPECT_EQ(f.title().align, document::TextAlign::Right); }},
        {.name = "motion, tracking and outline merge into one step",
         .steps = {[](EditorCx& cx) { on_title_motion_length_change(cx, 20, 1.5); },
                   [](EditorCx& cx) { on_title_tracking_change(cx, 20, 12); },
                   [](EditorCx& cx) { on_title_outline_change(cx, 20, 3); }},
         .pause = 100ms,
         .history = 2,
         .refreshes = 3,
         .check =
             [](Fixture& f) {
                 // Three different fields, 100 ms apart, still make a single undo step, so one
                 // undo takes back all three. Each change refreshes by itself, which gives 3
                 // refreshes for 1 new step.
                 EXPECT_EQ(f.title().motion_seconds, 1.5);
                 EXPECT_EQ(f.title().tracking, 12);
                 EXPECT_EQ(f.title().outline, 3);
             }},
        {.name = "a length of 2.5 s ends 5/2 s after the start, later clips staying",
         .steps = {[](EditorCx& cx) { on_title_duration_change(cx, 20, 2.5); }},
         .history = 2,
         .label = AppText::step_trim,
         .refreshes = 1,
         .check =
             [](Fixture& f) {
                 EXPECT_EQ(f.clip(20).end(), (Time{5, 2}));
                 // Shortening the title trims its end and does not ripple: clip 21 stays at 10 s
                 // and leaves a gap from 2.5 s on.
                 EXPECT_EQ(f.clip(21).start(), (Time{10, 1}));
             }},
        {.name = "a linked title's length trims its sound too",
         .setup = sound_linked_to_the_title,
         .steps = {[](EditorCx& cx) { on_title_duration_change(cx, 20, 2.5); }},
         .history = 2,
         .label = AppText::step_trim,
         .refreshes = 1,
         .check =
             [](Fixture& f) {
                 EXPECT_EQ(f.clip(20).end(), (Time{5, 2}));
                 EXPECT_EQ(f.clip(50).end(), (Time{5, 2}));
             }},
        {.name = "with linked selection off the sound stays",
         .setup = sound_linked_to_the_title,
         .steps = {[](EditorCx& cx) {
                       // Starts from the installed preferences and changes one field, because
                       // installing replaces the whole set and a blank one would drop the row's
                       // rippling choice. It adds neither an undo step nor a refresh.
                       shell::Preferences p = shell::Preferences::global_or_default(cx.app());
                       p.linked = false;
                       shell::install_preferences(std::make_shared<shell::Preferences>(p),
                                                  cx.app());
                   },
                   [](EditorCx& cx) { on_title_duration_change(cx, 20, 2.5); }},
         .history = 2,
         .refreshes = 1,
         .check =
             [](Fixture& f) {
                 EXPECT_EQ(f.clip(20).end(), (Time{5, 2}));
                 EXPECT_EQ(f.clip(50).end(), (Time{10, 1}));
             }},
        {.name = "a linked sound on a locked track refuses the length",
         .setup =
             [=](ProjectBuilder& b) {
                 // The title's own track is not locked here; the lock on its partner's track is
                 // enough to refuse the edit, and the title keeps its 10 s instead of being
                 // trimmed alone.
                 sound_linked_to_the_title(b);
                 b.lock(5);
             },
         .steps = {[](EditorCx& cx) { on_title_duration_change(cx, 20, 2.5); }},
         .toast = locked,
         .check = [](Fixture& f) { EXPECT_EQ(f.clip(20).end(), (Time{10, 1})); }},
        {.name = "a length of a missing clip toasts",
         .steps = {[](EditorCx& cx) { on_title_duration_change(cx, 99, 2.5); }},
         .toast = nothing},
        {.name = "a clip that is not a title changes nothing, silently",
         .steps = {[](EditorCx& cx) { on_title_x_change(cx, 10, 50); },
                   [](EditorCx& cx) { on_title_size_change(cx, 99, 50); }}},
        {.name = "a title on a locked track toasts",
         .setup = [](ProjectBuilder& b) { b.lock(3); },
         .steps = {[](EditorCx& cx) { on_title_x_change(cx, 20, 50); }},
         .toast = locked},
    };
    run_rows(rows);
}

TEST(InspectorControls, CaptionAndTransitionControls) {
    // NaN compares false with every number, so a plain "less than the minimum" test would let it
    // through. The row below expects it to end at the minimum of 40 ms, like 0 and -1.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Builds a row's check. It captures by value because the parameters are gone by the time
    // run_rows calls the result.
    const auto length_of = [](std::uint64_t id, Time expected) {
        return [=](Fixture& f) { EXPECT_EQ(f.transition(id).duration, expected); };
    };
    // Transition commands refuse in two ways: picking a kind or removing logs, toasts and
    // refreshes, while changing the length only toasts. Lengths sent 100 ms apart merge into one
    // step, the last value 1.25 s being stored as 1250 ms, that is 5/4 s.
    const std::vector<Row> rows{
        {.name = "caption size",
         .steps = {[](EditorCx& cx) { on_caption_size_pick(cx, 7); }},
         .history = 2,
         .label = AppText::step_caption_look,
         .refreshes = 1,
         .check =
             [](Fixture& f) { EXPECT_EQ(document::read_caption_style(f.sequence()).size, 7); }},
        {.name = "a transition length of 0 is 40 ms",
         .steps = {[](EditorCx& cx) { on_transition_duration_change(cx, 30, 0); }},
         .history = 2,
         .label = AppText::step_transition,
         .refreshes = 1,
         .check = length_of(30, Time{1, 25})},
        {.name = "a transition length of -1 is 40 ms",
         .steps = {[](EditorCx& cx) { on_transition_duration_change(cx, 30, -1); }},
         .history = 2,
         .refreshes = 1,
         .check = length_of(30, Time{1, 25})},
        {.name = "a transition length of NaN is 40 ms",
         .steps = {[nan](EditorCx& cx) { on_transition_duration_change(cx, 30, nan); }},
         .history = 2,
         .refreshes = 1,
         .check = length_of(30, Time{1, 25})},
        {.name = "a slider drag is one step in whole milliseconds",
         .steps = {[](EditorCx& cx) { on_transition_duration_change(cx, 30, 0.5); },
                   [](EditorCx& cx) { on_transition_duration_change(cx, 30, 0.75); },
                   [](EditorCx& cx) { on_transition_duration_change(cx, 30, 1.25); }},
         .pause = 100ms,
         .history = 2,
         .refreshes = 3,
         .check = length_of(30, Time{5, 4})},
        {.name = "three kinds are three steps",
         .steps = {[](EditorCx& cx) {
                       // Picks of a kind stay separate steps even 100 ms apart, unlike slider
                       // moves, so each can be undone by itself: three picks and the opened
                       // project make a history of 4.
                       on_transition_kind_pick(cx, 30, {document::TransitionType::Wipe, {}});
                   },
                   [](EditorCx& cx) {
                       on_transition_kind_pick(cx, 30, {document::TransitionType::Iris, {}});
                   },
                   [](EditorCx& cx) {
                       on_transition_kind_pick(cx, 30, {document::TransitionType::Push, {}});
                   }},
         .pause = 100ms,
         .history = 4,
         .refreshes = 3,
         .check =
             [](Fixture& f) {
                 EXPECT_EQ(f.transition(30).kind.type, document::TransitionType::Push);
                 // A new kind must leave the length of 1 s from film() as it was.
                 EXPECT_EQ(f.transition(30).duration, (Time{1, 1}));
             }},
        {.name = "the same kind again adds no step",
         .steps = {[](EditorCx& cx) { on_transition_kind_pick(cx, 30, {}); }},
         .refreshes = 1},
        {.name = "removing a transition",
         .steps = {[](EditorCx& cx) { on_transition_remove_click(cx, 30); }},
         .history = 2,
         .label = AppText::step_remove_transition,
         .refreshes = 1},
        {.name = "removing one that is gone logs, toasts and refreshes",
         .steps = {[](EditorCx& cx) { on_transition_remove_click(cx, 77); }},
         .toast = nothing,
         .logged = nothing,
         .refreshes = 1},
        {.name = "a kind for a transition that is gone logs, toasts and refreshes",
         .steps = {[](EditorCx& cx) { on_transition_kind_pick(cx, 77, {}); }},
         .toast = nothing,
         .logged = nothing,
         .refreshes = 1},
        {.name = "a length for a transition that is gone only toasts",
         .steps = {[](EditorCx& cx) { on_transition_duration_change(cx, 77, 1); }},
         .toast = nothing},
        {.name = "a kind on a locked track is refused",
         .setup = [](ProjectBuilder& b) { b.lock(2); },
         .steps = {[](EditorCx& cx) {
             on_transition_kind_pick(cx, 30, {document::TransitionType::Wipe, {}});
         }},
         .toast = locked,
         .logged = locked,
         .refreshes = 1},
        {.name = "a length on a locked track is refused",
         .setup = [](ProjectBuilder& b) { b.lock(2); },
         .steps = {[](EditorCx& cx) { on_transition_duration_change(cx, 30, 2); }},
         .toast = locked},
        {.name = "a length between two clips stops at the shorter",
         .steps = {[](EditorCx& cx) { on_transition_duration_change(cx, 30, 60); }},
         .history = 2,
         .refreshes = 1,
         .check = length_of(30, Time{3, 1})},
        {.name = "a length at one clip stops at that clip",
         .steps = {[](EditorCx& cx) { on_transition_duration_change(cx, 31, 3); }},
         .history = 2,
         .refreshes = 1,
         .check = length_of(31, Time{2, 1})},
    };
    run_rows(rows);
}

TEST(InspectorControls, CaptionSizeWithoutASequenceIsRefused) {
    ProjectBuilder b = film();
    Fixture f(b);
    f.w.run([](EditorCx& cx) {
        // Swaps the whole edit state for one whose active id 999 matches no sequence. This takes a
        // run of its own, so the command in the next run meets a finished document.
        OpenDocument& tab = *cx.editor.active_document();
        Project p = document::clone_project(tab.project());
        p.active = 999;
        tab.edits =
            document::history::DocumentEdits(document::history::History(std::move(p), true));
    });
    f.w.run([](EditorCx& cx) { on_caption_size_pick(cx, 7); });
    EXPECT_EQ(shown_toast(f.w.app()), nothing);
    // The replacement history starts with its project as the one step, so 1 means that the refused
    // pick added nothing.
    EXPECT_EQ(f.tab().edits.history.steps().size(), 1u);
    // Neither the swap nor the refusal ran the change steps.
    EXPECT_EQ(f.refreshes, 0);
}

// The window is opened without a document, so every command has to return before it uses the
// active one. Beyond not crashing, they must stay quiet: no toast about a missing clip or
// transition.
TEST(InspectorControls, NothingHappensWithoutATab) {
    testing::EditorWindow w;
    w.run([](EditorCx& cx) {
        on_speed_preset_pick(cx, 10, 2);
        on_crop_change(cx, 10, 0, 4);
        on_title_x_change(cx, 20, 50);
        on_title_duration_change(cx, 20, 2);
        on_caption_size_pick(cx, 7);
        on_transition_kind_pick(cx, 30, {});
        on_transition_duration_change(cx, 30, 1);
        on_transition_remove_click(cx, 30);
    });
    EXPECT_EQ(shown_toast(w.app()), std::nullopt);
}

}  // namespace
}  // namespace vantor_app::editor
