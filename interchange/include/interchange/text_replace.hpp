#pragma once
// Replacing a file with a text written whole in memory, so that a reader that opens it by name
// sees either the old file or the complete new one.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace interchange {

// Writes `bytes` through a temporary file beside the target (in the current folder for a path
// without one) and renames it over the target: a symbolic link stays and the file it names is
// replaced, an existing file keeps its permission bits, a new one gets 0666 less the umask.
// Fails with "the target is a folder", "the file is read-only" (no write permission bit) or
// the operating system's message; the target is then unchanged and no temporary file remains.
std::expected<void, std::string> replace_file_atomically(const std::filesystem::path& target,
                                                         std::string_view bytes);

}  // namespace interchange
