/*
 * Applies edits, undo and redo to a document while keeping its history, selection and change
 * counters in step. A commit compares the new project with the current one, validates it, and then
 * either adds a history step or, for quick successive edits that keep the selection, folds into
 * the last one. Validation comes before the document is altered, so a refused commit leaves
 * project, selection and counters as they were. Undo, redo and walking move the history first and
 * then restore the selection stored with the step.
 */
#include "document/history/commit.hpp"

#include <spdlog/spdlog.h>

#include "base/log.hpp"
#include "document/doc_texts.hpp"
#include "document/project_check.hpp"

namespace document::history {
namespace {

void note_edit(DocumentEdits& document, Instant now) {
    ++document.change_count;
    ++document.edit_count;
    if (!document.first_change_time) document.first_change_time = now;
    document.last_change_time = now;
}

CommitResult commit_step(DocumentEdits& document, StepLabel label, Project project,
                         Selection selection, Instant now) {
    // Pruned against the new project, since the edit may have removed clips that the selection
    // names.
    Selection pruned =
        prune_selection(std::move(selection), project.timeline.sequences, project.active);
    if (project == document.history.current_document()) {
        // With an unchanged project, a new selection counts as a change but not as an edit, and no
        // step is added.
        if (pruned != document.selection) {
            document.selection = std::move(pruned);
            ++document.change_count;
        }
        return Committed{false};
    }
    if (auto refusal = validate_commit(document, project)) return Refused{std::move(*refusal)};

    Selection before = std::move(document.selection);
    // Copied, not moved, because the history step needs the same selection as its after state.
    document.selection = pruned;
    // Clearing the merge time keeps a later selection-keeping commit from folding into this step.
    document.history.set_merge_time(std::nullopt);
    document.history.push_step(std::move(label), std::move(project), std::move(before),
                               std::move(pruned));
    note_edit(document, now);
    return Committed{true};
}

// Within 0.6 s after the merge time, or before it.
bool within_merge_window(Instant merge, Instant now) {
    if (now < merge) return true;
    int64_t seconds = now.seconds - merge.seconds;
    int64_t nanoseconds = int64_t{now.nanoseconds} - int64_t{merge.nanoseconds};
    // Borrows a second: from 10 s 900,000,000 ns to 11 s 300,000,000 ns the differences are 1 and
    // -600,000,000, which become 0 s and 400,000,000 ns, inside the window.
    if (nanoseconds < 0) {
        --seconds;
        nanoseconds += 1'000'000'000;
    }
    return seconds == 0 && nanoseconds < 600'000'000;
}

// The detailed error goes to the log, and the caller gets a fixed text to show.
std::optional<std::string> refusal_of(const std::expected<void, DocumentError>& valid) {
    if (valid) return std::nullopt;
    base::log_record(spdlog::level::info, "vantor_app::document",
                     "an edit would not open again: " + valid.error().display());
    return std::string(doc_texts(DocText::commit_refused));
}

// Takes just the selection from the step, as undo or redo has already moved the history's
// position. With nothing restored, the counters stay still.
bool apply_restored(DocumentEdits& document, std::optional<RestoredStep> restored, Instant now) {
    if (!restored) return false;
    document.selection = std::move(restored->selection);
    note_edit(document, now);
    return true;
}

}  // namespace

std::optional<std::string> validate_commit(const Project& project) {
    return refusal_of(validate_project(project));
}

std::optional<std::string> validate_commit(DocumentEdits& document, const Project& project) {
    const auto& last = document.last_checked;
    auto valid = last ? validate_project_change(project, *last) : validate_project(project);
    // A project that passes becomes the baseline for the next check, which then validates the
    // change against it. A failed one leaves the old baseline in place.
    if (valid) document.last_checked = project;
    return refusal_of(valid);
}

CommitResult commit_history_step(DocumentEdits& document, ui::AppText label, Project project,
                                 Selection selection, Instant now) {
    return commit_step(document, label, std::move(project), std::move(selection), now);
}

CommitResult commit_history_step_ai(DocumentEdits& document, std::string label, Project project,
                                    Selection selection, Instant now) {
    return commit_step(document, std::move(label), std::move(project), std::move(selection), now);
}

CommitResult commit_history_step_keep_selection(DocumentEdits& document, ui::AppText label,
                                                Project project, Instant now) {
    History& history = document.history;
    if (project == history.current_document()) return Committed{false};
    if (auto refusal = validate_commit(document, project)) return Refused{std::move(*refusal)};

    const auto merge = history.merge_time();
    // Merging needs the last step to be current, so no redo steps lie after it, and a step before
    // it to measure against.
    const bool merges = history.current() + 1 == history.steps().size() && history.current() != 0 &&
                        merge && within_merge_window(*merge, now);
    if (merges && project == history.steps()[history.current() - 1].project) {
        // The merged run ends where it began: it leaves no step, and the next commit adds one.
        history.drop_current();
        note_edit(document, now);
        return Committed{true};
    }
    if (merges)
        history.replace_current(std::move(project), document.selection);
    else
        history.push_step(label, std::move(project), document.selection, document.selection);
    // Renewed at each commit, so a run goes on for as long as its neighbouring commits are less
    // than 0.6 s apart, however long it lasts in total.
    history.set_merge_time(now);
    note_edit(document, now);
    return Committed{true};
}

bool undo_edit(DocumentEdits& document, Instant now) {
    return apply_restored(document, document.history.undo(), now);
}

bool redo_edit(DocumentEdits& document, Instant now) {
    return apply_restored(document, document.history.redo(), now);
}

// Walks one step at a time but counts as a single edit. Going from step 5 to step 2 ends with the
// selection from before step 3. An index past the end stops at the last step, and one equal to the
// current step returns false.
bool walk_to_step(DocumentEdits& document, std::size_t index, Instant now) {
    History& history = document.history;
    std::optional<RestoredStep> last;
    while (history.current() > index) {
        std::optional<RestoredStep> step = history.undo();
        if (!step) break;
        last = std::move(step);
    }
    while (history.current() < index && history.current() + 1 < history.steps().size()) {
        std::optional<RestoredStep> step = history.redo();
        if (!step) break;
        last = std::move(step);
    }
    return apply_restored(document, std::move(last), now);
}

}  // namespace document::history
