#pragma once
// The file extensions the program opens, and those it imports as media.

#include <filesystem>
#include <string>
#include <vector>

namespace base {

// The 34 openable extensions: documents, timelines and media, in their fixed order.
std::vector<std::string> openable_extensions();

// True when the path's extension matches an openable one, ASCII letters compared without case.
bool is_openable_path(const std::filesystem::path& path);

// True when the lower-cased extension is one of the 29 media extensions.
bool has_media_extension(const std::filesystem::path& path);

}  // namespace base
