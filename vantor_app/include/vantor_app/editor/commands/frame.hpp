#pragma once
// The frame every editor command runs in: the tab in view and its project, the selection
// setter, the refusal report and the refresh after a change. Commands copy the current project,
// change the copy, commit it with document::history::commit_history_step (or the keep-selection
// form for continuous edits) and then call document_changed. Main thread, inside an update of
// the editor.

#include <filesystem>
#include <optional>
#include <string_view>

#include "base/time.hpp"
#include "document/history/selection.hpp"
#include "document/project.hpp"
#include "vantor_app/editor/editor_cx.hpp"

namespace vantor_app::editor {

// The project of the current step of the tab in view; null without one.
const document::Project* active_project(const Editor& editor);
// The sequence in view of the project; null when its active id names none.
const document::Sequence* active_sequence(const document::Project& project);
// The folder of the tab's project file; none without a path or without a file name in it.
std::optional<std::filesystem::path> project_folder(const OpenDocument& tab);
// A copy of the selection of the tab in view; empty without one.
document::history::Selection selection_snapshot(const Editor& editor);

// The time on the nearest frame start of the sequence in view (halves up), a negative time
// counting as 0; unchanged without a tab in view or a sequence in view.
base::Time snap_to_frame(const Editor& editor, base::Time time);

// Prunes the selection against the current project and installs it in the tab in view; a
// different one raises the view revision. No undo step. The editor draws again in every case.
void set_selection(EditorCx& cx, document::history::Selection selection);

// A refused edit of the tab in view: logged at info level as "an edit was refused: {message}"
// under vantor_app::editor, shown as a toast, and the document refreshed.
void report_refusal(EditorCx& cx, std::string_view message);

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
