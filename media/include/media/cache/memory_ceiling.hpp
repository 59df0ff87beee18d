#pragma once
// The one limit on the byte budgets of all the media caches of the process. Each open project
// has its own cache; when their budgets together pass the ceiling, every cache works under the
// same fraction of its own budgets, so opening another project shrinks the others' stores and
// closing one lets them grow back.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace media {

// What the ceiling shares among: a set of budgets that can be held to a fraction.
class BudgetHolder {
  public:
    virtual ~BudgetHolder() = default;
    // The sum of the holder's budgets.
    virtual std::uint64_t budget_sum() const = 0;
    // Each budget b is held to floor(b x num / den) bytes; num >= den restores them whole.
    virtual void hold_to(std::uint64_t num, std::uint64_t den) = 0;
};

class MemoryCeiling {
  public:
    // The budgets of one editor cache (frames, sound, rendered clips): a single open project
    // keeps them whole.
    static constexpr std::uint64_t default_limit = 805306368ULL + 2147483648ULL + 536870912ULL;

    explicit MemoryCeiling(std::uint64_t limit) : limit_(limit) {}
    MemoryCeiling(const MemoryCeiling&) = delete;
    MemoryCeiling& operator=(const MemoryCeiling&) = delete;

    // The ceiling every cache of the process shares unless it is given another.
    static const std::shared_ptr<MemoryCeiling>& process();

    std::uint64_t limit() const { return limit_; }
    // The sum of the budgets of the holders that joined.
    std::uint64_t committed() const;

    // A holder joins before its first use and leaves before it is destroyed; both hold every
    // holder to the new fraction. The ceiling's lock encloses one holder's store lock at a time.
    void join(BudgetHolder& holder);
    void leave(BudgetHolder& holder);

  private:
    void rebalance_locked();

    mutable std::mutex mutex_;
    std::vector<BudgetHolder*> holders_;
    const std::uint64_t limit_;
    std::uint64_t committed_ = 0;
};

// The bytes of pictures the frame renders of the process may hold at once: half the memory the
// process may use (base::process_memory_limit; 4 GiB when it is unknown). A render that would
// pass it stops instead of being killed for memory.
std::uint64_t render_picture_budget();

}  // namespace media
