/*
 * Works out where the program's data and cache folders belong and creates such folders. The
 * environment and the user database are read into plain values first, and one shared rule,
 * xdg_folder, then turns those values into a path without touching the disk. The overloads taking
 * only a bundle id join the two steps for the running process. Creating the folder is a separate
 * call left to the caller.
 */
#include "platform/sys/data_folder.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace platform::sys {
namespace {

// Keeps an unset variable apart from an empty one; present() later treats both as missing.
std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

// Looks up the real user id. The strings of the entry point into the local buffer, so the home is
// copied out before returning.
std::optional<std::string> user_database_home() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf may give -1 when it knows no limit, hence the fallback size.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // ERANGE means the buffer was too small, so it is doubled and the call repeated. Any other
    // failure ends the loop with `found` null and gives no home.
    while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE)
        buffer.resize(buffer.size() * 2);
    if (!found || !found->pw_dir) return std::nullopt;
    return std::string(found->pw_dir);
}

bool present(const std::optional<std::string>& value) {
    return value && !value->empty();
}

// `xdg` when it is an absolute path, else `in_home` under the home; the bundle id in it.
std::optional<std::filesystem::path> xdg_folder(const std::optional<std::string>& xdg,
                                                const std::filesystem::path& in_home,
                                                const DataFolderEnvironment& environment,
                                                std::string_view bundle_id) {
    std::filesystem::path base;
    // A relative value counts as missing: "cache" with the home /home/u gives /home/u/.cache for
    // the cache folder. present() has to come first, as front() needs a non-empty string.
    if (present(xdg) && xdg->front() == '/') {
        base = *xdg;
    } else if (present(environment.home)) {
        base = std::filesystem::path(*environment.home) / in_home;
    } else if (present(environment.user_home)) {
        base = std::filesystem::path(*environment.user_home) / in_home;
    } else {
        return std::nullopt;
    }
    // An absolute right-hand side would replace the base, so the bundle id must not begin with a
    // slash.
    return base / std::filesystem::path(std::string(bundle_id));
}

}  // namespace

DataFolderEnvironment read_data_folder_environment() {
    return {variable("XDG_DATA_HOME"), variable("HOME"), user_database_home()};
}

std::optional<std::filesystem::path> data_folder(const DataFolderEnvironment& environment,
                                                 std::string_view bundle_id) {
    return xdg_folder(environment.xdg_data_home, std::filesystem::path(".local") / "share",
                      environment, bundle_id);
}

std::optional<std::filesystem::path> cache_folder(const std::optional<std::string>& xdg_cache_home,
                                                  const DataFolderEnvironment& environment,
                                                  std::string_view bundle_id) {
    return xdg_folder(xdg_cache_home, ".cache", environment, bundle_id);
}

std::optional<std::filesystem::path> cache_folder(std::string_view bundle_id) {
    return cache_folder(variable("XDG_CACHE_HOME"), read_data_folder_environment(), bundle_id);
}

std::optional<std::filesystem::path> data_folder(std::string_view bundle_id) {
    return data_folder(read_data_folder_environment(), bundle_id);
}

std::expected<void, base::IoError> create_private_folders(const std::filesystem::path& folder) {
    std::filesystem::path partial;
    // Grows the path one component at a time: /a/b is tried as /a, then /a/b. The root and the
    // empty component left by a trailing slash are skipped.
    for (const auto& component : folder) {
        partial /= component;
        if (component.empty() || component == "/") continue;
        if (mkdir(partial.c_str(), 0700) == 0) continue;
        // Saved at once, because the stat below may overwrite errno.
        const int error = errno;
        struct stat info {};
        // Trying mkdir before looking also copes with another process creating the folder
        // meanwhile. stat follows links, so a link to a folder is accepted.
        if (error == EEXIST && stat(partial.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
        // EEXIST here means something other than a folder is in the way, so it is reported as
        // ENOTDIR. Parents created before the failure stay.
        return std::unexpected(
            base::IoError::from_errno(error == EEXIST ? ENOTDIR : error).at_path(partial));
    }
    return {};
}

}  // namespace platform::sys
