#pragma once
// Dispatcher: the main thread's queue of steps and timers and the background job queue that
// every executor, timer and channel wakes through. QtPlatform and TestPlatform each have one.

#include <chrono>

#include "platform/ui/fn.hpp"

namespace platform::ui {

using Duration = std::chrono::nanoseconds;
using Instant = std::chrono::steady_clock::time_point;

// Background queues; higher priorities are taken first.
enum class Priority { High, Medium, Low };

class Dispatcher {
public:
    virtual ~Dispatcher() = default;

    // Runs step on the main thread, after the steps posted before it. Any thread; never blocks.
    virtual void post(Fn<void()> step) = 0;
    // Runs step on the main thread once the monotonic clock has reached now() + delay.
    // Main thread only.
    virtual void post_after(Duration delay, Fn<void()> step) = 0;
    // Runs job off the main thread. Any thread.
    virtual void post_background(Priority priority, Fn<void()> job) = 0;

    // The monotonic clock.
    virtual Instant now() const = 0;
    virtual bool is_main_thread() const = 0;
};

}  // namespace platform::ui
