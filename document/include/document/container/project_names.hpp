#pragma once
// Names made from a project file's path: its backup, the tab's name, and the proposed name of
// exported captions.

#include <filesystem>
#include <string>
#include <string_view>

namespace document::container {

// The backup beside `path`: "Film.vproj" gives "Film.bak.vproj", "notes" gives "notes.bak";
// a name whose only "." is its first character has no extension.
std::filesystem::path backup_path(const std::filesystem::path& path);

// The tab name of a project opened from `path`: its last component, invalid UTF-8 replaced by
// U+FFFD, extension kept; the localised "Untitled" when there is no such name ("", "/", "..").
std::string project_name_from_path(const std::filesystem::path& path);

// The stem of a tab's name for exported captions: the name read as a path, its last component
// up to the last "." ("Interview.final.vproj" gives "Interview.final"; ".notes" and a name
// without a dot stay whole); "captions" when there is no component ("", "/", "..").
std::string captions_file_stem(std::string_view tab_name);

}  // namespace document::container
