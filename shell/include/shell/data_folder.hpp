#pragma once
// The program's data folder and the logs folder in it, placed by the published identity's
// bundle id. Pure path arithmetic: nothing is created or examined; each writer creates the
// folders it needs.

#include <filesystem>
#include <optional>

namespace shell {

// The data folder, built anew on every call; none without a home folder.
std::optional<std::filesystem::path> data_folder();

// The data folder's "logs"; none without a home folder.
std::optional<std::filesystem::path> logs_folder();

// The folder of the program's caches, files it can make again; none without a home folder.
std::optional<std::filesystem::path> cache_folder();

}  // namespace shell
