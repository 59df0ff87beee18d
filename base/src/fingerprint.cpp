/*
 * Identifies a file by its size, its modification time and a BLAKE3 hash of its first and last
 * bytes, so that a large file needn't be read whole. fingerprint_file opens the path and leaves
 * the work to fingerprint_open_file, which moves the descriptor's file position.
 */
#include "base/fingerprint.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <memory>
#include <span>

#include "base/blake3.hpp"
#include "base/open_file_fingerprint.hpp"
#include "base/regular_file.hpp"
#include "sys_calls.hpp"

namespace base {
namespace {

// Fills `out` from the current position.
std::expected<void, IoError> read_exact(int fd, std::span<std::byte> out) {
    // read may give fewer bytes than asked, so the span shrinks from the front until it is empty.
    // An empty span succeeds without a read, as for an empty file.
    while (!out.empty()) {
        const ssize_t got = sys::read(fd, out.data(), out.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::unexpected(IoError::last());
        if (got == 0) return std::unexpected(IoError::custom(EIO, "unexpected end of file"));
        out = out.subspan(std::size_t(got));
    }
    return {};
}

// 0 before 1970, saturated at INT64_MAX; a negative nanosecond part borrows from the seconds,
// which the 128-bit sum does by itself.
int64_t nanoseconds_since_epoch(const timespec& time) {
    const __int128 ns = __int128(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
    if (ns < 0) return 0;
    return int64_t(std::min<__int128>(ns, std::numeric_limits<int64_t>::max()));
}

}  // namespace

std::expected<Fingerprint, MediaError> fingerprint_file(const std::filesystem::path& path) {
    auto opened = RegularFile::open(path);
    if (!opened) return std::unexpected(opened.error());
    return fingerprint_open_file(opened->fd());
}

std::expected<Fingerprint, MediaError> fingerprint_open_file(int fd) {
    struct stat status;
    // The caller may have read from fd already, so the position goes back to the start.
    if (::fstat(fd, &status) != 0 || ::lseek(fd, 0, SEEK_SET) < 0) {
        return std::unexpected(IoError::last());
    }
    const uint64_t size = uint64_t(status.st_size);
    const uint64_t head = std::min(size, fingerprint_span);
    // The tail never overlaps the head: a file of 1.5 spans has a head of one span and a tail of
    // half, one of 3 spans leaves its middle span unread.
    const uint64_t tail = size > fingerprint_span ? std::min(size - head, fingerprint_span) : 0;

    // Large enough for the tail too: there is a tail only when head is a full span, and the tail
    // is at most that. The tail overwrites the head, which must be hashed before.
    const auto buffer = std::make_unique_for_overwrite<std::byte[]>(head);
    Blake3 hasher;
    const std::span<std::byte> head_bytes(buffer.get(), head);
    if (auto read = read_exact(fd, head_bytes); !read) return std::unexpected(read.error());
    hasher.update(head_bytes);
    if (tail > 0) {
        if (::lseek(fd, off_t(size - tail), SEEK_SET) < 0) return std::unexpected(IoError::last());
        const std::span<std::byte> tail_bytes(buffer.get(), tail);
        if (auto read = read_exact(fd, tail_bytes); !read) return std::unexpected(read.error());
        hasher.update(tail_bytes);
    }
    // Sets apart files whose ends agree but whose unread middles differ in length.
    hasher.update_u64(size);

    return Fingerprint{size, nanoseconds_since_epoch(status.st_mtim), hasher.finalize()};
}

}  // namespace base
