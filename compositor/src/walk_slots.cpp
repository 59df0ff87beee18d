/*
 * Hands out a limited number of slots, lowest time first: a Slot's constructor blocks until one is
 * free and its time heads the waiting set, and its destructor gives the slot back.
 */
#include "compositor/walk_slots.hpp"

#include <cmath>
#include <limits>

namespace compositor {

WalkSlots::Slot::Slot(WalkSlots& slots, double time) : slots_(&slots) {
    // NaN has no place in an ordered set; as infinity it waits behind the finite times.
    if (std::isnan(time)) time = std::numeric_limits<double>::infinity();
    std::unique_lock lock(slots.mutex_);
    const auto place = slots.waiting_.insert(time);
    slots.freed_.wait(lock, [&] { return slots.free_ > 0 && place == slots.waiting_.begin(); });
    slots.waiting_.erase(place);
    --slots.free_;
    // Another slot may be free for the walk now first in line.
    if (slots.free_ > 0 && !slots.waiting_.empty()) slots.freed_.notify_all();
}

WalkSlots::Slot::~Slot() {
    {
        const std::lock_guard lock(slots_->mutex_);
        ++slots_->free_;
    }
    // Wakes all, because only the first in line may proceed.
    slots_->freed_.notify_all();
}

std::size_t WalkSlots::waiting() {
    const std::lock_guard lock(mutex_);
    return waiting_.size();
}

}  // namespace compositor
