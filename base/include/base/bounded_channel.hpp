#pragma once
// A bounded channel between threads: any number of senders and receivers, closed once by
// either side.

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

namespace base {

template <class T>
class BoundedChannel {
  public:
    // Holds at most `capacity` values (at least one). A sender waiting on a full channel is woken
    // once it holds no more than `refill_at` values (below the capacity), so that a sender ahead
    // of its receivers wakes to send several values rather than one each time; a receiver
    // waiting on an empty one is woken once it holds `ready_at` values (within [1, capacity]) or
    // is closed, so that a receiver ahead of its senders wakes to take several.
    explicit BoundedChannel(std::size_t capacity, std::size_t refill_at = ~std::size_t{0},
                            std::size_t ready_at = 1)
        : capacity_(capacity ? capacity : 1),
          refill_at_(std::min(refill_at, capacity_ - 1)),
          ready_at_(std::clamp<std::size_t>(ready_at, 1, capacity_)) {}

    // Waits while the channel is full; false, with the value dropped, once it is closed.
    bool send(T value) {
        std::unique_lock lock(mutex_);
        space_.wait(lock, [&] { return closed_ || queue_.size() < capacity_; });
        if (closed_) return false;
        queue_.push_back(std::move(value));
        if (queue_.size() >= ready_at_) ready_.notify_one();
        return true;
    }

    // The oldest value, waiting while the channel is empty and open; nothing once it is closed
    // and every value sent before has been taken.
    std::optional<T> receive() {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return closed_ || !queue_.empty(); });
        if (queue_.empty()) return std::nullopt;
        T value = std::move(queue_.front());
        queue_.pop_front();
        if (queue_.size() <= refill_at_) space_.notify_one();
        return value;
    }

    // Later sends fail; receivers take what is queued, then get nothing.
    void close() {
        std::lock_guard lock(mutex_);
        closed_ = true;
        ready_.notify_all();
        space_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::condition_variable space_;
    std::deque<T> queue_;
    std::size_t capacity_;
    std::size_t refill_at_;
    std::size_t ready_at_;
    bool closed_ = false;
};

}  // namespace base
