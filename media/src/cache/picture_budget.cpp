#include "media/cache/picture_budget.hpp"

#include <algorithm>

#include "media/cache/memory_ceiling.hpp"
#include "raster/picture_pool.hpp"

namespace media {

// Charges the pool's spare blocks to the budget, up to their share of it.
class PictureBudget::SparePayer : public raster::SpareBlockPayer {
  public:
    explicit SparePayer(PictureBudget& budget)
        : budget_(budget), most_(std::min(budget.limit() / 4, spare_blocks_most)) {}

    // Nothing while a take waits for bytes: they go to it.
    bool take(std::uint64_t bytes) override {
        if (budget_.waiting() > 0) return false;
        std::uint64_t kept = kept_.load(std::memory_order_relaxed);
        do {
            if (bytes > most_ - kept) return false;
        } while (!kept_.compare_exchange_weak(kept, kept + bytes, std::memory_order_relaxed));
        if (budget_.take_held(bytes)) return true;
        kept_.fetch_sub(bytes, std::memory_order_relaxed);
        return false;
    }

    void give_back(std::uint64_t bytes) override {
        kept_.fetch_sub(bytes, std::memory_order_relaxed);
        budget_.give_back(bytes);
    }

  private:
    PictureBudget& budget_;
    const std::uint64_t most_;
    std::atomic<std::uint64_t> kept_{0};
};

const std::shared_ptr<PictureBudget>& PictureBudget::process() {
    static const auto budget = [] {
        // never destroyed, as the pool that it pays for
        const auto made = std::shared_ptr<PictureBudget>(
            new PictureBudget(render_picture_budget()), [](PictureBudget*) {});
        made->pays_for_spare_ = true;
        raster::PicturePool::process().pay_with(std::make_shared<SparePayer>(*made));
        return made;
    }();
    return budget;
}

bool PictureBudget::take(std::uint64_t bytes) {
    if (take_held(bytes)) return true;
    if (!pays_for_spare_ || raster::PicturePool::process().release(bytes) == 0) return false;
    return take_held(bytes);
}

bool PictureBudget::take_held(std::uint64_t bytes) {
    std::uint64_t held = held_.load(std::memory_order_relaxed);
    do {
        if (bytes > limit_ - held) return false;
    } while (!held_.compare_exchange_weak(held, held + bytes, std::memory_order_seq_cst));
    return true;
}

bool PictureBudget::take_within(std::uint64_t bytes, std::chrono::milliseconds wait) {
    if (take(bytes)) return true;
    if (bytes > limit_) return false;
    const auto until = std::chrono::steady_clock::now() + wait;
    std::unique_lock lock(mutex_);
    // Counted before the next try, so that bytes given back after it find this one waiting.
    waiting_.fetch_add(1, std::memory_order_seq_cst);
    // the spare blocks were freed by take above, and the pool keeps no more while one waits
    const bool taken = given_back_.wait_until(lock, until, [&] { return take_held(bytes); });
    waiting_.fetch_sub(1, std::memory_order_seq_cst);
    return taken;
}

void PictureBudget::give_back(std::uint64_t bytes) {
    held_.fetch_sub(bytes, std::memory_order_seq_cst);
    if (waiting_.load(std::memory_order_seq_cst) == 0) return;
    { const std::lock_guard lock(mutex_); }
    given_back_.notify_all();
}

}  // namespace media
