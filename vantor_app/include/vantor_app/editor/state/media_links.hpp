#pragma once
// The links of the media items of the tab in view to files on disk: resolved when the project,
// its folder or its items' paths change, handed to the tab's media cache, with the missing list
// of the tab and a toast when files go missing. Main thread, inside an update of the editor.

#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "base/fingerprint.hpp"
#include "document/project.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

using FingerprintFile =
    std::function<std::expected<base::Fingerprint, base::MediaError>(const std::filesystem::path&)>;

// How the links read the files, an application global; without it `base::fingerprint_file`.
struct MediaLinkServices {
    FingerprintFile fingerprint;
};

struct LinkReport {
    std::unordered_map<std::uint64_t, std::filesystem::path> resolved;
    // In project order.
    std::vector<std::uint64_t> missing;
};

// For each media item: the project folder joined with its relative path, then its stored path;
// the first regular file whose size and content hash match wins, else the first regular file
// readable at all; with neither the item is missing.
LinkReport find_missing_media(const document::Project& project,
                              const std::optional<std::filesystem::path>& project_folder,
                              const FingerprintFile& fingerprint);

// The key the links of the project are resolved for; reads no file.
MediaLinkKey media_link_key(const document::Project& project,
                            const std::optional<std::filesystem::path>& project_folder);

// Brings the links of the tab in view up to date when its key moved or an item is neither
// linked in the media cache nor missing, then lets go of the decoded sound of media no clip and
// no source monitor uses. Shows "Some media files are missing. Use Find missing files to point
// the project at them." when files go missing while none were; last, asks for the thumbnails
// and sound pictures the resolved files allow. Nothing without a tab in view. Runs after every
// change of the document in view, every switch of tabs and every new tab.
void refresh_media_links(EditorCx& cx);

}  // namespace vantor_app::editor
