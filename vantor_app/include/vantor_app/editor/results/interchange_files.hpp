#pragma once
// Caption and timeline files: the tasks that wait for the file panel's answer, read or write
// in the background and report on the editor. A cancelled or failed panel ends a task
// silently; the import panels' first path is taken, the others ignored.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "document/project.hpp"
#include "platform/ui/pending.hpp"
#include "platform/ui/platform.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"
#include "vantor_app/editor/state/result_ends.hpp"

namespace vantor_app::editor {

// Writes the captions to the chosen path as it is (WebVTT for "vtt", else SubRip); the toast
// that ends it is about the tab in view at the start.
void export_captions(EditorCx& cx, platform::ui::Pending<platform::ui::NewPathAnswer> panel,
                     std::vector<document::Caption> captions);
// "Saved as {name}", or "The project could not be saved: {reason}", about the document.
void captions_export_finished(EditorCx& cx, DocumentId document,
                              std::expected<void, std::string> written,
                              const std::filesystem::path& path);

// The tab and sequence in view when the import was asked for.
struct CaptionTarget {
    DocumentId document = 0;
    std::uint64_t sequence = 0;
};

// Reads the chosen file's captions for the sequence in view now; without a tab in view a read
// failure is still told.
void import_captions(EditorCx& cx, platform::ui::Pending<platform::ui::PathsAnswer> panel);
// A read failure is toasted as the reader gives it. Otherwise the captions join the target's,
// sorted by start, then end, the existing one first among equal spans, as "Import captions";
// a committed step turns to the Captions workspace and tells "{n} captions added". No target
// or a closed tab drops them; a sequence no longer in view refuses the edit.
void add_imported_captions(EditorCx& cx, std::optional<CaptionTarget> target,
                           std::expected<std::vector<document::Caption>, std::string> read);

// Writes the project's active sequence to the chosen path as it is, in the kind its extension
// names, FCPXML for any other; the toast that ends it is about the tab in view at the start.
void export_timeline(EditorCx& cx, platform::ui::Pending<platform::ui::NewPathAnswer> panel,
                     document::Project snapshot);
// A failure as "The project could not be saved: {reason}"; with things the format cannot hold,
// "Timeline saved; {n} things the format cannot hold were left out."; else "Saved as {name}";
// each about the document.
void timeline_export_finished(EditorCx& cx, DocumentId document,
                              std::expected<std::vector<std::string>, std::string> written,
                              const std::filesystem::path& path);

// Hands the first chosen path to `import` on the editor in its window.
void import_timeline_file(EditorCx& cx, platform::ui::Pending<platform::ui::PathsAnswer> panel,
                          TimelineImport import);

}  // namespace vantor_app::editor
