/*
 * Resumes and destroys coroutine frames. A Waker posts a resume to the dispatcher or resumes at
 * once; both go through drive, and both do nothing once the frame is destroyed or has moved on to
 * another generation.
 */
#include "platform/ui/task.hpp"

#include "platform/ui/executor.hpp"

namespace platform::ui {

namespace detail {

// Holds the state by value, so it outlives the resume even if the coroutine drops other
// references.
void drive(std::shared_ptr<FrameState> state) {
    if (state->destroyed || state->done || !state->handle) return;
    ++state->generation;
    state->running = true;
    state->handle.resume();
    state->running = false;
    if (state->destroyed) return;
    // Destruction waits until the frame has suspended, since a running coroutine must not be
    // destroyed.
    if (state->cancel_requested || (state->done && state->detached)) destroy_frame(*state);
}

void destroy_frame(FrameState& state) {
    if (state.destroyed) return;
    std::coroutine_handle<> handle = state.handle;
    if (auto owner = state.owner.lock(); owner && state.detached) owner->forget(&state);
    // Set before the destroy, so that a destructor in the frame that leads back here returns at
    // once.
    state.destroyed = true;
    if (handle) handle.destroy();
}

bool adopt_detached(const std::shared_ptr<FrameState>& state) {
    auto owner = state->owner.lock();
    if (!owner) return false;
    state->detached = true;
    owner->adopt(state);
    return true;
}

void PromiseBase::FinalAwaiter::await_suspend(std::coroutine_handle<>) noexcept {
    state->done = true;
    if (auto parent = state->continuation.lock()) Waker(std::move(parent)).wake();
}

}  // namespace detail

void Waker::wake() && {
    auto dispatcher = dispatcher_.lock();
    if (!dispatcher || !state_) return;
    dispatcher->post([state = std::move(state_), generation = generation_] {
        // Checked when the step runs, as the frame may have been resumed or destroyed since the
        // post.
        if (!state->destroyed && state->generation == generation) detail::drive(state);
    });
}

void Waker::resume() && {
    std::shared_ptr<detail::FrameState> state = std::move(state_);
    if (state && !state->destroyed && state->generation == generation_) detail::drive(state);
}

}  // namespace platform::ui
