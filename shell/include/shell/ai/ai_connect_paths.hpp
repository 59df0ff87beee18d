#pragma once
// Where AI Connect keeps its socket and session secret, and the private folder that holds them.

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/io_error.hpp"
#include "platform/sys/data_folder.hpp"

namespace shell::ai {

struct AiConnectPaths {
    std::filesystem::path folder;
    std::filesystem::path secret;  // folder / "secret"
    std::filesystem::path socket;  // folder / "ai.sock"
};

struct AiConnectEnvironment {
    std::optional<std::string> xdg_runtime_dir;  // XDG_RUNTIME_DIR
    // The systemd per-user runtime folder, when the effective user owns it with mode 0700.
    std::optional<std::string> private_user_runtime_dir;
    platform::sys::DataFolderEnvironment data;
};

AiConnectEnvironment read_ai_connect_environment();

// "$XDG_RUNTIME_DIR/<bundle id>/ai" when that variable is an absolute path; else the same under
// the per-user runtime folder; else "<data folder>/ai". None without any of them. Both ends of
// the socket derive the same paths.
std::optional<AiConnectPaths> ai_connect_paths(const AiConnectEnvironment& environment,
                                               std::string_view bundle_id);

// Creates the folder (0700) and then insists that it is private: no symbolic link, owned by
// `owner`, mode exactly 0700. Otherwise EACCES "the AI Connect folder is not private".
std::expected<void, base::IoError> prepare_ai_connect_folder(const AiConnectPaths& paths,
                                                             uid_t owner);

}  // namespace shell::ai
