#pragma once
// The font files of the collection: the files fontconfig lists and every file found down to 8
// folder levels below the font folders, each opened once (files are told apart by device and
// inode, so hard links and file links reach one file once) and mapped read-only.
//
// The walk never follows a folder link and visits each folder once; only regular files are
// opened, without blocking, so a FIFO, a device or a link loop found there costs nothing.

#include <filesystem>
#include <string>
#include <vector>

#include "text/harfbuzz_handle.hpp"

namespace text {

struct MappedFontFile {
    std::string path;  // the first path that reached the file
    std::uint64_t id;  // unique in the process
    HbBlob blob;       // the mapping; unmapped when its last reference goes
};

inline constexpr int deepest_font_folder = 8;

// The files of `listed` in order, then those found below `folders`, each once. Paths that are
// missing, unreadable or not regular files are skipped.
std::vector<MappedFontFile> map_font_files(const std::vector<std::string>& listed,
                                           const std::vector<std::filesystem::path>& folders);

}  // namespace text
