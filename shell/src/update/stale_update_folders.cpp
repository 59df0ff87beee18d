/*
 * Deletes leftover update folders from a directory. A folder must pass tests on its name, type,
 * owner and age before its tree is removed; whatever fails one is skipped. The overload without
 * arguments applies this to the system's temporary directory for the current user.
 */
#include "shell/update/stale_update_folders.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "base/app_identity.hpp"
#include "base/utf8.hpp"
#include "platform/sys/remove_tree.hpp"

namespace shell::update {
namespace {

// A folder exactly 600 seconds old is removed, one of 599 seconds is kept because an update may
// still be using it.
constexpr std::chrono::seconds kStaleAge{600};

bool is_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

void remove_stale_update_folders(const std::filesystem::path& folder, std::string_view prefix,
                                 std::chrono::system_clock::time_point now, uid_t owner) {
    const std::string start = std::string(prefix) + "-update-";
    std::error_code error;
    // Read errors end the walk quietly: the iterator's own increment would throw them.
    for (std::filesystem::directory_iterator entries(folder, error), end; !error && entries != end;
         entries.increment(error)) {
        const std::filesystem::directory_entry& entry = *entries;
        const std::string name = entry.path().filename().string();
        // The name must be the start plus exactly 16 hex digits. With the prefix "app" the start
        // "app-update-" has 11 characters, so a match has 27.
        if (!base::is_valid_utf8(name) || !name.starts_with(start) ||
            name.size() != start.size() + 16 ||
            !std::all_of(name.begin() + static_cast<std::ptrdiff_t>(start.size()), name.end(),
                         is_hex))
            continue;
        struct stat info {};
        // lstat doesn't follow links, so a symbolic link to a directory fails the directory test.
        if (::lstat(entry.path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != owner)
            continue;
        const auto modified =
            std::chrono::system_clock::time_point(std::chrono::seconds(info.st_mtim.tv_sec) +
                                                  std::chrono::nanoseconds(info.st_mtim.tv_nsec));
        // A modification time in the future gives no usable age, so the folder stays.
        if (modified > now || now - modified < kStaleAge) continue;
        (void)platform::sys::remove_tree(entry.path());
    }
}

void remove_stale_update_folders() {
    std::error_code error;
    const auto temp = std::filesystem::temp_directory_path(error);
    if (error) return;
    remove_stale_update_folders(temp, base::app_identity().temp_folder_prefix,
                                std::chrono::system_clock::now(), ::getuid());
}

}  // namespace shell::update
