/*
 * Runs the editor's action handlers by looking them up in the handler table, by action kind or by
 * registered name, and checks the editor state they leave behind. A test opens a project in a test
 * window, runs handlers through run, which lends them an EditorCx, and then reads the tool, menu,
 * selection, history or preferences back. Other tests compare the table with the action registry
 * and check that a faulty table ends the program. What a handler does can depend on earlier state,
 * such as the advanced mode, a pending drag or an open menu, so the order of calls within a test
 * matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/testing/command_run.hpp"
#include "document/history/commit.hpp"
#include "editor_files_fixture.hpp"
#include "handler_named.hpp"
#include "platform/kit/actions.hpp"
#include "project_builder.hpp"
#include "shell/data_folder.hpp"
#include "shell/preference_updates.hpp"
#include "shell/preferences.hpp"
#include "shell/settings/editing_options.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "ui/theme/toast.hpp"
#include "vantor_app/editor/commands/edit_handlers.hpp"
#include "vantor_app/editor/commands/history_commands.hpp"
#include "vantor_app/editor/state/actions.hpp"
#include "vantor_app/editor/state/command_frame.hpp"
#include "vantor_app/editor/state/monitor/playback.hpp"
#include "vantor_app/editor/window/action_handlers.hpp"
#include "vantor_app/editor/window/dispatch.hpp"

namespace vantor_app::editor {
namespace {

using ai::testing::ProjectBuilder;
using base::Time;

// Holds one open project with no clips, enough for handlers that change only the view, the tool or
// the preferences.
struct Fixture {
    testing::EditorWindow w;
    Fixture() { w.open(ProjectBuilder().build()); }

    // Finds the handler by its full registered name, such as "vantor::Undo". A missing handler
    // ends only this function, because a fatal assertion returns from the function it stands in;
    // the calling test goes on.
    void press(std::string_view action) {
        const EditorActionHandler handler = testing::handler_named(action);
        ASSERT_TRUE(handler) << action;
        // Settling first uses up frames requested earlier, so frame_requested() after press tells
        // whether this handler asked for a draw.
        w.window->settle();
        w.run([&](EditorCx& cx) { handler(cx); });
    }
    const Editor& editor() { return w.editor(); }
};

TEST(EditorActionHandlers, RowsAreFoundByTheirKinds) {
    const EditorActionHandlers& table = editor_action_handlers();
    EXPECT_TRUE(table.find<vantor::Undo>());
    // Two kinds may share one handler: both names open the captions, yet they stay separate rows.
    EXPECT_EQ(table.find<vantor::WorkspaceCaptions>(), table.find<vantor::ShowCaptions>());
    EXPECT_FALSE(table.find(platform::ui::TypeId{}));
    EXPECT_FALSE(table.find<platform::kit::root::Tab>()) << "not an editor kind";
    for (const EditorActionRow& row : table.rows()) EXPECT_EQ(table.find(row.action), row.handler);
}

// Every editor kind has its row, and every row is a registered editor kind.
TEST(EditorActionHandlers, EveryRegisteredKindHasARow) {
    const EditorActionHandlers& table = editor_action_handlers();
    // The two loops check opposite directions: the first finds kinds without a row, the second
    // finds rows whose kind is unregistered or belongs elsewhere.
    std::size_t editor_kinds = 0;
    for (const platform::ui::ActionDescriptor& kind :
         platform::ui::action_registry().descriptors()) {
        // The registry also holds kinds from outside the editor, which need no row here.
        if (!kind.name.starts_with("vantor::")) continue;
        ++editor_kinds;
        EXPECT_TRUE(table.find(kind.type)) << kind.name << " has no handler";
    }
    // The fixed count catches a kind removed from both the registry and the table, which neither
    // loop could notice.
    EXPECT_EQ(editor_kinds, 104u);
    for (const EditorActionRow& row : table.rows()) {
        const platform::ui::ActionDescriptor* kind =
            platform::ui::action_registry().find(row.action);
        ASSERT_TRUE(kind);
        EXPECT_TRUE(kind->name.starts_with("vantor::")) << kind->name;
    }
}

// A table that leaves a kind out, or names one twice, stops the program where the root binds it
// or where the table is made.
TEST(EditorActionHandlersDeathTest, AKindWithoutARowOrWithTwoStopsTheProgram) {
    // Building a table with a single row is allowed. The gap only matters once
    // bind_action_listeners needs a handler for a kind that has none.
    const EditorActionHandlers partial({handles<vantor::Undo>(on_undo)});
    EXPECT_DEATH((void)bind_action_listeners(platform::ui::div(), {}, partial),
                 "action without a handler");
    // The two handlers differ, but the kind is the key, so the second row is refused. The pattern
    // also requires the message to name the kind.
    EXPECT_DEATH((void)EditorActionHandlers(
                     {handles<vantor::Undo>(on_undo), handles<vantor::Undo>(on_redo)}),
                 "action handled twice.*vantor::Undo");
}

TEST(EditorActionHandlers, ToolKeysOtherThanSelectActOnlyInTheAdvancedMode) {
    struct Case {
        const char* action;
        EditorTool advanced;
    };
    const std::vector<Case> cases{
        {"vantor::ToolForward", EditorTool::TrackSelectForward},
        {"vantor::ToolRipple", EditorTool::RippleEdit},
        {"vantor::ToolRoll", EditorTool::RollingEdit},
        {"vantor::ToolSlip", EditorTool::Slip},
        {"vantor::ToolSlide", EditorTool::Slide},
        {"vantor::ToolRazor", EditorTool::Razor},
        {"vantor::ToolStretch", EditorTool::RateStretch},
        {"vantor::ToolHand", EditorTool::Hand},
        {"vantor::ToolText", EditorTool::Type},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // A new window for each case, so no tool or mode carries over from the one before.
        Fixture f;
        f.press(c.action);
        // In the simple mode the key leaves the tool as it was, and apart from the razor it does
        // not even ask for a frame.
        EXPECT_EQ(f.editor().tool, EditorTool::Select);
        // The simple razor splits instead: with no clip it says so, which draws.
        if (std::string_view(c.action) != "vantor::ToolRazor") {
            EXPECT_FALSE(f.w.window->frame_requested());
        }
        // The mode belongs to the app, not to the table: the same handler now picks the tool.
        ui::set_advanced_mode(true, f.w.app());
        f.press(c.action);
        EXPECT_EQ(f.editor().tool, c.advanced);
        // The mode goes off before the press, so ToolSelect is checked in the simple mode, where
        // the other tool keys had no effect on the tool.
        ui::set_advanced_mode(false, f.w.app());
        f.press("vantor::ToolSelect");
        EXPECT_EQ(f.editor().tool, EditorTool::Select);
    }
}

TEST(EditorActionHandlers, TheRazorKeySplitsAtThePlayheadInTheSimpleMode) {
    ProjectBuilder b;
    b.add(2, 10, Time{0, 1}, Time{5, 1});
    testing::EditorWindow w;
    w.open(b.build());
    // Puts the playhead at 2 s, inside the clip that runs from 0 to 5 s, so a split gives two
    // clips, 0 to 2 s and 2 to 5 s.
    const auto razor = [&] {
        w.run([](EditorCx& cx) {
            cx.editor.active_document()->playhead = Time{2, 1};
            editor_action_handlers().find<vantor::ToolRazor>()(cx);
        });
    };
    razor();
    // A reference, so the check after the second razor reads the live history and not an earlier
    // copy.
    const OpenDocument& tab = *w.editor().active_document();
    ASSERT_EQ(tab.project().timeline.sequences->front()->video_tracks->front()->clips.size(), 2u);
    // The history starts at 0, so 1 means that the whole split is a single undo step.
    EXPECT_EQ(tab.edits.history.current(), 1u);
    EXPECT_EQ(w.editor().tool, EditorTool::Select);

    ui::set_advanced_mode(true, w.app());
    razor();
    EXPECT_EQ(w.editor().tool, EditorTool::Razor);
    EXPECT_EQ(tab.edits.history.current(), 1u) << "the advanced razor only picks the tool";
}

// VANTOR_NO_AUDIO set while it lives: playback opens no sound device.
struct NoSoundDevice {
    NoSoundDevice() { ::setenv("VANTOR_NO_AUDIO", "1", 1); }
    ~NoSoundDevice() { ::unsetenv("VANTOR_NO_AUDIO"); }
};

TEST(EditorActionHandlers, PlayPauseStopsAnyPlaybackAndStartsAtNormalSpeed) {
    // Declared before the window, so it is destroyed after it and the variable stays set for as
    // long as the window lives.
    NoSoundDevice silent;
    ProjectBuilder b;
    b.add(2, 10, Time{0, 1}, Time{10, 1});
    testing::EditorWindow w;
    w.open(b.build());
    // Starts backwards at double speed, so a handler that merely resumed the old rate would fail
    // the check for 1.0 below.
    w.run([](EditorCx& cx) { monitor::start_playback(cx, -2.0); });
    ASSERT_TRUE(w.editor().playing());
    // Three presses in a row: the first stops the reverse playback, the second starts at normal
    // speed, the third stops that.
    for (const bool playing : {false, true, false}) {
        w.run([](EditorCx& cx) { editor_action_handlers().find<vantor::PlayPause>()(cx); });
        EXPECT_EQ(w.editor().playing(), playing);
        if (playing) {
            EXPECT_EQ(w.editor().playback.rate, 1.0) << "not the shuttle's speed";
        }
    }
}

TEST(EditorActionHandlers, ViewHandlersSetTheirFieldsAndDraw) {
    // One window serves all the cases, so state builds up from case to case; ToggleLoop leaves the
    // loop on until the press after the loop turns it off.
    Fixture f;
    struct Case {
        const char* action;
        std::function<bool(const Editor&)> holds;
    };
    // The order counts for WorkspaceEdit: the captions workspace is set just before it, so passing
    // takes a real change.
    const std::vector<Case> cases{
        {"vantor::WorkspaceColour",
         [](const Editor& e) { return e.workspace == EditorWorkspace::Colour; }},
        {"vantor::WorkspaceAudio",
         [](const Editor& e) { return e.workspace == EditorWorkspace::Audio; }},
        {"vantor::WorkspaceCaptions",
         [](const Editor& e) { return e.workspace == EditorWorkspace::Captions; }},
        {"vantor::WorkspaceEdit",
         [](const Editor& e) { return e.workspace == EditorWorkspace::Edit; }},
        {"vantor::ShowEffects", [](const Editor& e) { return e.left_panel_tab == 2; }},
        {"vantor::ToggleLoop", [](const Editor& e) { return e.loop; }},
        {"vantor::ToggleSafeAreas", [](const Editor& e) { return e.safe_areas; }},
        {"vantor::CloseMenu", [](const Editor& e) { return e.open_menu == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // Gives CloseMenu an open menu to close. It runs before press settles the window, so it
        // does not account for the frame checked afterwards.
        f.w.run([](EditorCx& cx) { cx.editor.open_menu = 1; });
        f.press(c.action);
        EXPECT_TRUE(c.holds(f.editor()));
        EXPECT_TRUE(f.w.window->frame_requested());
    }
    f.press("vantor::ToggleLoop");
    EXPECT_FALSE(f.editor().loop);
}

TEST(EditorActionHandlers, SelectAllListsVideoClipsFirstAndDeselectEmptiesTheSelection) {
    // Clips are added in the reverse of the expected order, so insertion order cannot produce the
    // list. Clip 10 starts at 0 s and clip 11 at 2 s on the same track.
    ProjectBuilder b;
    b.add(5, 30, Time{0, 1}, Time{1, 1});
    b.add(3, 20, Time{0, 1}, Time{1, 1});
    b.add(2, 11, Time{2, 1}, Time{1, 1});
    b.add(2, 10, Time{0, 1}, Time{1, 1});
    testing::EditorWindow w;
    w.open(b.build());
    w.run([](EditorCx& cx) { editor_action_handlers().find<vantor::SelectAll>()(cx); });
    EXPECT_EQ(w.editor().active_document()->edits.selection.clips,
              (std::vector<std::uint64_t>{10, 11, 20, 30}));
    w.run([](EditorCx& cx) { editor_action_handlers().find<vantor::Deselect>()(cx); });
    EXPECT_TRUE(w.editor().active_document()->edits.selection.clips.empty());

    // No clips: the empty selection; no sequence in view: nothing at all.
    Fixture empty;
    empty.press("vantor::SelectAll");
    EXPECT_TRUE(empty.editor().active_document()->edits.selection.clips.empty());
    testing::EditorWindow none;
    document::Project lost = ProjectBuilder().build();
    // No sequence has the id 99, so there is nothing in view to select from.
    lost.active = 99;
    none.open(std::move(lost));
    // An unchanged revision shows that the handler did not even set an empty selection, which the
    // clips list alone could not tell.
    const std::uint64_t views = none.editor().active_document()->view_revision();
    none.run([](EditorCx& cx) { editor_action_handlers().find<vantor::SelectAll>()(cx); });
    EXPECT_EQ(none.editor().active_document()->view_revision(), views);
}

// Gives nullopt both when the app has no toast host and when the host shows nothing, so comparing
// with a text fails in either case.
std::optional<std::string> toast(platform::ui::App& app) {
    const auto* host = app.try_global<ui::ToastHost>();
    if (!host || !host->current) return std::nullopt;
    return host->current->message;
}

// The filter is placed between single quotes in a shell command, so it must not contain one
// itself. The output keeps jq's final newline, which is why callers compare with "false\n".
std::string jq(const std::filesystem::path& file, const char* filter) {
    const auto run =
        base::test::run_command("jq -c '" + std::string(filter) + "' '" + file.string() + "'");
    EXPECT_EQ(run.status, 0);
    return run.output;
}

TEST(EditorActionHandlers, SnapTogglesTheSavedPreferenceAndSaysWhichWay) {
    // Comes before the window and before the first data_folder() call, so both find it already in
    // place.
    testing::ScopedDataHome home;
    Fixture f;
    const std::filesystem::path file = *shell::data_folder() / shell::kPreferencesFileName;
    // Any change will do here: it makes sure a saved file exists to compare with later.
    shell::change_app_preferences(f.w.app(), [](shell::Preferences& p) { p.transition = 2; });
    // Changes reach the file through a queued save, so each read of the file needs a flush first.
    ASSERT_TRUE(shell::flush_preference_saves(f.w.app()));
    const std::string before = jq(file, ".");

    f.press("vantor::ToggleSnap");
    EXPECT_EQ(toast(f.w.app()), "Snapping off");
    ASSERT_TRUE(shell::flush_preference_saves(f.w.app()));
    EXPECT_EQ(jq(file, ".snap"), "false\n");
    f.press("vantor::ToggleSnap");
    EXPECT_EQ(toast(f.w.app()), "Snapping on");
    ASSERT_TRUE(shell::flush_preference_saves(f.w.app()));
    // Two toggles must restore the whole file, not just .snap, so the other preferences have to
    // survive both saves.
    EXPECT_EQ(jq(file, "."), before);

    f.press("vantor::ToggleLinked");
    EXPECT_FALSE(shell::Preferences::global_or_default(f.w.app()).linked);
    // The text left from the snap toggle shows that ToggleLinked puts up no toast of its own.
    EXPECT_EQ(toast(f.w.app()), "Snapping on");
}

// A drag's continuous edit of clip 10's name, committed as the timeline's drags commit.
void drag_edit(EditorCx& cx, const char* name) {
    OpenDocument& tab = *cx.editor.active_document();
    // The edit is made on a clone, and make_mut is applied at each shared level from the sequences
    // down to the track, so the open project stays as it is until the commit.
    document::Project p = document::clone_project(tab.project());
    document::Sequence& s = document::make_mut(document::make_mut(p.timeline.sequences)[0]);
    // Index 0 is the first clip of the first video track, so the project must have one there.
    document::make_mut(document::make_mut(s.video_tracks)[0]).clips.edit_body(0).name = name;
    (void)document::history::commit_history_step_keep_selection(
        tab.edits, ui::AppText::step_move_clips, std::move(p), cx.now());
}

TEST(EditorActionHandlers, EscapeClosesTheMenuThenEndsTheDragThenClearsTheSelection) {
    ProjectBuilder b;
    b.add(2, 10, Time{0, 1}, Time{5, 1});
    testing::EditorWindow w;
    w.open(b.build());
    // Sets up a menu, a drag with its snap indicator and a selection together, so each Cancel has
    // to choose which one to end.
    w.run([](EditorCx& cx) {
        editor_action_handlers().find<vantor::SelectAll>()(cx);
        cx.editor.open_menu = 1;
        cx.editor.pending_drag.emplace();
        cx.editor.snap_indicator = Time{2, 1};
        drag_edit(cx, "dragged");
    });
    const auto cancel = [&] {
        w.run([](EditorCx& cx) { editor_action_handlers().find<vantor::Cancel>()(cx); });
    };
    cancel();
    EXPECT_EQ(w.editor().open_menu, 0u);
    EXPECT_TRUE(w.editor().pending_drag);
    // With the menu gone, the drag and its indicator end together, while clip 10 stays selected.
    cancel();
    EXPECT_FALSE(w.editor().pending_drag);
    EXPECT_FALSE(w.editor().snap_indicator);
    EXPECT_EQ(w.editor().active_document()->edits.selection.clips, std::vector<std::uint64_t>{10});
    cancel();
    EXPECT_TRUE(w.editor().active_document()->edits.selection.clips.empty());

    // The dropped drag's step stays its own: a slider move right after it is a new step.
    w.run([](EditorCx& cx) { drag_edit(cx, "slider"); });
    // Three steps are the opened state, the drag and the slider. Had the slider's edit merged into
    // the drag's step, there would be two.
    EXPECT_EQ(w.editor().active_document()->edits.history.steps().size(), 3u);
}

TEST(EditorActionHandlers, UndoAndRedoWaitForTheDragToEnd) {
    ProjectBuilder b;
    b.add(2, 10, Time{0, 1}, Time{5, 1});
    testing::EditorWindow w;
    w.open(b.build());
    // The edit is already committed when the drag is marked as pending, so there is a step to undo
    // and only the drag holds Undo back.
    w.run([](EditorCx& cx) {
        drag_edit(cx, "dragged");
        cx.editor.pending_drag.emplace();
        editor_action_handlers().find<vantor::Undo>()(cx);
    });
    EXPECT_EQ(w.editor().active_document()->edits.history.current(), 1u);
    w.run([](EditorCx& cx) {
        // Once the drag is gone, the same handler goes back from step 1 to step 0.
        cx.editor.pending_drag.reset();
        editor_action_handlers().find<vantor::Undo>()(cx);
    });
    EXPECT_EQ(w.editor().active_document()->edits.history.current(), 0u);
}

TEST(EditorActionHandlers, TheTransitionPreferenceIndexesTheSettingsChoices) {
    using enum document::TransitionType;
    // Indexes 0 to 4 match the choices in order; 5, the first one past the end, and 255, the
    // largest the type holds, fall back to CrossDissolve.
    const std::vector<std::pair<std::uint8_t, document::TransitionType>> cases{
        {0, CrossDissolve}, {1, DipToBlack},    {2, DipToWhite},      {3, Wipe},
        {4, Push},          {5, CrossDissolve}, {255, CrossDissolve},
    };
    // Ties the table to the settings: a sixth choice there would make 5 a valid index and this
    // test out of date.
    ASSERT_EQ(shell::settings::default_transition_options().size(), 5u);
    for (const auto& [preference, type] : cases)
        EXPECT_EQ(preferred_transition_kind(preference), (document::TransitionKind{type, {}}))
            << int(preference);
}

}  // namespace
}  // namespace vantor_app::editor
