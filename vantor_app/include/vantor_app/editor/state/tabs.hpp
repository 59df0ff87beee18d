#pragma once
// Adding a tab to the editor, the toast that belongs to a document or a change of it, and the
// quit guard's unsaved-work flag. Main thread only.

#include <filesystem>
#include <optional>
#include <string>

#include "document/container/project_file_data.hpp"
#include "document/history/history.hpp"
#include "ui/theme/toast.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// Adds the project as the last tab with the next document id and puts it in view: playback
// stops, the focus moves to the editing area on the next render, the monitor empties, a stale
// toast goes and the editor draws again. A tab that is not clean (work read back from a
// journal) has its journal written at once. Returns the new tab's id.
DocumentId add_tab(EditorCx& cx, std::string name, std::optional<std::filesystem::path> path,
                   document::history::History history, document::container::ProjectFileData kept);

// Records that the toast just shown is about the document, and with a view revision about that
// change of it only.
void own_shown_toast(EditorCx& cx, DocumentId document,
                     std::optional<std::uint64_t> view_revision, std::string message);

// Shows the toast as being about the document: while that document is in view it goes once
// another one is; about a tab out of view or closed, it is news like any other.
void show_toast_about(EditorCx& cx, DocumentId document, ui::Toast toast);

// Forgets the toast about a document once another document is in view, or the undo toast once
// its document is at another view revision, and removes it when it is still the toast shown
// (the same number, or without one the same message); a later toast stays.
void dismiss_stale_toast(EditorCx& cx);

// Tells the quit guard whether any tab is unsettled (neither saved nor declined at its
// revision). Run after every tick, commit, save, answer and close.
void refresh_unsaved_flag(const Editor& editor);

}  // namespace vantor_app::editor
