#pragma once
// Removing a file or a folder with everything in it, never following a symbolic link.

#include <expected>
#include <filesystem>
#include <string>

#include "base/io_error.hpp"

namespace platform::sys {

// Removes `path` (the folder holding it is reached as named): a symbolic link or any other
// non-folder is unlinked itself; a folder is emptied through descriptors opened with
// O_NOFOLLOW | O_DIRECTORY, so a link met anywhere inside, or put in place of a folder while
// the removal runs, is removed as a link and what it names is never touched. Stops at the first
// failure, leaving what was not removed yet.
std::expected<void, base::IoError> remove_tree(const std::filesystem::path& path);

// The same for the entry `name` of the folder open as `folder`, so that no link on the way to
// that folder is followed either. Errors name `name`.
std::expected<void, base::IoError> remove_tree_at(int folder, const std::string& name);

}  // namespace platform::sys
