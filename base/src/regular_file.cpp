/*
 * Opens a path only if it leads to a regular file, then reads it whole into a byte vector or a
 * string under a caller's limit. The size known beforehand serves as a first allocation, not as
 * the truth: the read loop copes with a file that has grown or shrunk since.
 */
#include "base/regular_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <new>

#include "base/utf8.hpp"
#include "sys_calls.hpp"

namespace base {

std::expected<RegularFile, IoError> RegularFile::open(const std::filesystem::path& path) {
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO, and O_NOCTTY
    // keeps a terminal from becoming the controlling one.
    UniqueFd fd(sys::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd) return std::unexpected(IoError::last());
    struct stat info;
    // Asks about the open descriptor, not the path, so the answer holds for the very file that
    // will be read.
    if (::fstat(fd.get(), &info) != 0) return std::unexpected(IoError::last());
    if (S_ISDIR(info.st_mode)) return std::unexpected(IoError::from_errno(EISDIR));
    if (!S_ISREG(info.st_mode)) {
        return std::unexpected(IoError::custom(EINVAL, "not a regular file"));
    }
    // Non-blocking mode was needed just for the open, so it is taken off again.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return std::unexpected(IoError::last());
    }
    return RegularFile(std::move(fd), path, info);
}

std::expected<std::vector<std::uint8_t>, ReadFileError> RegularFile::read_all(std::uint64_t limit) {
    return read_into<std::vector<std::uint8_t>>(limit);
}

std::expected<std::string, ReadFileError> RegularFile::read_all_text(std::uint64_t limit) {
    return read_into<std::string>(limit);
}

template <class Buffer>
std::expected<Buffer, ReadFileError> RegularFile::read_into(std::uint64_t limit) {
    const auto no_memory = [] { return ReadFileError::limit("does not fit in memory"); };
    Buffer bytes;
    try {
        // A resize past max_size() throws length_error, which the handler below does not catch.
        if (size() > bytes.max_size()) return std::unexpected(no_memory());
        bytes.resize(static_cast<std::size_t>(size()));
    } catch (const std::bad_alloc&) {
        return std::unexpected(no_memory());
    }
    // The file is read into the memory kept for its size; bytes past that (it grew) pass
    // through `spill`, and at most one byte past the limit is read.
    const std::uint64_t most = limit == UINT64_MAX ? limit : limit + 1;
    std::array<std::uint8_t, 16384> spill;
    std::uint64_t filled = 0;
    while (filled < most) {
        // Once the first allocation is full, each spill is appended at once, so the buffer's size
        // equals `filled` and this stays false.
        const bool in_place = filled < bytes.size();
        void* into = in_place ? static_cast<void*>(bytes.data() + filled) : spill.data();
        const std::size_t room =
            in_place
                ? bytes.size() - static_cast<std::size_t>(filled)
                : static_cast<std::size_t>(std::min<std::uint64_t>(spill.size(), most - filled));
        const ssize_t got = sys::read(fd_.get(), into, room);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::unexpected(ReadFileError::io(IoError::last()));
        if (got == 0) break;
        if (!in_place) {
            try {
                bytes.insert(bytes.end(), spill.begin(), spill.begin() + got);
            } catch (const std::bad_alloc&) {
                return std::unexpected(no_memory());
            }
        }
        filled += static_cast<std::uint64_t>(got);
    }
    if (filled > limit) {
        return std::unexpected(
            ReadFileError::limit(quote_text(path_.native()) + " grew while read"));
    }
    // Cuts off the unused tail when the file ended before its expected size.
    bytes.resize(static_cast<std::size_t>(filled));
    return bytes;
}

}  // namespace base
