/*
 * Exercises undo, redo and picking a step in the history of an open tab, inside a simulated editor
 * window. The fixture commits three edits and keeps the project's JSON after opening and after
 * each edit, so a test can tell which step's project is back by comparing text. Tests act through
 * w.run, which hands them an EditorCx, and then read the current step, the two edit counters, the
 * selection and whether a frame was requested. Because the counters also move during setup, tests
 * take them just before the action and compare the difference.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "base/json_write.hpp"
#include "document/history/commit.hpp"
#include "document/project_json.hpp"
#include "editor_window_fixture.hpp"
#include "platform/kit/components/root.hpp"
#include "project_builder.hpp"
#include "vantor_app/editor/commands/history_commands.hpp"
#include "vantor_app/editor/documents/save_state.hpp"
#include "vantor_app/editor/documents/unsaved.hpp"
#include "vantor_app/editor/state/command_frame.hpp"

namespace vantor_app::editor {
namespace {

namespace pui = platform::ui;
using ai::testing::ProjectBuilder;
using base::Time;
using document::history::Selection;
using namespace std::chrono_literals;

std::string project_text(const document::Project& project) {
    return base::write_json(document::write_project_value(project).value());
}

// A tab whose history holds the opened project and three moves of clip 10, each selecting
// what it moved: steps 0 to 3, step 3 current.
struct Fixture {
    testing::EditorWindow w;
    // texts[i] is the project's JSON at history step i, so the opened project must be pushed first
    // and the edits in order.
    std::vector<std::string> texts;

    Fixture() {
        ProjectBuilder b;
        b.add(2, 10, Time{0, 1}, Time{5, 1});
        b.add(2, 11, Time{10, 1}, Time{5, 1});
        w.open(b.build());
        texts.push_back(project_text(tab().project()));
        for (int step = 1; step <= 3; ++step) {
            // The commit below is given cx.now(), so the three steps are made one second apart.
            w.test.advance_clock(1s);
            w.run([&](EditorCx& cx) {
                OpenDocument& t = *cx.editor.active_document();
                // The edit goes into a clone, which is then moved into the history. Shared levels
                // on the way down to the clip go through make_mut before they are written to.
                document::Project p = document::clone_project(t.project());
                document::Sequence& s =
                    document::make_mut(document::make_mut(p.timeline.sequences)[0]);
                document::Track& track = document::make_mut(document::make_mut(s.video_tracks)[0]);
                // The name differs at each step ("Take 1" to "Take 3"), which keeps the four texts
                // distinct. The selection alternates with it: clip 10 after steps 1 and 3, clip 11
                // after step 2.
                track.clips.edit_body(0).name = "Take " + std::to_string(step);
                (void)document::history::commit_history_step(
                    t.edits, ui::AppText::step_move_clips, std::move(p),
                    Selection{{}, {}, {step % 2 ? 10u : 11u}}, cx.now());
                document_changed(cx, t.document_id);
            });
            texts.push_back(project_text(tab().project()));
        }
    }
    const OpenDocument& tab() { return *w.editor().active_document(); }
    std::size_t current() { return tab().edits.history.current(); }
    // The order is change_count, then edit_count; the tests unpack them as views and edits.
    std::tuple<std::uint64_t, std::uint64_t> counts() {
        return {tab().edits.change_count, tab().edits.edit_count};
    }
};

TEST(UndoRedo, EachMoveIsOneChangeAndGivesBackTheStepsProjectAndSelection) {
    Fixture f;
    struct Case {
        const char* name;
        bool undo;
        std::size_t current;
        Selection selection;
    };
    // Undoing a step gives back the selection before it, redoing the one after it.
    const std::vector<Case> cases{
        {"undo step 3", true, 2, {{}, {}, {11}}},
        {"undo step 2", true, 1, {{}, {}, {10}}},
        {"redo step 2", false, 2, {{}, {}, {11}}},
        {"undo twice more", true, 1, {{}, {}, {10}}},
        {"to the first", true, 0, {}},
    };
    // One fixture serves all the cases, so they depend on their order: the current step goes 3, 2,
    // 1, 2, 1, 0. Undoing step 3 expects clip 11, which step 2 selected, and step 0 expects no
    // selection.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [views, edits] = f.counts();
        f.w.run([&](EditorCx& cx) { undo_redo(cx, c.undo); });
        EXPECT_EQ(f.current(), c.current);
        // Redo raises both counters just as undo does; neither goes back down.
        EXPECT_EQ(f.counts(), std::tuple(views + 1, edits + 1));
        EXPECT_EQ(f.tab().edits.selection, c.selection);
        EXPECT_EQ(project_text(f.tab().project()), f.texts[c.current]);
    }
}

TEST(UndoRedo, NothingChangesOrDrawsAtEitherEnd) {
    for (const bool undo : {true, false}) {
        SCOPED_TRACE(undo ? "undo at the first step" : "redo at the last step");
        Fixture f;
        // The fixture starts at step 3, which is already the end for redo; only the undo case has
        // to travel to step 0 first.
        if (undo) f.w.run([](EditorCx& cx) { on_history_step_pick(cx, 0); });
        // Settling deals with frames asked for during setup, so a frame pending at the end could
        // only come from undo_redo.
        f.w.window->settle();
        const auto counts = f.counts();
        f.w.run([&](EditorCx& cx) { undo_redo(cx, undo); });
        EXPECT_EQ(f.counts(), counts);
        EXPECT_FALSE(f.w.window->frame_requested());
    }
}

TEST(UndoRedo, APickedStepIsReachedInOneChange) {
    struct Case {
        const char* name;
        std::size_t from;
        std::size_t pick;
        std::size_t reached;
        bool change;
    };
    // The history has steps 0 to 3, so a pick of 9 lands on 3. Picking the current step must
    // neither count nor draw.
    const std::vector<Case> cases{
        {"three steps back", 3, 0, 0, true},
        {"two forward", 1, 3, 3, true},
        {"beyond the last", 1, 9, 3, true},
        {"the current step", 2, 2, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // Moves to the starting step before the counters are read, so that this move is not
        // counted in the result.
        f.w.run([&](EditorCx& cx) { on_history_step_pick(cx, c.from); });
        f.w.window->settle();
        const auto [views, edits] = f.counts();
        f.w.run([&](EditorCx& cx) { on_history_step_pick(cx, c.pick); });
        EXPECT_EQ(f.current(), c.reached);
        EXPECT_EQ(f.counts(),
                  c.change ? std::tuple(views + 1, edits + 1) : std::tuple(views, edits));
        EXPECT_EQ(f.w.window->frame_requested(), c.change);
        EXPECT_EQ(project_text(f.tab().project()), f.texts[c.reached]);
    }
}

TEST(UndoRedo, UndoingToTheSavedStepClosesTheTabWithoutAQuestion) {
    Fixture f;
    f.w.run([&](EditorCx& cx) {
        // The save is recorded at step 2, after one undo, and the second undo leaves the tab at
        // step 1. The redo further down returns to step 2, and the tab is settled again.
        OpenDocument& t = *cx.editor.active_document();
        (void)undo_redo(cx, true);
        (void)record_finished_save(t.document_id, t.edits, t.autosave, save_mark(t.edits),
                                   cx.now());
        undo_redo(cx, true);
    });
    EXPECT_FALSE(f.tab().settled());
    f.w.run([](EditorCx& cx) { undo_redo(cx, false); });
    ASSERT_TRUE(f.tab().settled());
    // The id is taken while the tab exists; after the close there is no active document for tab()
    // to dereference.
    const DocumentId id = f.tab().document_id;
    f.w.run([&](EditorCx& cx) { close_tab_asking(cx, id); });
    f.w.window->settle();
    EXPECT_TRUE(f.w.editor().tabs.empty());
    EXPECT_FALSE(platform::kit::Root::read(f.w.window->window(), f.w.app()).has_prompt());
}

TEST(UndoRedo, TheUndoToastsButtonIsNamedAndTakesTheChangeBack) {
    Fixture f;
    // The toast is shown without deleting anything, so its button has the fixture's own step 3 to
    // take back.
    f.w.run([](EditorCx& cx) { show_undo_toast(cx, "Deleted."); });
    f.w.window->settle();
    const auto& tree = f.w.window->window().accessibility_tree();
    ASSERT_TRUE(tree);
    // Stays empty unless a button labelled exactly "Undo" is in the accessibility tree, so the
    // search itself checks the name.
    std::optional<pui::Bounds> undo;
    for (const pui::AccessibilityNode& node : tree->nodes())
        if (node.props.role == pui::Role::Button && node.props.label == "Undo") undo = node.bounds;
    ASSERT_TRUE(undo);
    // Clicks the middle of the button: with an origin of 100 and a width of 60, x is 130.
    f.w.window->simulate_click(
        pui::Point{undo->origin.x + undo->size.width / 2, undo->origin.y + undo->size.height / 2});
    EXPECT_EQ(f.current(), 2u);
    EXPECT_EQ(project_text(f.tab().project()), f.texts[2]);
}

}  // namespace
}  // namespace vantor_app::editor
