#include "base/file_pieces.hpp"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <limits>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

namespace base {
namespace {

using Consume = std::function<void(std::span<const std::byte>)>;

// The pieces read ahead of the one being consumed, at most.
constexpr std::size_t ring_pieces = 8;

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

// The pieces from `offset` on, read on a thread of their own into a ring of buffers, each
// refilled once the caller's thread has consumed it.
class ReadAhead {
  public:
    ReadAhead(int fd, uint64_t offset)
        : fd_(fd),
          buffers_(std::make_unique_for_overwrite<PieceBuffer[]>(ring_pieces)),
          reader_([this, offset] { read(offset); }) {}
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;
    // Also when `consume` threw: the reader stops before its next read and is joined.
    ~ReadAhead() {
        consumed_.store(stopped, std::memory_order_release);
        consumed_.notify_one();
    }

    // Hands every piece to `consume` in order: the bytes read, or the first read's failure.
    std::expected<uint64_t, IoError> consume_all(const Consume& consume) {
        uint64_t total = 0;
        for (uint64_t i = 0;; ++i) {
            for (uint64_t ready = read_.load(std::memory_order_acquire); ready <= i;
                 ready = read_.load(std::memory_order_acquire))
                read_.wait(ready, std::memory_order_relaxed);
            const Piece& piece = pieces_[i % ring_pieces];
            if (piece.length < 0) return std::unexpected(IoError::from_errno(piece.error));
            if (piece.length == 0) return total;
            consume({buffer(i), std::size_t(piece.length)});
            total += uint64_t(piece.length);
            consumed_.store(i + 1, std::memory_order_release);
            consumed_.notify_one();
        }
    }

  private:
    static constexpr uint64_t stopped = std::numeric_limits<uint64_t>::max();

    // A read's outcome: its length as read_piece gives it, and errno when that is negative.
    struct Piece {
        ssize_t length = 0;
        int error = 0;
    };

    std::byte* buffer(uint64_t i) { return buffers_[i % ring_pieces].bytes; }

    void read(uint64_t offset) {
        for (uint64_t i = 0;; ++i) {
            uint64_t done = consumed_.load(std::memory_order_acquire);
            while (done != stopped && done + ring_pieces <= i) {
                consumed_.wait(done, std::memory_order_relaxed);
                done = consumed_.load(std::memory_order_acquire);
            }
            if (done == stopped) return;
            Piece& piece = pieces_[i % ring_pieces];
            piece.length = read_piece(fd_, buffer(i), offset);
            piece.error = piece.length < 0 ? errno : 0;
            read_.store(i + 1, std::memory_order_release);
            read_.notify_one();
            if (piece.length <= 0) return;
            offset += uint64_t(piece.length);
        }
    }

    int fd_;
    std::unique_ptr<PieceBuffer[]> buffers_;
    std::array<Piece, ring_pieces> pieces_;
    // The pieces read, and those consumed (`stopped` once the caller's thread has left).
    std::atomic<uint64_t> read_{0};
    std::atomic<uint64_t> consumed_{0};
    // Last, so that it starts after the rest is made and is joined before the rest goes.
    std::jthread reader_;
};

}  // namespace

std::expected<uint64_t, IoError> read_file_pieces(int fd, const Consume& consume) {
    const auto first = std::make_unique_for_overwrite<PieceBuffer>();
    uint64_t total = 0;
    // A short piece is as a rule the end of the file, whose rest (if any) is read here too; a
    // thread reads ahead only past a full one.
    ssize_t got = read_piece(fd, first->bytes, 0);
    for (; got > 0 && std::size_t(got) < file_piece_size;
         got = read_piece(fd, first->bytes, total)) {
        consume({first->bytes, std::size_t(got)});
        total += uint64_t(got);
    }
    if (got < 0) return std::unexpected(IoError::last());
    if (got == 0) return total;
    std::optional<ReadAhead> ahead;
    try {
        ahead.emplace(fd, total + uint64_t(got));
    } catch (const std::system_error& error) {
        return std::unexpected(IoError::from_errno(error.code().value()));
    }
    consume({first->bytes, std::size_t(got)});
    total += uint64_t(got);
    const auto rest = ahead->consume_all(consume);
    if (!rest) return std::unexpected(rest.error());
    return total + *rest;
}

}  // namespace base
