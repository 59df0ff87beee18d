#pragma once
// Writing a project container: every entry into a temporary file beside the target, flushed,
// optionally a backup of the file it replaces, then one rename over the target, so that a
// failure at any step leaves the previous file as it was. Any thread.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

#include "base/json_value.hpp"
#include "document/container/project_file_data.hpp"
#include "document/container/project_file_error.hpp"
#include "document/container/project_names.hpp"

namespace document::container {

// "application/x-suite-vantor+zip"
inline constexpr std::string_view kMimetype = "application/x-suite-vantor+zip";

// Writes `data` as a container at `target`, entries in this order: "mimetype" (stored),
// "manifest.json" (indented, deflate), "document.json" (deflate), each part in name order
// (deflate), each chunk in hash order (stored or Zstandard by its kind and size),
// "thumbnail.png" (stored) when there is one, then each carried entry whose name classifies
// as Other (deflate), other carried names passed over. An entry that its method would pack
// more tightly than `read_container` accepts is stored instead. The save time is read once from the
// system clock. A target that is a symbolic link stays one and the file it names is replaced;
// the new file takes the old one's permission bits. With `keep_backup`, an existing target is
// first copied to `backup_path` (content and permission bits, replacing an earlier backup); a
// target that is no regular file is refused ("not a regular file") without waiting on it. The
// temporary files are named ".vantor-", six letters or digits, ".tmp", so that a later save
// can tell those of a save that died from other programs' files and remove them.
// Every failure is Io: the system's text ("the target is a folder", "the file is read-only",
// ...), the ZIP writer's text, or the display of a manifest error ("damaged: bad part name
// {}"). After a failure the target is unchanged and no temporary file is left; a backup made
// before a failed rename stays.
std::expected<void, ProjectFileError> write_project_file(const std::filesystem::path& target,
                                                         const ProjectFileData& data,
                                                         bool keep_backup);

// The value as compact JSON bytes (no white space, keys in the value's order): the form of
// "document.json", of every part and of the journal's records. Writing cannot fail: numbers
// that are not finite are written as null.
std::string write_part_json(const base::JsonValue& value);

}  // namespace document::container
