#include "base/file_pieces.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <limits>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include "mapped_pieces.hpp"

namespace base {
namespace {

using Consume = std::function<void(std::span<const std::byte>)>;

// The pieces read ahead of the one being consumed, at most.
constexpr std::size_t ring_pieces = 8;
// The reader, once the ring is full, is woken when this many buffers are free again.
constexpr std::size_t refill_pieces = ring_pieces / 2;

// Page-aligned, so that each page of the cache is copied onto one page of the buffer.
struct alignas(4096) PieceBuffer {
    std::byte bytes[file_piece_size];
};

// One piece's read at `offset`, repeated while interrupted: the bytes read, 0 at the end, or
// -1 with errno set.
ssize_t read_piece(int fd, std::byte* into, uint64_t offset) {
    for (;;) {
        const ssize_t got = ::pread(fd, into, file_piece_size, off_t(offset));
        if (got >= 0 || errno != EINTR) return got;
    }
}

// A read's outcome: its length as read_piece gives it, and errno when that is negative.
struct Piece {
    ssize_t length = 0;
    int error = 0;
};

Piece read_piece_of(int fd, std::byte* into, uint64_t offset) {
    const ssize_t length = read_piece(fd, into, offset);
    return {length, length < 0 ? errno : 0};
}

// The full pieces from `start` on, piece k at start + k * file_piece_size, read on a thread of
// their own into a ring of buffers, each refilled once the caller's thread has consumed it. A
// piece that the reader has not brought when the caller's thread comes to it, the caller's
// thread reads itself into a buffer of its own instead of waiting for a reader that the system
// may have put aside; the reader then skips the pieces consumed meanwhile. The reader stops after
// its first piece that is not full; from the first such piece on, the caller's thread reads the
// rest alone.
class ReadAhead {
  public:
    // `own` is the caller's buffer of one piece, for the pieces it reads itself.
    ReadAhead(int fd, uint64_t start, std::byte* own)
        : fd_(fd),
          start_(start),
          own_(own),
          buffers_(std::make_unique_for_overwrite<PieceBuffer[]>(ring_pieces)),
          reader_([this] { read(); }) {}
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;
    // Also when `consume` threw: the reader stops before its next read and is joined.
    ~ReadAhead() { stop_reader(); }

    // Hands every piece to `consume` in order: the bytes read, or the first read's failure.
    std::expected<uint64_t, IoError> consume_all(const Consume& consume) {
        uint64_t total = 0;
        uint64_t offset = start_;
        bool alone = false;
        for (uint64_t k = 0;; ++k) {
            Slot& slot = slots_[k % ring_pieces];
            const bool brought = !alone && slot.holds.load(std::memory_order_acquire) == k + 1;
            const std::byte* bytes = brought ? buffer(k) : own_;
            const Piece piece = brought ? slot.piece : read_piece_of(fd_, own_, offset);
            if (piece.length < 0) return std::unexpected(IoError::from_errno(piece.error));
            if (piece.length == 0) return total;
            consume({bytes, std::size_t(piece.length)});
            total += uint64_t(piece.length);
            offset += uint64_t(piece.length);
            if (!alone && std::size_t(piece.length) < file_piece_size) {
                // The pieces after a short one no longer start where the reader reads them.
                alone = true;
                stop_reader();
            }
            if (!alone) {
                consumed_.store(k + 1, std::memory_order_release);
                if ((k + 1) % refill_pieces == 0) consumed_.notify_one();
            }
        }
    }

  private:
    static constexpr uint64_t stopped = std::numeric_limits<uint64_t>::max();

    // A buffer of the ring and the piece last read into it: `holds` is its number plus one,
    // published once `piece` and the bytes are in place.
    struct Slot {
        std::atomic<uint64_t> holds{0};
        Piece piece;
    };

    std::byte* buffer(uint64_t k) { return buffers_[k % ring_pieces].bytes; }

    void stop_reader() {
        consumed_.store(stopped, std::memory_order_release);
        consumed_.notify_one();
    }

    void read() {
        for (uint64_t k = 0;; ++k) {
            uint64_t done = consumed_.load(std::memory_order_acquire);
            while (done != stopped && done + ring_pieces <= k) {
                consumed_.wait(done, std::memory_order_relaxed);
                done = consumed_.load(std::memory_order_acquire);
            }
            if (done == stopped) return;
            k = std::max(k, done);
            Slot& slot = slots_[k % ring_pieces];
            slot.piece = read_piece_of(fd_, buffer(k), start_ + k * file_piece_size);
            slot.holds.store(k + 1, std::memory_order_release);
            if (std::size_t(slot.piece.length) != file_piece_size) return;
        }
    }

    int fd_;
    uint64_t start_;
    std::byte* own_;
    std::unique_ptr<PieceBuffer[]> buffers_;
    std::array<Slot, ring_pieces> slots_;
    // The pieces consumed, `stopped` once the caller's thread no longer takes the reader's.
    std::atomic<uint64_t> consumed_{0};
    // Last, so that it starts after the rest is made and is joined before the rest goes.
    std::jthread reader_;
};

// The bytes from `start` to the end, copied out of the page cache: the number handed on.
std::expected<uint64_t, IoError> copy_pieces_from(int fd, uint64_t start, const Consume& consume) {
    const auto first = std::make_unique_for_overwrite<PieceBuffer>();
    uint64_t total = 0;
    // A short piece is as a rule the end of the file, whose rest (if any) is read here too; a
    // thread reads ahead only past a full one.
    ssize_t got = read_piece(fd, first->bytes, start);
    for (; got > 0 && std::size_t(got) < file_piece_size;
         got = read_piece(fd, first->bytes, start + total)) {
        consume({first->bytes, std::size_t(got)});
        total += uint64_t(got);
    }
    if (got < 0) return std::unexpected(IoError::last());
    if (got == 0) return total;
    std::optional<ReadAhead> ahead;
    try {
        ahead.emplace(fd, start + total + uint64_t(got), first->bytes);
    } catch (const std::system_error& error) {
        return std::unexpected(IoError::from_errno(error.code().value()));
    }
    consume({first->bytes, std::size_t(got)});
    total += uint64_t(got);
    const auto rest = ahead->consume_all(consume);
    if (!rest) return std::unexpected(rest.error());
    return total + *rest;
}

}  // namespace

std::expected<uint64_t, IoError> read_file_pieces_copied(int fd, const Consume& consume) {
    return copy_pieces_from(fd, 0, consume);
}

std::expected<uint64_t, IoError> read_file_pieces(int fd, const Consume& consume) {
    struct stat status;
    uint64_t mapped = 0;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
        uint64_t(status.st_size) > file_piece_size) {
        const auto handed = hand_mapped_pieces(fd, uint64_t(status.st_size), consume);
        if (!handed) return handed;
        mapped = *handed;
    }
    // The rest: all of a file that is not mapped, and what a mapped one has gained meanwhile.
    const auto rest = copy_pieces_from(fd, mapped, consume);
    if (!rest) return rest;
    return mapped + *rest;
}

}  // namespace base
