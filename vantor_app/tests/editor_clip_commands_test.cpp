// Split, delete and the clipboard on the editor: which tracks split, which gaps close, what
// the clipboard keeps across tabs, where pastes land, and the "Deleted." toast's Undo.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/edit/transitions.hpp"
#include "editor_commands_fixture.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "vantor_app/editor/commands/clip_commands.hpp"

namespace vantor_app::editor {
namespace {

using testing::CommandWindow;
using testing::Placed;
using testing::ProjectBuilder;
using testing::Time;

// Expected whole in the three split cases that cut nothing; those cases also expect no history
// step.
const std::string kNoClip = "There is no clip at the playhead.";

// Each track starts with one clip from 0 to 10 s, so a count of 2 afterwards means the track was
// cut and 1 means it was left alone. V3 is locked and stays at 1 in each case.
TEST(EditorClipCommands, SplitCutsTheSelectedClipsTracksOrEveryUnlockedTrack) {
    struct Case {
        const char* name;
        std::vector<std::uint64_t> selected;
        bool all_tracks;
        Time playhead;
        // Clips on V1, V2 and the locked V3 afterwards.
        std::size_t v1, v2, v3;
        // Empty means the split is expected to happen; the step count and the checks of the left
        // piece follow from it.
        std::optional<std::string> toast;
    };
    // The fallback to every unlocked track needs an empty selection: 99 names no clip, so it
    // counts as none, while 40 is a real clip on a locked track and is refused without cutting V1
    // or V2. The playhead must lie strictly inside a clip: 4 s gives pieces of 4 and 6 s, but 0 s
    // or 10 s would leave one piece with no length.
    const std::vector<Case> cases{
        {"the selected clip's track only", {10}, false, Time{4}, 2, 1, 1, {}},
        {"nothing selected: every unlocked track", {}, false, Time{4}, 2, 2, 1, {}},
        {"all tracks ignores the selection", {10}, true, Time{4}, 2, 2, 1, {}},
        {"a selection gone from the sequence", {99}, false, Time{4}, 2, 2, 1, {}},
        {"a selected clip on a locked track", {40}, false, Time{4}, 1, 1, 1, kNoClip},
        {"the playhead on the clips' end", {}, false, Time{10}, 1, 1, 1, kNoClip},
        {"the playhead on the clips' start", {}, false, Time{0}, 1, 1, 1, kNoClip},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectBuilder b;
        b.add(2, 10, Time{0}, Time{10});
        b.add(3, 20, Time{0}, Time{10});
        b.add(4, 40, Time{0}, Time{10});
        b.lock(4);
        CommandWindow f(b);
        f.select_clips(c.selected);
        f.at(c.playhead);
        f.run([&](EditorCx& cx) { split_at_playhead(cx, c.all_tracks); });
        EXPECT_EQ(f.track(2).clips.size(), c.v1);
        EXPECT_EQ(f.track(3).clips.size(), c.v2);
        EXPECT_EQ(f.track(4).clips.size(), c.v3);
        EXPECT_EQ(f.toast(), c.toast);
        EXPECT_EQ(f.steps(), c.toast ? 0u : 1u);
        // Clips 10 and 40 exist and stay selected even when the split is refused; 99 is dropped,
        // which leaves the same empty list as selecting nothing.
        EXPECT_EQ(f.selected(), c.selected.size() == 1 && c.selected[0] != 99
                                    ? c.selected
                                    : std::vector<std::uint64_t>{})
            << "the selection stays, pruned";
        if (!c.toast) {
            EXPECT_EQ(std::get<0>(f.clips(2)[0]), 10u) << "the left piece keeps the id";
            // The piece's duration equals the playhead only because the clip starts at 0 s.
            EXPECT_EQ(std::get<2>(f.clips(2)[0]), c.playhead);
        }
    }
}

// Clip 11 starts where the deleted clip 10 ended. It moves from 5 s to 0 s in three of the four
// combinations; only the advanced mode without ripple leaves the hole.
TEST(EditorClipCommands, DeleteClosesTheGapInTheSimpleModeOrWithRipple) {
    struct Case {
        bool advanced;
        bool ripple;
        Time later_start;
    };
    for (const Case c : {Case{false, false, Time{0}}, Case{false, true, Time{0}},
                         Case{true, false, Time{5}}, Case{true, true, Time{0}}}) {
        SCOPED_TRACE(::testing::Message() << "advanced " << c.advanced << ", ripple " << c.ripple);
        ProjectBuilder b;
        b.add(2, 10, Time{0}, Time{5});
        b.add(2, 11, Time{5}, Time{5});
        CommandWindow f(b);
        // The mode belongs to the app, not to the tab, and has to be set before the command runs.
        ui::set_advanced_mode(c.advanced, f.w.app());
        f.select_clips({10});
        f.command(c.ripple ? on_ripple_delete : on_delete);
        EXPECT_EQ(f.clips(2), (std::vector<Placed>{{11, c.later_start, Time{5}}}));
        EXPECT_TRUE(f.selected().empty());
        EXPECT_EQ(f.toast(), "Deleted.");
        // The toast reads the same either way, so the step's label is what tells the user whether
        // the gap was closed.
        EXPECT_EQ(document::history::label_text(f.tab().edits.history.steps().back().label),
                  ui::app_texts(c.later_start == Time{5} ? ui::AppText::step_delete
                                                         : ui::AppText::step_delete_close_gap));
    }
}

// One delete takes one kind of thing, even when a transition, a marker and clips are all selected.
// The selections below drop the first kind each time, to show which comes next.
TEST(EditorClipCommands, DeleteTakesTheTransitionThenTheMarkerThenTheClips) {
    ProjectBuilder b;
    b.add(2, 10, Time{0}, Time{5});
    b.add(2, 11, Time{5}, Time{5});
    b.add(3, 20, Time{0}, Time{5});
    b.lock(3);
    b.marker(Time{2}, "Marker 1");
    document::Project p = b.build();
    // Added to the project before the window opens, so it is no history step. The two clips on
    // track 2 meet at 5 s, which gives the transition its cut.
    const auto transition = document::edit::add_transition(
        p, 2, Time{5}, {document::TransitionType::Wipe, {}}, Time{1});
    ASSERT_TRUE(transition);
    const std::uint64_t marker = p.timeline.sequences->front()->markers->front()->id;
    CommandWindow f(std::move(p));

    f.select({*transition, marker, {10}});
    f.command(on_delete);
    EXPECT_TRUE(f.track(2).transitions->empty());
    EXPECT_EQ(f.track(2).clips.size(), 2u) << "the clips stay";
    EXPECT_EQ(f.sequence().markers->size(), 1u);
    // The marker and clip 10 survive but are no longer selected, so a second press of delete
    // cannot take them by surprise.
    EXPECT_EQ(f.selected(), std::vector<std::uint64_t>{});
    EXPECT_EQ(f.toast(), std::nullopt);

    // The selection has to be given again because the first delete emptied it. Ripple follows the
    // same order: the marker goes and clip 10 stays.
    f.select({std::nullopt, marker, {10}});
    f.command(on_ripple_delete);
    EXPECT_TRUE(f.sequence().markers->empty());
    EXPECT_EQ(f.track(2).clips.size(), 2u);

    // Taken after the two deletes that worked; both the empty delete and the refused one below
    // must leave it unchanged.
    const std::size_t steps = f.steps();
    f.select({});
    f.command(on_delete);
    EXPECT_EQ(f.steps(), steps) << "nothing selected does nothing";
    EXPECT_EQ(f.toast(), std::nullopt);

    // Clip 10 could be deleted by itself, but 20 is on the locked track, so the whole delete is
    // refused and track 2 keeps both clips.
    f.select_clips({10, 20});
    f.command(on_delete);
    EXPECT_EQ(f.toast(), "That track is locked. Unlock it first.");
    EXPECT_EQ(f.steps(), steps);
    EXPECT_EQ(f.track(2).clips.size(), 2u);
}

TEST(EditorClipCommands, TheDeletedToastsUndoRestoresTheClipsAndGoesAtTheNextChange) {
    ProjectBuilder b;
    b.add(2, 10, Time{0}, Time{5});
    b.add(2, 11, Time{5}, Time{5});
    CommandWindow f(b);
    const std::string before = f.json();
    f.select_clips({10});
    f.command(on_delete);
    ASSERT_EQ(f.toast(), "Deleted.");
    f.click("toast-action");
    EXPECT_EQ(f.json(), before) << "undone to the byte";
    EXPECT_EQ(f.selected(), std::vector<std::uint64_t>{10});

    // No new selection is needed: the undo brought back clip 10 and its selection with it.
    f.command(on_delete);
    ASSERT_EQ(f.toast(), "Deleted.");
    // Closing the gap put clip 11 at 0 to 5 s, so 1 s is inside it and the split below is a real
    // change. At its old place, 5 to 10 s, the split would be refused with a toast of its own.
    f.at(Time{1});
    EXPECT_EQ(f.toast(), "Deleted.") << "moving the playhead is no change";
    f.select_clips({11});
    f.command(on_split_at_playhead);
    EXPECT_EQ(f.toast(), std::nullopt) << "the next change takes it away";
}

TEST(EditorClipCommands, TheClipboardKeepsItsClipsAcrossTabsAndEmptySelections) {
    ProjectBuilder b(document::FrameRate{30, 1}, 3, 1);
    b.add(2, 10, Time{10}, Time{3});
    b.add(3, 20, Time{12}, Time{4});
    CommandWindow f(b);
    f.command(on_paste);
    EXPECT_EQ(f.toast(), "Nothing has been copied yet.");
    EXPECT_EQ(f.steps(), 0u);

    f.select_clips({10, 20});
    f.command(on_copy);
    EXPECT_EQ(f.toast(), "Copied.");
    // Without this the old "Copied." would still be showing, and the check below could not tell
    // that the second copy stayed silent.
    f.dismiss_toast();
    f.select({});
    f.command(on_copy);
    EXPECT_EQ(f.toast(), std::nullopt) << "nothing selected copies nothing";

    // Another tab with one video track: the second one is added.
    ProjectBuilder other(document::FrameRate{30, 1}, 1, 1);
    // The new tab becomes the active one, so the fixture's reads below see its sequence. The
    // clipboard is held by the editor, not by a tab, and survives the switch.
    f.w.open(other.build(), "Other");
    f.at(Time{30});
    f.command(on_paste);
    ASSERT_EQ(f.sequence().video_tracks->size(), 2u);
    // A paste selects what it placed, which is how the test learns the new ids.
    const auto pasted = f.selected();
    ASSERT_EQ(pasted.size(), 2u);
    EXPECT_EQ(f.clips(2), (std::vector<Placed>{{pasted[0], Time{30}, Time{3}}}));
    const std::uint64_t added = (*f.sequence().video_tracks)[1]->id;
    // The earliest copied clip lands on the playhead and the others keep their distance: 10 s goes
    // to 30 s, so 12 s goes to 32 s.
    EXPECT_EQ(f.clips(added), (std::vector<Placed>{{pasted[1], Time{32}, Time{4}}}));

    // A second paste at the same place overwrites the first.
    f.command(on_paste);
    // The playhead is still at 30 s. Each track again holds a single clip, under a new id, and the
    // track added by the first paste is used again.
    const auto again = f.selected();
    EXPECT_EQ(f.clips(2), (std::vector<Placed>{{again[0], Time{30}, Time{3}}}));
    EXPECT_EQ(f.clips(added), (std::vector<Placed>{{again[1], Time{32}, Time{4}}}));
    EXPECT_NE(again, pasted);
}

TEST(EditorClipCommands, CutCopiesThenDeletesAndDuplicatePastesAfterTheSelection) {
    ProjectBuilder b;
    b.add(2, 10, Time{0}, Time{5});
    b.add(3, 20, Time{2}, Time{6});
    CommandWindow f(b);
    f.select_clips({10, 20});
    f.command(on_duplicate);
    const auto copies = f.selected();
    ASSERT_EQ(copies.size(), 2u);
    // The selection spans 0 to 8 s, as clip 20 ends at 2 + 6. Both copies shift by those 8 s,
    // which keeps the 2 s between them: 0 becomes 8 and 2 becomes 10.
    EXPECT_EQ(f.clips(2),
              (std::vector<Placed>{{10, Time{0}, Time{5}}, {copies[0], Time{8}, Time{5}}}));
    EXPECT_EQ(f.clips(3),
              (std::vector<Placed>{{20, Time{2}, Time{6}}, {copies[1], Time{10}, Time{6}}}));
    EXPECT_FALSE(f.editor().clipboard) << "the clipboard is not touched";

    f.select({});
    f.command(on_duplicate);
    EXPECT_EQ(f.toast(), "There is nothing to change.");

    f.select_clips({10});
    f.command(on_cut);
    ASSERT_TRUE(f.editor().clipboard);
    EXPECT_EQ(f.editor().clipboard->size(), 1u);
    EXPECT_EQ(f.editor().clipboard->front().clip.id, 10u);
    EXPECT_EQ(f.toast(), "Deleted.");
    // The copy moves left by the 5 s of the clip cut, from 8 s to 3 s; the 3 s that were already
    // empty before it stay empty.
    EXPECT_EQ(std::get<1>(f.clips(2)[0]), Time{3}) << "the simple mode closes the gap";
}

}  // namespace
}  // namespace vantor_app::editor
