#pragma once
// The one limit on the bytes of pictures that all the frame renders of the process hold at once
// (the export's draw workers, the monitor, frame pictures, thumbnails, the self-test). A render
// takes a picture's bytes here before making the picture and gives them back when it drops it,
// so renders drawing side by side share the limit instead of each taking it whole.
//
// The process budget also pays for the spare blocks of raster's picture pool, up to a quarter of
// its limit (at most spare_blocks_most): a take that does not fit beside what is held has the
// pool free spare blocks first.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace media {

class PictureBudget {
  public:
    explicit PictureBudget(std::uint64_t limit) : limit_(limit) {}
    PictureBudget(const PictureBudget&) = delete;
    PictureBudget& operator=(const PictureBudget&) = delete;

    static constexpr std::uint64_t spare_blocks_most = std::uint64_t{1} << 30;

    // The budget every renderer of the process shares unless it is given another, of
    // render_picture_budget() bytes, set at its first use, when it becomes the payer of the
    // picture pool's spare blocks.
    static const std::shared_ptr<PictureBudget>& process();

    // Takes `bytes` when they fit beside what is held, else takes nothing; true when taken.
    bool take(std::uint64_t bytes);
    // The same, waiting up to `wait` for bytes given back by others while they do not fit.
    bool take_within(std::uint64_t bytes, std::chrono::milliseconds wait);
    // Returns bytes taken before, waking the takes that wait.
    void give_back(std::uint64_t bytes);

    std::uint64_t limit() const { return limit_; }
    std::uint64_t held() const { return held_.load(std::memory_order_relaxed); }
    // How many takes wait for bytes now.
    std::uint64_t waiting() const { return waiting_.load(std::memory_order_seq_cst); }

  private:
    class SparePayer;
    bool take_held(std::uint64_t bytes);

    const std::uint64_t limit_;
    bool pays_for_spare_ = false;
    std::atomic<std::uint64_t> held_{0};
    std::atomic<std::uint64_t> waiting_{0};
    std::mutex mutex_;  // pairs with given_back_ for the takes that wait
    std::condition_variable given_back_;
};

}  // namespace media
