/*
 * Holds an exclusive lock on a file for as long as a LockFile object lives, because the flock
 * belongs to the open descriptor that the object owns.
 */
#include "platform/sys/lock_file.hpp"

#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform::sys {

// The source keeps -1, so its destructor closes nothing.
LockFile::LockFile(LockFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

LockFile& LockFile::operator=(LockFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

LockFile::~LockFile() {
    if (fd_ >= 0) close(fd_);
}

std::expected<LockFile, base::IoError> LockFile::take(int folder_fd,
                                                      const std::filesystem::path& name) {
    const int fd =
        openat(folder_fd, name.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return std::unexpected(base::IoError::last().at_path(name));
    // From here every return path closes the descriptor through this object.
    LockFile file(fd);
    int result;
    do {
        // LOCK_NB makes a lock held elsewhere fail at once with EWOULDBLOCK instead of waiting.
        result = flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) return std::unexpected(base::IoError::last().at_path(name));
    return file;
}

}  // namespace platform::sys
