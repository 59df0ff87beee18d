/*
 * Follows a tab's history and autosave state through a save that finishes while the user goes on
 * working, and through changes the user declines to keep. The tests commit edits at chosen
 * seconds, take a save_mark where the write would begin and hand it to record_finished_save later,
 * so whatever is done between the two calls happened during the save. document::settled then tells
 * whether the tab still has something to keep.
 */
#include "vantor_app/editor/documents/save_state.hpp"

#include <gtest/gtest.h>

#include "vantor_app/editor/state/new_project.hpp"

namespace vantor_app::editor {
namespace {

using document::history::DocumentEdits;
using document::history::History;
using document::history::Instant;

// The starter project is step 0 of the history, so the first edit after it becomes step 1.
DocumentEdits opened() {
    return DocumentEdits(History(starter_project({1920, 1080}, {25, 1}), true));
}

// Renames the sequence: a change of the project, committed at `second`.
void edit(DocumentEdits& edits, int second, bool merging = false) {
    // The change goes into a clone, so the project held by the current step keeps its old name and
    // undo can return to it.
    document::Project p = clone_project(edits.history.current_document());
    auto& sequence = document::make_mut(document::make_mut(p.timeline.sequences)[0]);
    sequence.name += "+";
    const Instant at{second, 0};
    if (merging)
        document::history::commit_history_step_keep_selection(edits, ui::AppText::undo_step, p, at);
    else
        document::history::commit_history_step(edits, ui::AppText::undo_step, p, {}, at);
}

// Journal, slot and a write time of second 1 are all filled in, so a test can see which of them a
// save or a decline clears or moves.
document::TabAutosave journaled() {
    document::TabAutosave autosave;
    autosave.journal = document::AutosaveJournal{"/session/1.journal", {}, std::nullopt};
    autosave.slot_written = true;
    autosave.last_journal_write = Instant{1, 0};
    return autosave;
}

TEST(FinishedSave, TheWrittenStepIsSavedWhateverWasDoneMeanwhile) {
    struct Row {
        const char* name;
        void (*meanwhile)(DocumentEdits&);
        bool clean;
        std::optional<std::size_t> saved;
    };
    const Row rows[] = {
        {"nothing", [](DocumentEdits&) {}, true, 2},
        {"an edit", [](DocumentEdits& e) { edit(e, 5); }, false, 2},
        {"an undo",
         [](DocumentEdits& e) {
             document::history::undo_edit(e, Instant{5, 0});
         },
         false, 2},
        {"an edit merged into the written step", [](DocumentEdits& e) { edit(e, 3, true); }, false,
         std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DocumentEdits edits = opened();
        edit(edits, 2);
        edit(edits, 3, true);
        // Two edits after step 0 make the written step 2. With the merge time at second 3, the
        // last row's merging edit, also at second 3, joins step 2 instead of adding step 3; the
        // written content is then in no step, hence nullopt.
        edits.history.set_merge_time(Instant{3, 0});
        document::TabAutosave autosave = journaled();
        const SaveMark mark = save_mark(edits);
        row.meanwhile(edits);
        // Both values are read after the meanwhile action, which may change them itself, so the
        // checks below measure record_finished_save alone.
        const auto first_change = edits.first_change_time;
        const uint64_t views = edits.change_count;

        EXPECT_EQ(record_finished_save(1, edits, autosave, mark, Instant{9, 0}), row.clean);
        EXPECT_EQ(edits.history.saved_step(), row.saved);
        EXPECT_EQ(edits.change_count, views + 1);
        EXPECT_EQ(document::settled(edits, autosave), row.clean);
        // Only a save of the current revision counts as the last keep.
        EXPECT_EQ(edits.first_change_time, row.clean ? std::nullopt : first_change);
        EXPECT_EQ(autosave.last_journal_write, (row.clean ? Instant{9, 0} : Instant{1, 0}));
        EXPECT_EQ(autosave.journal.has_value(), !row.clean);
        EXPECT_EQ(autosave.slot_written, !row.clean);
    }
}

// The mark is taken at step 1 and the save finishes at step 2, so the tab is unsettled. One undo
// reaches step 1, which matches the file; a second reaches step 0, which does not.
TEST(FinishedSave, UndoingToTheWrittenStepAfterAnEditDuringTheSaveIsClean) {
    DocumentEdits edits = opened();
    edit(edits, 1);
    document::TabAutosave autosave;
    const SaveMark mark = save_mark(edits);
    edit(edits, 2);
    record_finished_save(1, edits, autosave, mark, Instant{3, 0});
    EXPECT_FALSE(document::settled(edits, autosave));
    document::history::undo_edit(edits, Instant{4, 0});
    EXPECT_TRUE(document::settled(edits, autosave));
    document::history::undo_edit(edits, Instant{5, 0});
    EXPECT_FALSE(document::settled(edits, autosave));
}

// Declining drops the journal and the slot as a clean save does, but leaves the history at step 1;
// the next commit unsettles the tab again.
TEST(DeclinedChanges, SettleTheTabUntilItsNextChange) {
    DocumentEdits edits = opened();
    edit(edits, 1);
    document::TabAutosave autosave = journaled();
    ASSERT_FALSE(document::settled(edits, autosave));
    record_declined_changes(1, edits, autosave);
    EXPECT_TRUE(document::settled(edits, autosave));
    EXPECT_FALSE(autosave.journal);
    EXPECT_FALSE(autosave.slot_written);
    // The edits stay in memory.
    EXPECT_EQ(edits.history.current(), 1u);
    edit(edits, 2);
    EXPECT_FALSE(document::settled(edits, autosave));
}

}  // namespace
}  // namespace vantor_app::editor
