#pragma once
// Committing an edited copy of a project to its document's undo history: unchanged projects
// add nothing, projects that would not open again are refused, quick successive keep-selection
// commits merge into one step. Main thread only.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "document/history/history.hpp"
#include "document/history/selection.hpp"
#include "document/project.hpp"
#include "ui/i18n/app_texts.hpp"

namespace document::history {

// The part of an open document that commits, undo and redo change; the editor's open document
// holds one.
struct DocumentEdits {
    // Nothing selected, both counters at 1, no change times: a document as it opens.
    explicit DocumentEdits(History opened) : history(std::move(opened)) {}

    History history;
    Selection selection;
    // Bumped by every change of the document or its selection.
    uint64_t change_count = 1;
    // Bumped by every change of the project, undo and redo.
    uint64_t edit_count = 1;
    // The first change not yet saved or journaled.
    std::optional<Instant> first_change_time;
    std::optional<Instant> last_change_time;
    // The last project a commit let pass the project check; the next commit checks only what
    // differs from it.
    std::optional<Project> last_checked;
};

struct Committed {
    // A step was added or replaced.
    bool changed = false;
};

struct Refused {
    // For the user, in the interface language of the moment.
    std::string message;
};

using CommitResult = std::variant<Committed, Refused>;

// Nothing, or the refusal text after logging "an edit would not open again: {}" under
// vantor_app::document at info level, for a project that fails the project check.
std::optional<std::string> validate_commit(const Project& project);
// The same, checking only what differs from the document's last checked project, which it
// then becomes when the project passes.
std::optional<std::string> validate_commit(DocumentEdits& document, const Project& project);

// Prunes the selection against the edited project. An equal project only installs a changed
// selection (change_count + 1). Otherwise, unless refused, pushes a step from the document's
// selection to the pruned one, clears the merge time and bumps both counters and the times.
CommitResult commit_history_step(DocumentEdits& document, ui::AppText label, Project project,
                                 Selection selection, Instant now);
// The same with a label of the caller's own, as the AI tools give.
CommitResult commit_history_step_ai(DocumentEdits& document, std::string label, Project project,
                                    Selection selection, Instant now);

// The document's selection stays. Merges into the current step when it is the last and not the
// first, and the previous merging commit was less than 0.6 s before `now` (or after it); a
// merging project equal to the step before the current one drops the current step instead
// (and clears the merge time), so a run of merged commits that ends where it began leaves no
// step. Otherwise pushes a step. Sets the merge time to `now`.
CommitResult commit_history_step_keep_selection(DocumentEdits& document, ui::AppText label,
                                                Project project, Instant now);

// Undo and redo as the editor runs them: the restored selection becomes the document's, both
// counters go up and the change times are set. False, with nothing changed but the history's
// merge time, when there is no step to go to.
bool undo_edit(DocumentEdits& document, Instant now);
bool redo_edit(DocumentEdits& document, Instant now);

// Undoes or redoes one step at a time towards the step at `index` (beyond the last: the last),
// then installs the selection of the step reached and bumps both counters and the times once.
// A move the history refuses ends the walk where it stands, which is then installed the same
// way. False, with nothing changed, when no step was moved.
bool walk_to_step(DocumentEdits& document, std::size_t index, Instant now);

}  // namespace document::history
