/*
 * Works out where AI Connect keeps its secret and its socket, and makes sure that folder is
 * private before use. read_ai_connect_environment gathers the facts from the process and the disk,
 * and ai_connect_paths turns them into paths without reading the environment variables or the disk
 * itself in the code here, so its choice can be tried with made-up values.
 * prepare_ai_connect_folder then creates the chosen folder and checks what is really there. Call
 * it before anything is put at the secret or socket path.
 */
#include "shell/ai/ai_connect_paths.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace shell::ai {
namespace {

namespace fs = std::filesystem;

// Unset gives nullopt and set-but-empty gives an empty string; absolute() later turns down both.
// The value is copied because a later change to the environment may invalidate the pointer from
// getenv.
std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

bool absolute(const std::optional<std::string>& path) {
    return path && !path->empty() && fs::path(*path).is_absolute();
}

AiConnectPaths under(const fs::path& folder) {
    return {folder, folder / "secret", folder / "ai.sock"};
}

}  // namespace

// Only reads and records; which folder wins is decided in ai_connect_paths.
AiConnectEnvironment read_ai_connect_environment() {
    AiConnectEnvironment environment;
    environment.xdg_runtime_dir = variable("XDG_RUNTIME_DIR");
    const std::string user_runtime = "/run/user/" + std::to_string(::geteuid());
    struct stat st {};
    // lstat does not follow a symbolic link, so a link at this path fails S_ISDIR even when it
    // points to a directory. The mask 07777 takes in the set-id and sticky bits too, so the mode
    // must be exactly 0700: 0750 and 01700 both leave the field empty.
    if (::lstat(user_runtime.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
        st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0700) {
        environment.private_user_runtime_dir = user_runtime;
    }
    environment.data = platform::sys::read_data_folder_environment();
    return environment;
}

// Takes the first usable base: XDG_RUNTIME_DIR, then the private /run/user folder, then the data
// folder. A relative or empty XDG_RUNTIME_DIR is passed over, not an error. With /run/user/1000
// and the id "org.example.app" the secret is /run/user/1000/org.example.app/ai/secret.
std::optional<AiConnectPaths> ai_connect_paths(const AiConnectEnvironment& environment,
                                               std::string_view bundle_id) {
    const std::string id(bundle_id);
    if (absolute(environment.xdg_runtime_dir)) {
        return under(fs::path(*environment.xdg_runtime_dir) / id / "ai");
    }
    if (absolute(environment.private_user_runtime_dir)) {
        return under(fs::path(*environment.private_user_runtime_dir) / id / "ai");
    }
    // The bundle id goes into data_folder instead of being appended here, so only "ai" is added.
    // Without a data folder there is no place left and the result is nullopt.
    if (auto data = platform::sys::data_folder(environment.data, bundle_id)) {
        return under(*data / "ai");
    }
    return std::nullopt;
}

// `owner` is the user id the folder must belong to. An error means that the folder must not be
// used.
std::expected<void, base::IoError> prepare_ai_connect_folder(const AiConnectPaths& paths,
                                                             uid_t owner) {
    if (auto made = platform::sys::create_private_folders(paths.folder); !made) {
        return std::unexpected(std::move(made.error()));
    }
    // Creating the folder is not taken as proof: the path is looked at again, without following a
    // link, so a link, another owner or any mode but 0700 ends in EACCES.
    struct stat st {};
    if (::lstat(paths.folder.c_str(), &st) != 0) {
        return std::unexpected(base::IoError::last().at_path(paths.folder));
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != owner || (st.st_mode & 07777) != 0700) {
        return std::unexpected(
            base::IoError::custom(EACCES, "the AI Connect folder is not private"));
    }
    return {};
}

}  // namespace shell::ai
