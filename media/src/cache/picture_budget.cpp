#include "media/cache/picture_budget.hpp"

#include "media/cache/memory_ceiling.hpp"

namespace media {

const std::shared_ptr<PictureBudget>& PictureBudget::process() {
    static const auto budget = std::make_shared<PictureBudget>(render_picture_budget());
    return budget;
}

bool PictureBudget::take(std::uint64_t bytes) {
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
    const bool taken = given_back_.wait_until(lock, until, [&] { return take(bytes); });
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
