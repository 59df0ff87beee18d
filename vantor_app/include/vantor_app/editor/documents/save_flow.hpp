#pragma once
// Save and Save As of one tab, found again by its document id at every step: the save panel
// with the proposed folder and name, the extension rule and the question before replacing a
// file the user did not name, the background write of a snapshot, and what a finished save
// records, reports and runs next. A follow-up runs only after a successful save; every other
// way out drops it. Main thread only.

#include <expected>
#include <filesystem>
#include <string>

#include "vantor_app/editor/documents/document_commands.hpp"
#include "vantor_app/editor/documents/save_state.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// Writes a tab that has a file to it at once, clean or not, unless `save_as`; otherwise shows
// the save panel in the file's folder (else the videos folder, else the temporary folder) with
// "{stem}.vproj". Nothing when no tab has the id.
void save(EditorCx& cx, DocumentId id, bool save_as, EditorThen then = {});

// Notes the tab's revision and current step with a snapshot of its project and kept file
// data, and writes them in the background; the backup_on_save preference decides the backup.
// One write per document at a time: while one runs the request waits, replacing a waiting one,
// whose follow-up then runs after this one's. Nothing when no tab has the id.
void save_to_path(EditorCx& cx, DocumentId id, std::filesystem::path path, EditorThen then = {});

// The end of a write. On success the tab, when still open, takes the file's name and path and
// records the save (`record_finished_save`); the path becomes the first recent file, "Saved as
// {name}" is shown and the follow-up runs. On failure "The project could not be saved:
// {reason}" is shown, the tab is left as it was and the follow-up dropped.
void finish_save(EditorCx& cx, std::expected<void, std::string> result, DocumentId id,
                 const std::filesystem::path& path, SaveMark mark, EditorThen then);

}  // namespace vantor_app::editor
