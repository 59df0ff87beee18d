#include "mapped_pieces.hpp"

#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <limits>
#include <optional>
#include <system_error>
#include <thread>

#include "base/file_pieces.hpp"
#include "guarded_map.hpp"

namespace base {
namespace {

// How far ahead of the consumed bytes the map is faulted in, at most, and in steps of how many.
constexpr std::size_t fault_ahead = 16 * file_piece_size;
constexpr std::size_t fault_step = 2 * file_piece_size;
// The consumed pages are let go of this many bytes at a time, so that a large file's pages do not
// all stay mapped to the end.
constexpr std::size_t release_step = 128 * file_piece_size;

// Faults the pages of a map in on a thread of its own, ahead of its consumer, so that the
// consumer's thread finds them mapped. It asks through madvise(MADV_POPULATE_READ), which fails
// where a read would raise SIGBUS, and stops at its first failure. The consumer never waits for
// it: what it has not faulted in yet, the consumer's reads fault in themselves.
class FaultAhead {
  public:
    explicit FaultAhead(std::span<const std::byte> map) : map_(map), thread_([this] { run(); }) {}
    FaultAhead(const FaultAhead&) = delete;
    FaultAhead& operator=(const FaultAhead&) = delete;
    // Also when the consumer threw: the thread stops before its next step and is joined.
    ~FaultAhead() { tell(stopped); }

    // The bytes before `offset` are consumed.
    void consumed(uint64_t offset) { tell(offset); }

  private:
    static constexpr uint64_t stopped = std::numeric_limits<uint64_t>::max();

    void tell(uint64_t offset) {
        consumed_.store(offset, std::memory_order_release);
        consumed_.notify_one();
    }

    void run() {
        for (uint64_t at = 0; at < map_.size(); at += fault_step) {
            uint64_t done = consumed_.load(std::memory_order_acquire);
            while (done != stopped && done + fault_ahead <= at) {
                consumed_.wait(done, std::memory_order_relaxed);
                done = consumed_.load(std::memory_order_acquire);
            }
            if (done == stopped) return;
            // What the consumer has passed meanwhile is not faulted in any more.
            at = std::max(at, done - done % fault_step);
            if (at >= map_.size()) return;
            auto* start = const_cast<std::byte*>(map_.data()) + at;
            if (::madvise(start, std::min(fault_step, map_.size() - at), MADV_POPULATE_READ) != 0)
                return;
        }
    }

    std::span<const std::byte> map_;
    // The bytes consumed, `stopped` once the consumer is done.
    std::atomic<uint64_t> consumed_{0};
    // Last, so that it starts after the rest is made and is joined before the rest goes.
    std::jthread thread_;
};

// Whether the file still reaches `end`.
bool reaches(int fd, uint64_t end) {
    struct stat status;
    return ::fstat(fd, &status) == 0 && uint64_t(status.st_size) >= end;
}

}  // namespace

std::expected<uint64_t, IoError> hand_mapped_pieces(
    int fd, uint64_t size, const std::function<void(std::span<const std::byte>)>& consume) {
    const auto map = GuardedMap::map(fd, 0, size);
    if (!map) return 0;
    const std::span<const std::byte> bytes = map->bytes();
    std::optional<FaultAhead> ahead;
    if (size > fault_ahead) {
        try {
            ahead.emplace(bytes);
        } catch (const std::system_error&) {
            // Without the thread, the consumer's reads fault every page in.
        }
    }
    uint64_t released = 0;
    for (uint64_t at = 0; at < size;) {
        const auto piece = bytes.subspan(at, std::min<uint64_t>(file_piece_size, size - at));
        if (!reaches(fd, at + piece.size())) return at;
        consume(piece);
        if (map->cut())
            return std::unexpected(
                IoError::custom(EIO, "the file was cut short while it was read"));
        at += piece.size();
        if (ahead && at % fault_step == 0) ahead->consumed(at);
        if (at - released >= release_step) {
            ::madvise(const_cast<std::byte*>(bytes.data()) + released, at - released,
                      MADV_DONTNEED);
            released = at;
        }
    }
    return size;
}

}  // namespace base
