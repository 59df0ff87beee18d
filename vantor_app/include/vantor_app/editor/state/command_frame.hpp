#pragma once
// The frame every editor command runs in: the tab in view and its project, the selection
// setter, the refusal report and the refresh after a change. Commands copy the current project,
// change the copy, commit it with document::history::commit_history_step (or the keep-selection
// form for continuous edits) and then call document_changed. Main thread, inside an update of
// the editor.

#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/time.hpp"
#include "document/edit/edit_error.hpp"
#include "document/history/history.hpp"
#include "document/history/selection.hpp"
#include "document/project.hpp"
#include "ui/i18n/app_texts.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// The project of the current step of the tab in view; null without one.
const document::Project* active_project(const Editor& editor);
// The sequence in view of the project; null when its active id names none.
const document::Sequence* active_sequence(const document::Project& project);
// The track that holds the clip, video tracks first; null when none does.
const document::Track* track_holding(const document::Sequence& sequence, std::uint64_t clip);
// The tracks of the clips found, in the clips' order (a track once per clip), only those of
// the kind when one is given.
std::vector<std::uint64_t> tracks_holding(const document::Sequence& sequence,
                                          std::span<const std::uint64_t> clips,
                                          std::optional<document::TrackKind> kind = {});
// The folder of the tab's project file; none without a path or without a file name in it.
std::optional<std::filesystem::path> project_folder(const OpenDocument& tab);
// A copy of the selection of the tab in view; empty without one.
document::history::Selection selection_snapshot(const Editor& editor);

// The time on the nearest frame start of the sequence in view (halves up), a negative time
// counting as 0; unchanged without a tab in view or a sequence in view.
base::Time snap_to_frame(const Editor& editor, base::Time time);

// The text with "{n}" filled with `count` + 1 in plain decimal digits: a new record's name
// numbered by the records there are.
std::string numbered_name(ui::AppText text, std::size_t count);

// Prunes the selection against the current project and installs it in the tab in view; a
// different one raises the view revision. No undo step. The editor draws again in every case.
void set_selection(EditorCx& cx, document::history::Selection selection);

// A refused edit of the tab in view: logged at info level as "an edit was refused: {message}"
// under vantor_app::editor, shown as a toast, and the document refreshed.
void report_refusal(EditorCx& cx, std::string_view message);

// What an edit of the working copy gives: the selection to commit, or why it was refused.
using EditOutcome = std::expected<document::history::Selection, document::edit::EditError>;
// Changes the copy of the current project; given the tab's selection.
using ProjectEdit =
    std::function<EditOutcome(document::Project&, const document::history::Selection&)>;

// Success or the error of a result.
template <class T>
document::edit::EditStatus status_of(const std::expected<T, document::edit::EditError>& result) {
    if (!result) return std::unexpected(result.error());
    return {};
}

// The selection after a successful step, else the step's refusal.
EditOutcome with_selection(const document::edit::EditStatus& status,
                           document::history::Selection selection);

// Changes the copy's sequence in view with the project's id counter, which is stored back on
// success. Nothing without a sequence in view.
using SequenceStep =
    std::function<document::edit::EditStatus(document::Sequence&, document::edit::IdCounter&)>;
document::edit::EditStatus change_sequence_in_view(document::Project& project,
                                                   const SequenceStep& step);

// A click's command on the tab in view: runs the edit on a copy of its current project and
// commits the copy under the label with the selection it gives, then runs document_changed
// when the project changed (an equal one only installs the selection and draws again). A
// refused edit or commit is reported with report_refusal. True when a step was added; false,
// with nothing done, without a tab in view. The label is a catalogue text or an owned one (an
// effect's name).
bool run_edit(EditorCx& cx, document::history::StepLabel label, const ProjectEdit& edit);

// After a change of the document, or an edit refused once editing began: on that tab the
// journal no longer holds its latest state and the source-patch targets are checked again
// (a track that is gone gives the first track of its kind, or none); when it is the tab in
// view, a stale undo toast goes and the views' change steps run; then the unsaved-work flag is
// refreshed and the editor draws again.
void document_changed(EditorCx& cx, DocumentId id);

// Ends the drag in progress as its release does, without the release's guide step: the snap
// line goes and the next continuous edit makes a step of its own. Nothing without a drag.
void end_pending_drag(EditorCx& cx);

// The targets of the tab checked against its sequence in view, as document_changed does.
void revalidate_targets(OpenDocument& tab);

}  // namespace vantor_app::editor
