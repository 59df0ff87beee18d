#pragma once
// Export: the export sheet opened on the tab in view with the last choice, and the sheet's two
// buttons, which remember the choice, ask where to write in a save panel and queue the export
// (state/export_queue_jobs.hpp). Main thread, inside an update of the editor.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "vantor_app/ai/export_choices.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"
#include "vantor_app/editor/state/sheet_starts.hpp"

namespace vantor_app::editor {

// The choice's position in ai::kExportChoices (what the preferences store); 0 for any other.
std::uint8_t export_choice_position(const ai::ExportChoice& choice);
// The choice a stored position preselects: that row for 0 to 11, "youtube_1080p" otherwise.
const ai::ExportChoice& remembered_export_choice(std::uint8_t position);

// What the export sheet starts from for the tab in view: none without a tab or a sequence in
// view; the sequence's length, range and captions, the remembered choice, both switches off.
std::optional<ExportSheetStart> export_sheet_start(EditorCx& cx);

// Opens the export sheet, 640 px wide; "There is nothing in the timeline to export yet." for a
// sequence without length; nothing without a tab or a sequence in view.
void on_export(EditorCx& cx);

// Opens the queue sheet, also with an empty queue and without a tab.
void on_show_queue(EditorCx& cx);

// The folder the save panel opens in: the project file's folder, else the videos folder, else
// the temporary one; and the name it proposes: the tab's name's stem (or "Untitled") with the
// choice's extension.
std::filesystem::path export_folder(EditorCx& cx, const OpenDocument& tab);
std::string export_file_name(const OpenDocument& tab, const ai::ExportChoice& choice);

// "Export…" (queued false) and "Add to queue" (queued true): an unknown choice id or no tab does
// nothing. Stores the choice's position as "export_preset", opens the save panel and queues
// the chosen file with the choice's extension. When that differs from the chosen name and a
// file is there, the user is asked before it is replaced; Cancel or a cancelled panel queues
// nothing.
void export_file(EditorCx& cx, std::string_view choice_id, bool use_range, bool burn_captions,
                 bool queued);

}  // namespace vantor_app::editor
