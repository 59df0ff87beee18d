/*
 * Deletes a file, a link or a whole folder tree without following symbolic links inside it. Both
 * public functions check the name and then hand it to remove_entry, which unlinks anything that is
 * not a folder and otherwise calls empty_folder, which calls remove_entry again for each name it
 * lists. Every step works relative to an open folder descriptor, so swapping a folder for a link
 * midway cannot lead the deletion elsewhere. The first error stops the work, and what was removed
 * before it stays removed.
 */
#include "platform/sys/remove_tree.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace platform::sys {
namespace {

// O_NOFOLLOW and O_DIRECTORY make the open fail on a link or a plain file instead of going through
// it.
constexpr int kOpenFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

std::expected<void, base::IoError> failure(const std::filesystem::path& path) {
    return std::unexpected(base::IoError::last().at_path(path));
}

// Removes the entry `name` of the folder open as `parent`; `path` names it in errors.
std::expected<void, base::IoError> remove_entry(int parent, const char* name,
                                                const std::filesystem::path& path);

// Removes everything inside the folder open as `fd`, which this call closes.
std::expected<void, base::IoError> empty_folder(int fd, const std::filesystem::path& path) {
    // On success the listing owns fd, and closedir closes it; on failure fd is still ours to
    // close.
    DIR* listing = fdopendir(fd);
    if (!listing) {
        close(fd);
        return failure(path);
    }
    // All names are collected first, so the folder is not changed while readdir walks it.
    std::vector<std::string> names;
    // readdir returns null both at the end and on an error; only errno tells them apart, so it is
    // cleared before each call.
    errno = 0;
    while (const dirent* entry = readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
        errno = 0;
    }
    if (errno != 0) {
        // The error is taken before closedir can change errno.
        auto error = failure(path);
        closedir(listing);
        return error;
    }
    for (const auto& name : names) {
        if (auto removed = remove_entry(dirfd(listing), name.c_str(), path / name); !removed) {
            closedir(listing);
            return removed;
        }
    }
    closedir(listing);
    return {};
}

std::expected<void, base::IoError> remove_entry(int parent, const char* name,
                                                const std::filesystem::path& path) {
    struct stat info {};
    if (fstatat(parent, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return failure(path);
    if (!S_ISDIR(info.st_mode)) {
        if (unlinkat(parent, name, 0) != 0) return failure(path);
        return {};
    }
    const int fd = openat(parent, name, kOpenFolder);
    if (fd < 0) {
        // Replaced by a link or a file since it was examined: remove that instead.
        if (errno == ELOOP || errno == ENOTDIR) {
            if (unlinkat(parent, name, 0) != 0) return failure(path);
            return {};
        }
        return failure(path);
    }
    // Each level keeps its folder open during the recursion, so a tree nested 50 deep holds about
    // 50 descriptors at once.
    if (auto emptied = empty_folder(fd, path); !emptied) return emptied;
    // This fails if an entry was added after the folder was listed.
    if (unlinkat(parent, name, AT_REMOVEDIR) != 0) return failure(path);
    return {};
}

bool is_entry_name(const std::filesystem::path& name) {
    // A trailing slash gives an empty filename, so "x/" is refused with EINVAL, as are "." and
    // "..".
    return !name.empty() && name != "." && name != ".." && !name.native().contains('/');
}

}  // namespace

std::expected<void, base::IoError> remove_tree(const std::filesystem::path& path) {
    std::filesystem::path parent = path.parent_path();
    if (parent.empty()) parent = ".";
    const std::filesystem::path name = path.filename();
    if (!is_entry_name(name))
        return std::unexpected(base::IoError::from_errno(EINVAL).at_path(path));
    // Links in the parent path are followed here; only the last component is protected from that.
    const int parent_fd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent_fd < 0) return failure(parent);
    auto removed = remove_entry(parent_fd, name.c_str(), path);
    close(parent_fd);
    return removed;
}

std::expected<void, base::IoError> remove_tree_at(int folder, const std::string& name) {
    if (!is_entry_name(name))
        return std::unexpected(base::IoError::from_errno(EINVAL).at_path(name));
    // The folder descriptor stays open and remains the caller's; errors name just the entry.
    return remove_entry(folder, name.c_str(), name);
}

}  // namespace platform::sys
