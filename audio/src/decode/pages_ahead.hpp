#pragma once
// Faults in the pages of growing buffers ahead of their writer, on threads of their own: the
// kernel's clearing of fresh pages, a good part of the cost of filling an hour of sound, then
// runs beside the decoding instead of in its way. It keeps a bounded distance ahead, so room
// made for a length a file only claims is not taken before samples arrive.

#include <atomic>
#include <cstddef>
#include <span>
#include <thread>
#include <vector>

namespace audio {

class PagesAhead {
  public:
    PagesAhead() = default;
    PagesAhead(const PagesAhead&) = delete;
    PagesAhead& operator=(const PagesAhead&) = delete;
    ~PagesAhead() { stop(); }

    // Starts on `rooms`, which all fill at the same pace and outlive stop(), faulting in each up
    // to `ahead` bytes past the offset its writer has reached, on `threads` threads (at least
    // one), which take the rooms' 2 MiB pieces in turn.
    void start(std::vector<std::span<std::byte>> rooms, std::size_t ahead, std::size_t threads = 1);
    // The writer has written the bytes of each room before `offset`.
    void reached(std::size_t offset);
    // Ends the threads, waiting for the pages they are faulting in.
    void stop();

  private:
    std::atomic<std::size_t> reached_{0};
    std::size_t next_notice_ = 0;
    std::size_t notice_step_ = 0;
    std::vector<std::jthread> threads_;
};

}  // namespace audio
