/*
 * Drives commits, undo and redo on a DocumentEdits and checks the history, the selection, the
 * counters and the change times they leave behind. An ordinary commit adds a step and prunes the
 * selection, while a keep-selection commit may merge into the current step when it follows the
 * last one closely. Both refuse a project that fails the check and then leave the document as it
 * was. Most tests start from opened(), build the next project with edited() and pass times from
 * at_ms(), so the merge window does not depend on a real clock.
 */
#include <gtest/gtest.h>

#include "base/json_write.hpp"
#include "base/testing/log_capture.hpp"
#include "document/edit/trimming.hpp"
#include "document/history/commit.hpp"
#include "project_fixture.hpp"
#include "ui/i18n/language.hpp"

namespace document::history {
namespace {

using document::testing::add_clip;
using document::testing::document_of;
using document::testing::new_project;
using document::testing::track_mut;

// A saved document whose project holds clips 6, 7 and 8 on V1 and a marker 9.
DocumentEdits opened() {
    // The ids matter, because the tests name them directly: the project hands them out in order,
    // so the clip that edited() adds first is clip 10. The true marks the opened step as saved.
    Project p = new_project();
    Track& t = track_mut(p, 0, 0);
    for (int i = 0; i < 3; ++i) add_clip(p, t);
    Sequence::add_marker(p, base::Time{1, 1}, "M");
    return DocumentEdits(History(std::move(p), true));
}

Project edited(const DocumentEdits& d) {
    // Works on a clone, so the document changes only when the result is committed. The clip goes
    // on the second track and leaves clips 6 to 8 alone.
    Project p = clone_project(d.history.current_document());
    add_clip(p, track_mut(p, 0, 1));
    return p;
}

Selection clips(std::vector<uint64_t> ids) {
    return Selection{std::nullopt, std::nullopt, std::move(ids)};
}

bool changed(const CommitResult& r) {
    // std::get throws when the commit was refused, so an unexpected refusal fails the test instead
    // of reading as "not changed".
    return std::get<Committed>(r).changed;
}

Instant at_ms(int64_t ms) {
    // Splits into whole seconds and nanoseconds: 1500 ms gives {1, 500000000}. The time must not
    // be negative, since the remainder is cast to an unsigned type.
    return Instant{ms / 1000, static_cast<uint32_t>(ms % 1000 * 1'000'000)};
}

TEST(Commit, AChangeOfOnlyTheSelectionAddsNoStep) {
    DocumentEdits d = opened();
    const Project same = clone_project(d.history.current_document());
    EXPECT_FALSE(
        changed(commit_history_step(d, ui::AppText::undo_step, same, clips({7}), at_ms(0))));
    EXPECT_EQ(d.selection, clips({7}));
    // Both counters start at 1. A new selection raises change_count but not edit_count, which
    // follows changes of the project, and it sets no change time.
    EXPECT_EQ(d.change_count, 2u);
    EXPECT_EQ(d.edit_count, 1u);
    EXPECT_EQ(d.history.steps().size(), 1u);
    EXPECT_FALSE(d.first_change_time);

    // The same project with the same selection is no change at all, so change_count stays at 2.
    EXPECT_FALSE(
        changed(commit_history_step(d, ui::AppText::undo_step, same, clips({7}), at_ms(0))));
    EXPECT_EQ(d.change_count, 2u);
}

TEST(Commit, AnEditAddsAStepWithThePrunedSelection) {
    DocumentEdits d = opened();
    d.selection = clips({6});
    const Selection wanted{42, 9, {8, 99, 6, 10}};
    ASSERT_TRUE(changed(commit_history_step_ai(d, "Add a marker", edited(d), wanted, at_ms(1500))));
    // Transition 42 and clip 99 do not exist; clip 10 is the new clip.
    const Selection pruned{std::nullopt, 9, {8, 6, 10}};
    EXPECT_EQ(d.selection, pruned);
    const HistoryStep& step = d.history.steps().back();
    EXPECT_EQ(step.selection_before, clips({6}));
    EXPECT_EQ(step.selection_after, pruned);
    EXPECT_EQ(label_text(step.label), "Add a marker");
    EXPECT_EQ(d.change_count, 2u);
    EXPECT_EQ(d.edit_count, 2u);
    EXPECT_EQ(d.first_change_time, at_ms(1500));
    EXPECT_EQ(d.last_change_time, at_ms(1500));
    EXPECT_TRUE(d.history.has_unsaved_changes());
}

TEST(Commit, AProjectThatFailsTheCheckIsRefusedAndNothingChanges) {
    DocumentEdits d = opened();
    Project broken = edited(d);
    // A clip of length zero is what the check refuses here. It is clip 10, the first on the second
    // track, and the log line below names it.
    track_mut(broken, 0, 1).clips.edit_body(0).duration = base::Time{};
    const std::pair<ui::UiLanguage, const char*> refusals[] = {
        {ui::UiLanguage::en, "That change would make the project too large to save."},
        {ui::UiLanguage::de, "Diese Änderung würde das Projekt zu groß zum Sichern machen."},
        {ui::UiLanguage::fr,
         "Cette modification rendrait le projet trop grand pour être enregistré."},
        {ui::UiLanguage::es, "Ese cambio haría el proyecto demasiado grande para guardarlo."},
        {ui::UiLanguage::hu, "Ez a változtatás túl naggyá tenné a projektet a mentéshez."},
        {ui::UiLanguage::sk, "Táto zmena by spravila projekt príliš veľkým na uloženie."},
        {ui::UiLanguage::ro, "Această modificare ar face proiectul prea mare pentru salvare."},
    };
    base::test::LogCapture log;
    for (auto [language, text] : refusals) {
        ui::set_ui_language(language);
        const CommitResult r =
            commit_history_step(d, ui::AppText::undo_step, broken, clips({6}), at_ms(0));
        ASSERT_TRUE(std::holds_alternative<Refused>(r));
        EXPECT_EQ(std::get<Refused>(r).message, text);
        // The keep-selection commit goes through the same check, so each language produces two
        // refusals and two log records, 14 in all.
        EXPECT_TRUE(std::holds_alternative<Refused>(
            commit_history_step_keep_selection(d, ui::AppText::undo_step, broken, at_ms(0))));
    }
    // The language is global state, so it is set back for the tests that run after this one.
    ui::set_ui_language(ui::UiLanguage::en);
    // Each refusal is logged with its reason, the same in every language of the interface.
    std::vector<std::string> logged;
    for (const auto& r : log.records()) {
        EXPECT_EQ(r.level, spdlog::level::info);
        EXPECT_EQ(r.target, "vantor_app::document");
        logged.push_back(r.text);
    }
    EXPECT_EQ(logged, std::vector<std::string>(
                          std::size(refusals) * 2,
                          "an edit would not open again: damaged: damaged media data: clip 10 "
                          "has no length"));
    // After 14 refusals the step count, selection, counters and change time are still those of a
    // newly opened document.
    EXPECT_EQ(d.history.steps().size(), 1u);
    EXPECT_EQ(d.selection, Selection{});
    EXPECT_EQ(d.change_count, 1u);
    EXPECT_EQ(d.edit_count, 1u);
    EXPECT_FALSE(d.last_change_time);
}

// The first commit checks the whole project, the later ones what differs from the last
// project that passed; a refused project is never the one later commits are checked against.
TEST(Commit, ChecksWhatDiffersFromTheLastProjectThatPassed) {
    DocumentEdits d = opened();
    ASSERT_TRUE(changed(commit_history_step(d, ui::AppText::undo_step, edited(d), {}, at_ms(0))));
    ASSERT_TRUE(d.last_checked);
    EXPECT_EQ(*d.last_checked, d.history.current_document());

    Project broken = edited(d);
    track_mut(broken, 0, 1).clips.edit_body(0).duration = base::Time{};
    EXPECT_TRUE(std::holds_alternative<Refused>(
        commit_history_step(d, ui::AppText::undo_step, broken, {}, at_ms(1000))));
    EXPECT_EQ(*d.last_checked, d.history.current_document());
    // The new clip goes on the first track while the damage sits on the second. Had the refused
    // project become the one compared against, only the first track would differ and this commit
    // would pass.
    Project from_broken = clone_project(broken);
    add_clip(from_broken, track_mut(from_broken, 0, 0));
    EXPECT_TRUE(std::holds_alternative<Refused>(
        commit_history_step(d, ui::AppText::undo_step, from_broken, {}, at_ms(2000))));

    // Building a History does not check its project. With no project passed yet, the first commit
    // checks everything and finds damage that its own edit did not cause.
    DocumentEdits opened_broken(History(broken, true));
    EXPECT_TRUE(std::holds_alternative<Refused>(commit_history_step(
        opened_broken, ui::AppText::undo_step, edited(opened_broken), {}, at_ms(0))));
}

// Keep-selection commits at these times (ms), each adding a clip, and the steps they leave.
struct MergeCase {
    const char* name;
    // Milliseconds for at_ms(), in commit order. The step count beside them includes the opened
    // step, so one merged run leaves 2.
    std::vector<int64_t> times;
    std::size_t steps;
};

// The gap is measured from the previous commit, not from the start of the run: 0, 500, 1000 and
// 1500 merge although they span 1.5 s. The limit itself is excluded, so 1599 merges with 1000 and
// 1600 does not. From 1900 to 2400 the seconds rise while the nanoseconds fall, so both parts must
// enter the difference.
TEST(CommitKeepSelection, MergesRunsUnderSixTenthsOfASecond) {
    const MergeCase cases[] = {
        {"0.3 s apart merge", {1000, 1300}, 2},
        {"then 0.7 s later a new step", {1000, 1300, 2000}, 3},
        {"just under 0.6 s merges", {1000, 1599}, 2},
        {"exactly 0.6 s does not", {1000, 1600}, 3},
        {"across a second boundary", {1900, 2400}, 2},
        {"a clock that went back merges", {5000, 4000}, 2},
        {"a merged run keeps merging", {0, 500, 1000, 1500}, 2},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentEdits d = opened();
        d.selection = clips({7});
        bool first = true;
        for (int64_t t : c.times) {
            // Later commits carry another label, so the check on steps()[1] shows that a merged
            // step keeps the label of its first commit.
            ASSERT_TRUE(changed(commit_history_step_keep_selection(
                d, first ? ui::AppText::undo_step : ui::AppText::history_opened, edited(d),
                at_ms(t))));
            first = false;
        }
        EXPECT_EQ(d.history.steps().size(), c.steps);
        EXPECT_EQ(d.history.steps()[1].label, StepLabel(ui::AppText::undo_step));
        EXPECT_EQ(d.history.steps()[1].selection_before, clips({7}));
        EXPECT_EQ(d.selection, clips({7}));
        // Merged commits count as edits too, so edit_count can run ahead of the number of steps.
        EXPECT_EQ(d.edit_count, 1 + c.times.size());
        EXPECT_EQ(d.history.merge_time(), at_ms(c.times.back()));
    }
}

TEST(CommitKeepSelection, NeverMergesAfterAnotherCommitUndoOrRedo) {
    DocumentEdits d = opened();
    // The ordinary commit at 0 opens no merge window, so the one at 100 ms adds a step of its own:
    // opened, first, second.
    commit_history_step(d, ui::AppText::undo_step, edited(d), {}, at_ms(0));
    commit_history_step_keep_selection(d, ui::AppText::undo_step, edited(d), at_ms(100));
    EXPECT_EQ(d.history.steps().size(), 3u);

    // Undo followed by redo returns to the same step but closes the window. The commit at 300 ms
    // is only 200 ms after the last one and still adds a fourth step.
    ASSERT_TRUE(undo_edit(d, at_ms(200)));
    ASSERT_TRUE(redo_edit(d, at_ms(250)));
    commit_history_step_keep_selection(d, ui::AppText::undo_step, edited(d), at_ms(300));
    EXPECT_EQ(d.history.steps().size(), 4u);

    // With redo steps waiting, the commit adds a step and drops them.
    undo_edit(d, at_ms(350));
    undo_edit(d, at_ms(360));
    // Undo has cleared the merge time, so it is set by hand to 30 ms before the commit. That
    // leaves the waiting redo steps as the one reason not to merge. From step 1 the new step
    // becomes index 2, and the old steps 2 and 3 go.
    d.history.set_merge_time(at_ms(370));
    commit_history_step_keep_selection(d, ui::AppText::undo_step, edited(d), at_ms(400));
    EXPECT_EQ(d.history.steps().size(), 3u);
    EXPECT_EQ(d.history.current(), 2u);
}

TEST(CommitKeepSelection, AtTheFirstStepAddsAStepAndAnUnchangedProjectNothing) {
    DocumentEdits d = opened();
    // An open merge window at the first step must not lead to a merge, or the opened project would
    // be overwritten and could not be reached by undo.
    d.history.set_merge_time(at_ms(0));
    d.selection = clips({99});
    const Project same = clone_project(d.history.current_document());
    EXPECT_FALSE(
        changed(commit_history_step_keep_selection(d, ui::AppText::undo_step, same, at_ms(1))));
    EXPECT_EQ(d.change_count, 1u);
    commit_history_step_keep_selection(d, ui::AppText::undo_step, edited(d), at_ms(1));
    EXPECT_EQ(d.history.steps().size(), 2u);
    // The selection is kept as it is, even when it names a missing clip.
    EXPECT_EQ(d.selection, clips({99}));
}

TEST(CommitKeepSelection, MergingIntoTheSavedStepMakesTheDocumentUnsaved) {
    DocumentEdits d = opened();
    commit_history_step_keep_selection(d, ui::AppText::undo_step, edited(d), at_ms(0));
    d.history.mark_saved_step(d.history.current_serial());
    // The merge replaces the project that was saved, so the saved mark has to go even though the
    // number of steps stays the same.
    commit_history_step_keep_selection(d, ui::AppText::undo_step, edited(d), at_ms(100));
    EXPECT_EQ(d.history.steps().size(), 2u);
    EXPECT_FALSE(d.history.saved_step());
}

TEST(CommitKeepSelection, AMergedRunThatEndsWhereItBeganLeavesNoStep) {
    for (const bool after_an_edit : {false, true}) {
        SCOPED_TRACE(after_an_edit ? "after an edit" : "at the opened step");
        DocumentEdits d = opened();
        if (after_an_edit) commit_history_step(d, ui::AppText::undo_step, edited(d), {}, at_ms(0));
        const std::size_t steps = d.history.steps().size();
        // Committing this project again 100 ms after the edit merges into the new step and makes
        // it equal to the step before it, so undo would have shown no difference.
        const Project start = clone_project(d.history.current_document());
        commit_history_step_keep_selection(d, ui::AppText::undo_step, edited(d), at_ms(100));
        ASSERT_EQ(d.history.steps().size(), steps + 1);
        ASSERT_TRUE(changed(
            commit_history_step_keep_selection(d, ui::AppText::undo_step, start, at_ms(200))));
        EXPECT_EQ(d.history.steps().size(), steps);
        EXPECT_EQ(d.history.current_document(), start);
        // The opened step is the saved one. Falling back to it makes the document saved again,
        // while falling back to the step of the earlier edit leaves it unsaved.
        EXPECT_EQ(d.history.has_unsaved_changes(), after_an_edit) << "saved again when it was";
        // Without this the commit at 300 ms would merge into the step the run started from, and
        // that state would be lost.
        EXPECT_FALSE(d.history.merge_time());
        commit_history_step_keep_selection(d, ui::AppText::undo_step, edited(d), at_ms(300));
        EXPECT_EQ(d.history.steps().size(), steps + 1) << "the next commit adds a step";
    }
}

TEST(CommitKeepSelection, ADragOfSixtyTrimsIsOneStep) {
    DocumentEdits d = opened();
    const uint64_t clip = 8;
    for (int i = 1; i <= 60; ++i) {
        Project p = clone_project(d.history.current_document());
        // Moves the end one thirtieth of a second further each time, from 91/30 to 150/30 s, so
        // each commit really changes the project. The commits are 16 ms apart and run to 960 ms,
        // longer than the merge limit in total but far below it between two of them.
        const base::Time end = base::Time::normalize(3 * 30 + i, 30);
        ASSERT_TRUE(edit::trim_clip(p, clip, edit::TrimEdge::End, end, edit::TrimMode::Plain));
        ASSERT_TRUE(changed(
            commit_history_step_keep_selection(d, ui::AppText::undo_step, p, at_ms(16 * i))));
    }
    EXPECT_EQ(d.history.steps().size(), 2u);
    EXPECT_EQ(d.edit_count, 61u);
    ASSERT_TRUE(undo_edit(d, at_ms(2000)));
    EXPECT_EQ(d.history.current(), 0u);
}

TEST(Commit, UndoGivesBackTheSameDocumentAndANewEditEndsRedo) {
    DocumentEdits d = opened();
    const std::string before = base::write_json(document_of(d.history.current_document()));
    commit_history_step(d, ui::AppText::undo_step, edited(d), clips({6}), at_ms(0));
    // Makes sure the edit shows in the written text, since otherwise the comparison after the undo
    // would prove nothing.
    ASSERT_NE(base::write_json(document_of(d.history.current_document())), before);

    ASSERT_TRUE(undo_edit(d, at_ms(10)));
    EXPECT_EQ(base::write_json(document_of(d.history.current_document())), before);
    EXPECT_EQ(d.selection, Selection{});
    // Undo counts as an edit: 1 at the start, 2 after the commit, 3 now. It moves the last change
    // time and leaves the first one alone.
    EXPECT_EQ(d.edit_count, 3u);
    EXPECT_EQ(d.first_change_time, at_ms(0));
    EXPECT_EQ(d.last_change_time, at_ms(10));

    commit_history_step(d, ui::AppText::undo_step, edited(d), {}, at_ms(20));
    // A redo with nothing to redo changes neither the edit count nor the last change time.
    EXPECT_FALSE(redo_edit(d, at_ms(30)));
    EXPECT_EQ(d.edit_count, 4u);
    EXPECT_EQ(d.last_change_time, at_ms(20));
}

}  // namespace
}  // namespace document::history
