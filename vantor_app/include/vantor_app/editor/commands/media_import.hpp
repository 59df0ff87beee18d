#pragma once
// Media files into the open project: probed in the background, then added to the tab they were
// meant for in one undo step "Import", into the bin in view, and placed on the timeline when
// asked. Main thread only.

#include <filesystem>
#include <optional>
#include <vector>

#include "vantor_app/editor/commands/drops.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"
#include "vantor_app/editor/state/editor_tasks.hpp"

namespace vantor_app::editor {

// For the tab in view: the paths that no media item of its project already names (compared
// component by component) are probed off the main thread under the identifiers counter + 1000
// onwards, and counted as pending imports until their results arrive. Nothing without a tab
// in view or without a new path.
// With `place` and a drop's point they are placed, when they come, from the point's dropped
// start one after another on the tracks it aims at (aimed_media_placement).
void import_paths(EditorCx& cx, std::vector<std::filesystem::path> paths, bool place,
                  std::optional<TimelineDropPoint> aimed = std::nullopt);

// The probe results on their tab, which comes into view: each item takes the next identifier of
// the project as it is now, joins the media list and the open bin, and with `place` goes onto
// the first free video and audio tracks (or where the drop aimed), the placed clips becoming the
// selection; one commit, toasted "{n} files imported". A refused placement or commit adds
// nothing. Unreadable files are logged and named in "These files cannot be read: {names}". A closed tab drops everything.
void finish_media_import(EditorCx& cx, std::vector<ImportProbeResult> results, DocumentId document,
                         bool place, std::optional<TimelineDropPoint> aimed = std::nullopt);

}  // namespace vantor_app::editor
