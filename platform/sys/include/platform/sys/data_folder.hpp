#pragma once
// The per-user folders that hold the program's own files and its caches.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/io_error.hpp"

namespace platform::sys {

// The variables that place the data folder, as read from the environment and the user database.
struct DataFolderEnvironment {
    std::optional<std::string> xdg_data_home;  // XDG_DATA_HOME
    std::optional<std::string> home;           // HOME
    std::optional<std::string> user_home;      // the home directory of the real user id
};

DataFolderEnvironment read_data_folder_environment();

// "$XDG_DATA_HOME/<bundle id>" when XDG_DATA_HOME is an absolute path; otherwise
// "<home>/.local/share/<bundle id>", the home being HOME when set and not empty, else the
// user database's entry when not empty. None without a home. The bundle id is one component,
// dots included. Pure path arithmetic: nothing is created or examined.
std::optional<std::filesystem::path> data_folder(const DataFolderEnvironment& environment,
                                                 std::string_view bundle_id);

// The data folder of the running process.
std::optional<std::filesystem::path> data_folder(std::string_view bundle_id);

// The same rule for the folder of files that can be made again: "$XDG_CACHE_HOME/<bundle id>"
// (`xdg_cache_home`, when an absolute path), else "<home>/.cache/<bundle id>".
std::optional<std::filesystem::path> cache_folder(const std::optional<std::string>& xdg_cache_home,
                                                  const DataFolderEnvironment& environment,
                                                  std::string_view bundle_id);
std::optional<std::filesystem::path> cache_folder(std::string_view bundle_id);

// Creates `folder` and every missing parent with mode 0700 (less the umask). A folder that
// exists already keeps its mode; a component that exists and is no folder is an error.
std::expected<void, base::IoError> create_private_folders(const std::filesystem::path& folder);

}  // namespace platform::sys
