/*
 * Opens a regular file for reading and reads it by offset. Each MediaFile owns one descriptor,
 * with -1 marking an object that was moved from, and the size is the one found at opening. Reads
 * use pread, which leaves the descriptor's file position alone, so they do not depend on one
 * another.
 */
#include "media/media_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace media {

bool is_local_file_path(const std::filesystem::path& path) {
    const std::string& p = path.native();
    // A NUL inside the path would cut it short at c_str() and open another file.
    return p.starts_with('/') && p.find('\0') == std::string::npos;
}

std::expected<MediaFile, base::IoError> MediaFile::open(const std::filesystem::path& path) {
    if (!is_local_file_path(path))
        return std::unexpected(
            base::IoError::custom(ENOENT, "not an absolute local path").at_path(path));
    // O_NONBLOCK keeps the open from hanging on a named pipe without a writer, and O_NOCTTY keeps
    // a terminal from becoming the controlling one; the type check below then refuses both.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::unexpected(base::IoError::last().at_path(path));
    // Takes ownership at once, so the early returns below close the descriptor. fstat asks about
    // the open file rather than the path, which could meanwhile name another.
    MediaFile file(fd, 0);
    struct stat info;
    if (::fstat(fd, &info) != 0) return std::unexpected(base::IoError::last().at_path(path));
    if (S_ISDIR(info.st_mode))
        return std::unexpected(base::IoError::from_errno(EISDIR).at_path(path));
    if (!S_ISREG(info.st_mode))
        return std::unexpected(base::IoError::custom(EINVAL, "not a regular file").at_path(path));
    file.size_ = static_cast<std::uint64_t>(info.st_size);
    return file;
}

MediaFile::MediaFile(MediaFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_) {}

MediaFile& MediaFile::operator=(MediaFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
    }
    return *this;
}

MediaFile::~MediaFile() {
    if (fd_ >= 0) ::close(fd_);
}

// Returns fewer bytes than asked for only at the end of the file; an interrupted call is repeated
// and a short read continued.
std::expected<std::size_t, base::IoError> MediaFile::read_at(std::uint64_t offset,
                                                             std::span<std::uint8_t> out) const {
    std::size_t filled = 0;
    while (filled < out.size()) {
        // off_t is signed, so an offset beyond its range counts as past the end instead of turning
        // negative.
        if (offset + filled > static_cast<std::uint64_t>(INT64_MAX)) break;
        const ssize_t got = ::pread(fd_, out.data() + filled, out.size() - filled,
                                    static_cast<off_t>(offset + filled));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::unexpected(base::IoError::last());
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    return filled;
}

// For callers that need the full length: a short read becomes EIO, though out may already be
// partly filled.
std::expected<void, base::IoError> MediaFile::read_exact_at(std::uint64_t offset,
                                                            std::span<std::uint8_t> out) const {
    auto got = read_at(offset, out);
    if (!got) return std::unexpected(got.error());
    if (*got < out.size())
        return std::unexpected(base::IoError::custom(EIO, "the file ended early"));
    return {};
}

}  // namespace media
