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
    } while (!held_.compare_exchange_weak(held, held + bytes, std::memory_order_relaxed));
    return true;
}

void PictureBudget::give_back(std::uint64_t bytes) {
    held_.fetch_sub(bytes, std::memory_order_relaxed);
}

}  // namespace media
