#pragma once
// The background pool: worker threads named "ui-background" taking jobs from three priority
// queues, higher priorities first. Jobs still queued when the pool ends are dropped.

#include <array>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/ui/dispatcher.hpp"

namespace platform::ui {

class ThreadPool {
public:
    explicit ThreadPool(unsigned threads);
    ThreadPool(const ThreadPool&) = delete;
    // Waits for the running jobs and joins the workers.
    ~ThreadPool();

    void submit(Priority priority, Fn<void()> job);

private:
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::array<std::deque<Fn<void()>>, 3> queues_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace platform::ui
