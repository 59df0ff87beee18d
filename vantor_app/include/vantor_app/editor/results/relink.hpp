#pragma once
// Find Files: the search for a tab's missing media in chosen folders, and its result on that
// tab as one undo step "Find files". Main thread only.

#include <filesystem>
#include <optional>
#include <vector>

#include "document/media_item.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// Searches the folders for the tab's missing items (copies, in media-list order) off the main
// thread, then finishes the relink on that tab.
void relink_in_folders(EditorCx& cx, DocumentId document, std::vector<document::MediaItem> missing,
                       std::vector<std::filesystem::path> folders,
                       std::optional<std::filesystem::path> project_folder);

// Each found item's path, relative path and fingerprint set on the item with its identifier as
// the project holds it now (other edits made during the search stay; a deleted item is
// skipped), committed on the tab with its links resolved afresh; the found items leave its
// missing list; the toast counts them ("No missing file was found there." for none). A closed
// tab drops the result.
void finish_relink(EditorCx& cx, DocumentId document, std::vector<document::MediaItem> found);

}  // namespace vantor_app::editor
