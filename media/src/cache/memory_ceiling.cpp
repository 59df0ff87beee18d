/*
 * Divides one memory limit among the holders that join it. Each join or leave changes the sum of
 * their budgets and, under the same lock, hands every holder still listed the same fraction to
 * keep.
 */
#include "media/cache/memory_ceiling.hpp"

#include <algorithm>

#include "base/memory_limit.hpp"

namespace media {

const std::shared_ptr<MemoryCeiling>& MemoryCeiling::process() {
    static const auto ceiling = std::make_shared<MemoryCeiling>(default_limit);
    return ceiling;
}

std::uint64_t MemoryCeiling::committed() const {
    const std::lock_guard lock(mutex_);
    return committed_;
}

void MemoryCeiling::join(BudgetHolder& holder) {
    const std::lock_guard lock(mutex_);
    holders_.push_back(&holder);
    committed_ += holder.budget_sum();
    rebalance_locked();
}

void MemoryCeiling::leave(BudgetHolder& holder) {
    const std::lock_guard lock(mutex_);
    const auto it = std::find(holders_.begin(), holders_.end(), &holder);
    if (it == holders_.end()) return;
    holders_.erase(it);
    committed_ -= holder.budget_sum();
    rebalance_locked();
}

// Needs mutex_ held. With a limit of 8 and 10 committed the fraction is 8/10; with 5 committed it
// is 5/5, and den is at least 1.
void MemoryCeiling::rebalance_locked() {
    const std::uint64_t num = std::min(limit_, committed_);
    const std::uint64_t den = std::max<std::uint64_t>(committed_, 1);
    for (BudgetHolder* holder : holders_) holder->hold_to(num, den);
}

std::uint64_t render_picture_budget() {
    return base::process_memory_limit().value_or(std::uint64_t{8} << 30) / 2;
}

}  // namespace media
