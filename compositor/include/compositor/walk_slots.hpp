#pragma once
// How many frame walks the processor renderers sharing it run at once. A renderer takes a slot
// for the walk of a frame, from its canvas to its 8-bit bytes, and waits while none is free; a
// frame shown unchanged takes none. The draw workers of an export share one, so that only so
// many frames hold their full-size float pictures together while the others pass their decoded
// pictures through.

#include <cstdint>
#include <semaphore>

namespace compositor {

class WalkSlots {
  public:
    // At least one slot.
    explicit WalkSlots(std::uint32_t count) : free_(count > 0 ? count : 1) {}
    WalkSlots(const WalkSlots&) = delete;
    WalkSlots& operator=(const WalkSlots&) = delete;

    // A slot held until it is dropped.
    class Slot {
      public:
        explicit Slot(WalkSlots& slots) : slots_(&slots) { slots_->free_.acquire(); }
        ~Slot() { slots_->free_.release(); }
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;

      private:
        WalkSlots* slots_;
    };

  private:
    std::counting_semaphore<> free_;
};

}  // namespace compositor
