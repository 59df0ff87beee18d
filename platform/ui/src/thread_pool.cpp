/*
 * Each worker loops in work(): it sleeps on wake_ until a job is queued or stopping_ is set, takes
 * one job under mutex_ and runs it unlocked.
 */
#include "thread_pool.hpp"

#include <pthread.h>

namespace platform::ui {

ThreadPool::ThreadPool(unsigned threads) {
    // workers_ is declared last in the class, so the mutex, queues and flag exist before a thread
    // uses them.
    for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& worker : workers_) worker.join();
}

void ThreadPool::submit(Priority priority, Fn<void()> job) {
    {
        std::lock_guard lock(mutex_);
        queues_[static_cast<std::size_t>(priority)].push_back(std::move(job));
    }
    wake_.notify_one();
}

void ThreadPool::work() {
    pthread_setname_np(pthread_self(), "ui-background");
    for (;;) {
        Fn<void()> job;
        {
            std::unique_lock lock(mutex_);
            auto ready = [&] {
                for (auto& queue : queues_)
                    if (!queue.empty()) return true;
                return false;
            };
            wake_.wait(lock, [&] { return stopping_ || ready(); });
            // Checked before the queues, so stopping wins over jobs that still wait.
            if (stopping_) return;
            for (auto& queue : queues_) {
                if (!queue.empty()) {
                    job = std::move(queue.front());
                    queue.pop_front();
                    break;
                }
            }
        }
        // Runs with the mutex released, so a job may itself call submit().
        job();
    }
}

}  // namespace platform::ui
