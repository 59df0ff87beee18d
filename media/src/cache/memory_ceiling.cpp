#include "media/cache/memory_ceiling.hpp"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <string>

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

void MemoryCeiling::rebalance_locked() {
    const std::uint64_t num = std::min(limit_, committed_);
    const std::uint64_t den = std::max<std::uint64_t>(committed_, 1);
    for (BudgetHolder* holder : holders_) holder->hold_to(num, den);
}

std::optional<std::uint64_t> machine_memory() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long page = ::sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || page <= 0) return std::nullopt;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page);
}

namespace {

// memory.max of the process's control group (cgroup v2), when it sets one.
std::optional<std::uint64_t> control_group_memory() {
    std::ifstream groups("/proc/self/cgroup");
    std::string line;
    while (std::getline(groups, line)) {
        if (!line.starts_with("0::")) continue;
        std::ifstream max("/sys/fs/cgroup" + line.substr(3) + "/memory.max");
        std::string text;
        if (!(max >> text) || text == "max") return std::nullopt;
        std::uint64_t bytes = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), bytes);
        if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
        return bytes;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::uint64_t> process_memory_limit() {
    std::optional<std::uint64_t> limit = machine_memory();
    const auto lower = [&](std::uint64_t bytes) {
        if (!limit || bytes < *limit) limit = bytes;
    };
    for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit r{};
        if (::getrlimit(resource, &r) == 0 && r.rlim_cur != RLIM_INFINITY) lower(r.rlim_cur);
    }
    if (const auto group = control_group_memory()) lower(*group);
    return limit;
}

std::uint64_t render_picture_budget() {
    return process_memory_limit().value_or(std::uint64_t{8} << 30) / 2;
}

}  // namespace media
