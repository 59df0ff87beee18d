/*
 * Checks what changes in a tab when another sequence is put on show, first through the sequence
 * menu's command and then through a double-click in the timeline. Both tests open a project in
 * which sequence 1 contains sequence 5 as a clip. The first fills the tab and the editor with
 * state, takes a snapshot, picks a sequence and compares, so that a switch must reset the view
 * without counting as an edit. The second sends mouse presses and checks that the clip under the
 * pointer decides whether the sequence changes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "timeline_fixture.hpp"
#include "vantor_app/editor/commands/history_commands.hpp"
#include "vantor_app/editor/commands/navigation.hpp"
#include "vantor_app/editor/commands/pointer_tools.hpp"
#include "vantor_app/editor/commands/sequence_switch.hpp"
#include "vantor_app/editor/state/timeline/timeline_rows.hpp"

namespace vantor_app::editor {
namespace {

using ai::testing::ProjectBuilder;
using base::Time;
using document::history::Selection;
using platform::ui::MouseButton;
using platform::ui::MouseDownEvent;
using testing::timeline_origin;
using testing::TimelineWindow;

// Sequence 1 holds clip 10 (0 s to 2 s on V1) and clip 40 (3 s to 5 s on V1), a nested
// sequence 5; sequence 5 has one empty track.
ProjectBuilder nesting_project() {
    ProjectBuilder b({30, 1}, 1, 1);
    b.add(2, 10, Time{0}, Time{2});
    b.add_sequence(5, "Nested", 50);
    // Replacing the source makes this 2 s clip refer to sequence 5 by its id, which is what the
    // double-click at 4 s follows.
    b.clip(2, 40, Time{3}, Time{2}).source = document::SequenceSource{5};
    return b;
}

// Holds copies, so the values taken before a pick stay as they were while the tab changes.
struct Shown {
    std::uint64_t sequence;
    Selection selection;
    Time playhead;
    std::size_t steps;
    bool clean;
};

Shown shown(TimelineWindow& f) {
    const OpenDocument& tab = f.tab();
    return {tab.project().active, tab.edits.selection, tab.playhead,
            tab.edits.history.steps().size(), tab.clean()};
}

TEST(SequenceSwitch, ShowsAnotherSequenceInPlaceOfTheCurrentStepsOwn) {
    struct Case {
        const char* name;
        std::uint64_t pick;
        bool unsaved;
        bool switches;
    };
    const Case cases[] = {
        {"the sequence shown", 1, false, false},
        {"an id no sequence has", 99, false, false},
        {"another sequence of a saved tab", 5, false, true},
        {"another sequence of a tab with an unsaved step", 5, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimelineWindow f(nesting_project());
        // The rename adds a step, so the undo at the end has something to go back to. Without it
        // the tab stays at the step it was opened with.
        if (c.unsaved)
            f.run([](EditorCx& cx) {
                run_edit(cx, std::string("Rename"), [](document::Project& p, const Selection& s) {
                    document::make_mut(document::make_mut(p.timeline.sequences)[0]).name = "Main";
                    return EditOutcome(s);
                });
            });
        // These values differ from what a switch leaves behind, such as a playhead at 1 s against
        // 0 and clip 10 against an empty selection, so a reset that is left out shows.
        f.run([](EditorCx& cx) {
            set_selection(cx, Selection{std::nullopt, std::nullopt, {10}});
            seek(cx, Time{1});
            cx.editor.active_document()->sequence_fitted = true;
            // While a merge time is set, a merging commit can join the step before it. The switch
            // has to clear it, or an edit in sequence 5 could be folded into a step made in
            // sequence 1.
            cx.editor.active_document()->edits.history.set_merge_time(
                document::history::Instant{5, 0});
            monitor::start_playback(cx, 1.0);
            show_undo_toast(cx, "Deleted.");
        });
        // Read after the setup, so that its own selecting and seeking are not counted as changes
        // made by the pick.
        const Shown before = shown(f);
        const std::uint64_t changes = f.tab().view_revision();
        const std::uint64_t revision = f.tab().revision();
        const std::uint64_t serial = f.tab().edits.history.current_serial();
        ASSERT_EQ(before.clean, !c.unsaved);

        f.run([&](EditorCx& cx) { on_sequence_menu_pick(cx, c.pick); });
        const Shown after = shown(f);
        EXPECT_EQ(after.steps, before.steps) << "no undo step";
        EXPECT_EQ(after.clean, before.clean);
        EXPECT_EQ(f.tab().revision(), revision);
        EXPECT_EQ(f.tab().edits.history.current_serial(), serial);
        // A pick that leads nowhere must have no side effects either: playback goes on and the
        // toast stays.
        if (!c.switches) {
            EXPECT_EQ(after.sequence, before.sequence);
            EXPECT_EQ(after.selection, before.selection);
            EXPECT_EQ(after.playhead, before.playhead);
            EXPECT_EQ(f.tab().view_revision(), changes);
            EXPECT_TRUE(f.tab().sequence_fitted);
            EXPECT_TRUE(f.editor().playing());
            EXPECT_EQ(f.toast(), "Deleted.");
            continue;
        }
        EXPECT_EQ(after.sequence, 5u);
        EXPECT_EQ(after.selection, Selection{});
        EXPECT_EQ(after.playhead, Time{});
        EXPECT_EQ(f.tab().view_revision(), changes + 1);
        EXPECT_FALSE(f.tab().sequence_fitted) << "the zoom is fitted again";
        EXPECT_FALSE(f.tab().edits.history.merge_time()) << "the next merging commit is a step";
        EXPECT_FALSE(f.editor().playing());
        EXPECT_FALSE(f.editor().frame_request.last) << "the new sequence's frame is asked for";
        EXPECT_EQ(f.toast(), "") << "the earlier state's toast is stale";

        // The active sequence is part of the project each step holds, so undoing the rename goes
        // from 5 back to 1.
        f.run([](EditorCx& cx) { on_undo(cx); });
        if (c.unsaved) {
            EXPECT_EQ(f.tab().project().active, 1u) << "the step before keeps its own sequence";
            EXPECT_TRUE(f.tab().clean());
        } else {
            EXPECT_EQ(f.tab().project().active, 5u) << "nothing to undo at the opened step";
        }
    }
}

TEST(SequenceSwitch, ADoubleClickOnANestedSequencesClipShowsIt) {
    TimelineWindow f(nesting_project());
    const auto double_click = [&](float seconds) {
        f.run([&](EditorCx& cx) {
            // At 100 px per second, 4 s lies 400 px right of the track header. 10 px below the
            // ruler is inside the first track row.
            const platform::ui::Point at{timeline_origin.x + track_header_width + seconds * 100.0f,
                                         timeline_origin.y + timeline_ruler_height + 10};
            on_timeline_mouse_down(cx, MouseDownEvent{MouseButton::left(), at, {}, 2});
        });
    };
    // 1 s falls in clip 10 (0 s to 2 s) and 4 s in the nested clip 40 (3 s to 5 s).
    double_click(1);
    EXPECT_EQ(f.tab().project().active, 1u) << "a media clip opens in the source monitor";
    double_click(4);
    EXPECT_EQ(f.tab().project().active, 5u);
    EXPECT_EQ(f.tab().edits.selection, Selection{});
    EXPECT_EQ(f.tab().edits.history.steps().size(), 1u);
    EXPECT_TRUE(f.tab().clean());
    // Only presses are sent and no release, so a drag begun by the press would still be pending
    // here.
    EXPECT_FALSE(f.editor().pending_drag);
}

}  // namespace
}  // namespace vantor_app::editor
