#pragma once
// The search behind Find Files: the chosen folders and their subfolders looked through for the
// files of missing media items, recognised by size and content hash rather than by name. Any
// thread; reads the disk only.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "document/media_item.hpp"

namespace vantor_app::editor {

// Per missing item: the folder entries examined over all folders ("." and ".." not counted),
// and how far below a chosen folder (level 0) folders are still read.
inline constexpr std::uint32_t relink_entry_budget = 20000;
inline constexpr std::uint32_t relink_deepest_level = 4;

// For each item in order, searched from scratch: the file whose size and hash equal the item's
// fingerprint, the one with the item's file name first, else the first other one met (the most
// recently found subfolder is read next). The found items, in the order given, carry the file's
// path, its path relative to `project_folder` (none without one) and its fingerprint now; an
// item whose file is not found, or changed before its second reading, is left out.
//
// Every subfolder and file is opened by descriptor from its folder and no symbolic link is
// followed, even one swapped in during the search; the chosen folders are taken as given.
// Folders and entries that cannot be read are skipped.
std::vector<document::MediaItem> scan_folders_for_missing_media(
    std::vector<document::MediaItem> missing, std::span<const std::filesystem::path> folders,
    const std::optional<std::filesystem::path>& project_folder);

}  // namespace vantor_app::editor
