#include "decode/pages_ahead.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace audio {
namespace {

// Faults in the whole pages of bytes [from, to) of `room`, writable; only a hint, which a kernel
// without the request ignores.
void fault_in(std::span<std::byte> room, std::size_t from, std::size_t to) {
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(room.data());
    const std::uintptr_t first = (start + std::min(from, room.size()) + page - 1) & ~(page - 1);
    const std::uintptr_t end = (start + std::min(to, room.size())) & ~(page - 1);
    if (first < end) madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}

// The share of a room one thread faults in at a time: a huge page.
constexpr std::size_t piece = std::size_t{2} << 20;

}  // namespace

void PagesAhead::start(std::vector<std::span<std::byte>> rooms, std::size_t ahead,
                       std::size_t threads) {
    stop();
    reached_.store(0, std::memory_order_relaxed);
    notice_step_ = std::max<std::size_t>(ahead / 8, 1);
    next_notice_ = notice_step_;
    std::size_t longest = 0;
    for (const auto& room : rooms) longest = std::max(longest, room.size());
    const std::size_t count = std::max<std::size_t>(threads, 1);
    for (std::size_t turn = 0; turn < count; ++turn)
        threads_.emplace_back([this, rooms, ahead, longest, count, turn](std::stop_token stop) {
            std::size_t done = 0;
            while (!stop.stop_requested() && done < longest) {
                const std::size_t at = reached_.load(std::memory_order_acquire);
                if (at == std::numeric_limits<std::size_t>::max()) break;  // stopped
                const std::size_t want = std::min(longest, at + ahead);
                if (done >= want) {
                    reached_.wait(at, std::memory_order_acquire);
                    continue;
                }
                // piece p of room r is this thread's when p * rooms + r falls to it in turn
                for (std::size_t from = done / piece * piece; from < want; from += piece)
                    for (std::size_t r = 0; r < rooms.size(); ++r)
                        if ((from / piece * rooms.size() + r) % count == turn)
                            fault_in(rooms[r], std::max(from, done), std::min(from + piece, want));
                done = want;
            }
        });
}

void PagesAhead::reached(std::size_t offset) {
    if (threads_.empty() || offset < next_notice_) return;
    next_notice_ = offset + notice_step_;
    reached_.store(offset, std::memory_order_release);
    reached_.notify_all();
}

void PagesAhead::stop() {
    if (threads_.empty()) return;
    for (std::jthread& thread : threads_) thread.request_stop();
    reached_.store(std::numeric_limits<std::size_t>::max(), std::memory_order_release);
    reached_.notify_all();
    threads_.clear();  // joins them
}

}  // namespace audio
