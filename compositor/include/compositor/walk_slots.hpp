#pragma once
// How many frame walks the processor renderers sharing it run at once. A renderer takes a slot
// for the walk of a frame, from its canvas to its 8-bit bytes, and waits while none is free; a
// frame shown unchanged takes none. The draw workers of an export share one, so that only so
// many frames hold their full-size float pictures together while the others pass their decoded
// pictures through. A freed slot goes to the waiting walk of the earliest frame: the movie
// writer takes frames in order, so a later frame walked first only makes it wait.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>

namespace compositor {

class WalkSlots {
  public:
    // At least one slot.
    explicit WalkSlots(std::uint32_t count) : free_(count > 0 ? count : 1) {}
    WalkSlots(const WalkSlots&) = delete;
    WalkSlots& operator=(const WalkSlots&) = delete;

    // A slot held until it is dropped, for the walk of the frame at `time` seconds (a time that
    // is not a number waits behind all others).
    class Slot {
      public:
        Slot(WalkSlots& slots, double time);
        ~Slot();
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;

      private:
        WalkSlots* slots_;
    };

    // How many walks wait for a slot now.
    std::size_t waiting();

  private:
    std::mutex mutex_;
    std::condition_variable freed_;
    std::uint32_t free_;              // under mutex_
    std::multiset<double> waiting_;  // under mutex_: the times of the walks waiting
};

}  // namespace compositor
