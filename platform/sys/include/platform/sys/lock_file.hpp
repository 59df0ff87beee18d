#pragma once
// An exclusive advisory lock (flock) on a file, held while the object lives.

#include <fcntl.h>

#include <expected>
#include <filesystem>

#include "base/io_error.hpp"

namespace platform::sys {

class LockFile {
  public:
    LockFile(LockFile&& other) noexcept;
    LockFile& operator=(LockFile&& other) noexcept;
    ~LockFile();

    int fd() const { return fd_; }

    // Opens `name` in the folder open as `folder_fd` (AT_FDCWD for the current folder) for
    // writing, creating it with mode 0666 less the umask and never truncating it, and takes an
    // exclusive lock without waiting. A symbolic link as `name` is refused (ELOOP); a lock that
    // another open file holds is refused with EWOULDBLOCK.
    static std::expected<LockFile, base::IoError> take(int folder_fd,
                                                       const std::filesystem::path& name);
    static std::expected<LockFile, base::IoError> take(const std::filesystem::path& path) {
        return take(AT_FDCWD, path);
    }

  private:
    explicit LockFile(int fd) : fd_(fd) {}

    int fd_ = -1;
};

}  // namespace platform::sys
