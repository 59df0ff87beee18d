/*
 * Replaces a file by filling a temporary one in the target's folder, flushing it and renaming it
 * over the target. Both entry points examine the target first, let a callback produce the content,
 * then settle and replace; they differ in whether the callback gets the open temporary file or
 * only its path.
 */
#include "base/atomic_write.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "base/unique_fd.hpp"
#include "sys_calls.hpp"

namespace base {
namespace {

// What the write learns about its target before creating the temporary file.
struct Target {
    std::filesystem::path path;  // the file to replace, any link resolved
    std::filesystem::path folder;
    std::optional<mode_t> mode;  // the permission bits of an existing target
};

// A symbolic link becomes the absolute path of the file it finally names, each link of the
// chain read against its own folder; any other path, or one that cannot be examined, stays.
std::expected<std::filesystem::path, IoError> resolve_link(const std::filesystem::path& path) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::error_code error;
    // canonical needs the whole chain to exist, so a dangling link ends in an error here.
    std::filesystem::path resolved = std::filesystem::canonical(path, error);
    if (error) return std::unexpected(IoError::from_errno(error.value()));
    return resolved;
}

std::expected<Target, IoError> examine(const std::filesystem::path& requested) {
    auto path = resolve_link(requested);
    if (!path) return std::unexpected(std::move(path).error());
    std::filesystem::path folder = path->parent_path();
    // A bare name such as "a.txt" has an empty parent, which could not be opened for syncing.
    if (folder.empty()) folder = ".";
    Target target{std::move(*path), std::move(folder), std::nullopt};
    struct stat info;
    if (::stat(target.path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            return std::unexpected(IoError::custom(EISDIR, "the target is a folder"));
        }
        // A rename asks for write permission on the folder, not the file, so without this test a
        // 0444 file would be replaced. One write bit for anyone is enough to pass.
        if ((info.st_mode & 0222) == 0) {
            return std::unexpected(IoError::custom(EACCES, "the file is read-only"));
        }
        target.mode = info.st_mode & 07777;
    }
    return target;
}

// Flushes the written content and gives it the old target's permission bits.
std::expected<void, IoError> settle(int fd, const Target& target) {
    // The flush comes before the rename, or a crash could leave the target's name on incomplete
    // content.
    while (sys::fsync(fd) != 0) {
        if (errno != EINTR) return std::unexpected(IoError::last());
    }
    if (target.mode) {
        while (sys::fchmod(fd, *target.mode) != 0) {
            if (errno != EINTR) return std::unexpected(IoError::last());
        }
    }
    return {};
}

std::expected<void, IoError> replace(TempFile& temp, const Target& target) {
    if (auto renamed = temp.rename_to(target.path); !renamed) return renamed;
    // The new content is already in place, so a failed folder sync is not reported.
    sync_path(target.folder);
    return {};
}

void fsync_quietly(const std::filesystem::path& path) {
    const UniqueFd fd(sys::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return;
    while (sys::fsync(fd.get()) != 0 && errno == EINTR) {
    }
}

}  // namespace

void sync_path(const std::filesystem::path& path) noexcept {
    fsync_quietly(path);
    std::error_code error;
    std::filesystem::path entry = std::filesystem::absolute(path, error).lexically_normal();
    if (error) return;
    // A trailing slash leaves no filename: "." in /x normalises to "/x/", becomes "/x" here, and
    // "/" is synced next.
    if (!entry.has_filename()) entry = entry.parent_path();
    fsync_quietly(entry.parent_path());
}

namespace detail {

std::expected<void, IoError> write_through_handle(const std::filesystem::path& requested,
                                                  std::string_view temp_prefix,
                                                  const std::function<bool(TempFile&)>& write) {
    auto target = examine(requested);
    if (!target) return std::unexpected(std::move(target).error());
    auto temp = create_temp_file_in(target->folder, temp_prefix);
    if (!temp) return std::unexpected(std::move(temp).error());
    // False from the callback abandons the write with the target untouched, yet returns success.
    if (!write(*temp)) return {};
    if (auto settled = settle(temp->fd(), *target); !settled) return settled;
    return replace(*temp, *target);
}

std::expected<void, IoError> write_through_path(
    const std::filesystem::path& requested, std::string_view temp_prefix,
    const std::function<bool(const std::filesystem::path&)>& write) {
    auto target = examine(requested);
    if (!target) return std::unexpected(std::move(target).error());
    auto temp = create_temp_file_in(target->folder, temp_prefix);
    if (!temp) return std::unexpected(std::move(temp).error());
    // Frees the name so that the callback creates the file itself.
    if (sys::unlink(temp->path().c_str()) != 0) return std::unexpected(IoError::last());
    if (!write(temp->path())) return {};
    {
        // The descriptor in temp still refers to the unlinked file, so the callback's file is
        // opened by its path.
        const UniqueFd written(sys::open(temp->path().c_str(), O_RDONLY | O_CLOEXEC));
        if (!written) return std::unexpected(IoError::last());
        if (auto settled = settle(written.get(), *target); !settled) return settled;
    }
    return replace(*temp, *target);
}

}  // namespace detail
}  // namespace base
