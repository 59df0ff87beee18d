/*
 * Runs posted jobs on one thread, passing them through jobs_ under mutex_. post fills the queue
 * and wakes run, which unlocks while a job executes, so posting does not wait for a job to end.
 * drop_and_wait and the destructor both empty the queue, but only the destructor ends the thread.
 */
#include "cache/read_ahead_thread.hpp"

#include <exception>
#include <system_error>

namespace media {

ReadAheadThread::~ReadAheadThread() {
    std::deque<std::pair<const void*, Job>> dropped;
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        dropped.swap(jobs_);
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void ReadAheadThread::post(const void* key, Job job) {
    std::unique_lock lock(mutex_);
    if (stopping_ || unstartable_) return;
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            unstartable_ = true;
            return;
        }
    }
    // A job already running has left jobs_, so a post under its key is queued anew.
    for (auto& [waiting_key, waiting] : jobs_) {
        if (waiting_key != key) continue;
        if (same_key_ == SameKey::Replaces) std::swap(waiting, job);
        lock.unlock();  // the replaced or dropped job is let go outside the lock
        return;
    }
    jobs_.emplace_back(key, std::move(job));
    lock.unlock();
    wake_.notify_one();
}

void ReadAheadThread::drop_and_wait() {
    std::deque<std::pair<const void*, Job>> dropped;
    std::unique_lock lock(mutex_);
    dropped.swap(jobs_);
    job_ended_.wait(lock, [&] { return !running_; });
    lock.unlock();  // the dropped jobs are let go outside the lock
}

void ReadAheadThread::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        Job job = std::move(jobs_.front().second);
        jobs_.pop_front();
        running_ = true;
        lock.unlock();
        try {
            job();
        } catch (const std::exception&) {
            // a job that fails only loses its head start
        }
        // The job and its captures are destroyed outside the lock yet before running_ is cleared,
        // so drop_and_wait returns only once they are gone.
        job = nullptr;
        lock.lock();
        running_ = false;
        job_ended_.notify_all();
    }
}

}  // namespace media
