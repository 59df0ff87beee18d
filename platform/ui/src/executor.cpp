#include "platform/ui/executor.hpp"

#include <vector>

namespace platform::ui {

void Timer::schedule(Waker waker) {
    auto dispatcher = dispatcher_.lock();
    if (!dispatcher) return;
    dispatcher->post_after(delay_, [waker = std::move(waker)]() mutable {
        std::move(waker).resume();
    });
}

ForegroundExecutor::~ForegroundExecutor() {
    std::vector<std::shared_ptr<detail::FrameState>> frames(detached_.begin(), detached_.end());
    detached_.clear();
    for (auto& frame : frames) {
        frame->owner.reset();
        detail::destroy_frame(*frame);
    }
}

void ForegroundExecutor::start(const std::shared_ptr<detail::FrameState>& state) {
    if (!state || state->started) return;
    state->started = true;
    state->dispatcher = dispatcher_;
    state->owner = weak_from_this();
    Waker(state).wake();
}

void ForegroundExecutor::adopt(std::shared_ptr<detail::FrameState> state) {
    detached_.insert(std::move(state));
}

void ForegroundExecutor::forget(detail::FrameState* state) {
    std::erase_if(detached_, [&](const auto& frame) { return frame.get() == state; });
}

}  // namespace platform::ui
