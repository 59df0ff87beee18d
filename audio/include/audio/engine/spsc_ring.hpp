#pragma once
// A lock-free ring of fixed, trivially copyable slots between one producer thread and one
// consumer thread. Positions are 64-bit counts that never wrap, so every slot is usable. Each
// side caches the other's position and reloads it only when the ring looks full (producer) or
// empty (consumer). Nothing here allocates after construction.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>

namespace audio {

template <class T>
class SpscRing {
    static_assert(std::is_trivially_copyable_v<T>);

  public:
    explicit SpscRing(std::uint64_t capacity)
        : slots_(std::make_unique<T[]>(std::max<std::uint64_t>(capacity, 1))),
          capacity_(std::max<std::uint64_t>(capacity, 1)) {}

    std::uint64_t capacity() const { return capacity_; }

    // Producer side.
    bool push(const T& value) { return push_all(std::span(&value, 1)); }
    // All of `values` or nothing.
    bool push_all(std::span<const T> values) {
        const std::uint64_t write = producer_.position.load(std::memory_order_relaxed);
        if (write - producer_.seen + values.size() > capacity_) {
            producer_.seen = consumer_.position.load(std::memory_order_acquire);
            if (write - producer_.seen + values.size() > capacity_) return false;
        }
        for (std::size_t i = 0; i < values.size(); ++i) slots_[(write + i) % capacity_] = values[i];
        producer_.position.store(write + values.size(), std::memory_order_release);
        return true;
    }

    // Consumer side.
    bool pop(T& value) {
        const std::uint64_t read = consumer_.position.load(std::memory_order_relaxed);
        if (read == consumer_.seen) {
            consumer_.seen = producer_.position.load(std::memory_order_acquire);
            if (read == consumer_.seen) return false;
        }
        value = slots_[read % capacity_];
        consumer_.position.store(read + 1, std::memory_order_release);
        return true;
    }

    // What is readable now, as at most two pieces in order (the second when it wraps); `release`
    // then gives the space back.
    struct Pieces {
        std::span<const T> first;
        std::span<const T> second;
        std::uint64_t size() const { return first.size() + second.size(); }
    };
    Pieces peek() {
        const std::uint64_t read = consumer_.position.load(std::memory_order_relaxed);
        consumer_.seen = producer_.position.load(std::memory_order_acquire);
        const std::uint64_t count = consumer_.seen - read;
        const std::uint64_t at = read % capacity_;
        const std::uint64_t head = std::min(count, capacity_ - at);
        return {std::span<const T>(slots_.get() + at, head),
                std::span<const T>(slots_.get(), count - head)};
    }
    void release(std::uint64_t count) {
        consumer_.position.store(consumer_.position.load(std::memory_order_relaxed) + count,
                                 std::memory_order_release);
    }

  private:
    struct alignas(64) Side {
        std::atomic<std::uint64_t> position{0};
        std::uint64_t seen = 0;  // the other side's position when last loaded
    };

    std::unique_ptr<T[]> slots_;
    std::uint64_t capacity_;
    Side producer_;
    Side consumer_;
};

}  // namespace audio
