#pragma once
// Left-over update download folders in the shared temporary folder:
// "{prefix}-update-" and 16 hexadecimal digits.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string_view>

namespace shell::update {

// Removes, inside `folder`, every entry named `prefix` + "-update-" + 16 hexadecimal digits that
// is a real folder (not a link) owned by `owner` and last modified at least 600 s before `now`,
// with everything in it and without following links. Anything else stays; failures are
// ignored. Blocking: run it in the background.
void remove_stale_update_folders(const std::filesystem::path& folder, std::string_view prefix,
                                 std::chrono::system_clock::time_point now, uid_t owner);

// The same in the system's temporary folder, for the identity's temporary-folder prefix and the
// process's user.
void remove_stale_update_folders();

}  // namespace shell::update
