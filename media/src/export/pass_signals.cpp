/*
 * Signals are a count and a closed flag under one mutex: posting adds to the count, waiting takes
 * from it, and both changes wake the waiter.
 */
#include "export/pass_signals.hpp"

namespace media {

void PassSignals::post() {
    {
        std::lock_guard lock(mutex_);
        if (closed_) return;
        ++pending_;
    }
    changed_.notify_all();
}

void PassSignals::close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    changed_.notify_all();
}

PassSignals::Wait PassSignals::wait(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, limit, [&] { return pending_ > 0 || closed_; }))
        return Wait::TimedOut;
    // Signals posted before the close are handed out first; Closed comes only when none is left.
    if (pending_ == 0) return Wait::Closed;
    --pending_;
    return Wait::Signal;
}

PassSender::~PassSender() {
    if (signals_) signals_->close();
}

}  // namespace media
