#pragma once
// Task<T>: a coroutine whose steps all run on the main thread. A task does nothing until an
// executor spawns it or another task awaits it. Destroying the Task destroys a suspended
// coroutine, which cancels it: whatever it waits for is dropped when it arrives. detach()
// lets the task run to its end on its own.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "platform/ui/detail/any_box.hpp"
#include "platform/ui/dispatcher.hpp"

namespace platform::ui {

class ForegroundExecutor;

namespace detail {

struct FrameState {
    std::coroutine_handle<> handle;
    std::weak_ptr<Dispatcher> dispatcher;
    std::weak_ptr<FrameState> continuation;  // the frame that awaits this one
    std::weak_ptr<ForegroundExecutor> owner; // keeps the frame while it is detached
    std::unique_ptr<AnyBox> keep_alive;      // the callable whose coroutine this is
    std::uint64_t generation = 0;            // counts resumptions
    bool started = false;
    bool running = false;
    bool done = false;
    bool destroyed = false;
    bool detached = false;
    bool cancel_requested = false;
};

// Resumes the frame now, on the main thread, and destroys it afterwards when it was cancelled
// while running or has finished detached.
void drive(std::shared_ptr<FrameState> state);
// Destroys the frame (a suspended coroutine).
void destroy_frame(FrameState& state);
// Hands a detached frame to its executor; false when the executor is gone.
bool adopt_detached(const std::shared_ptr<FrameState>& state);

}  // namespace detail

// Resumes one suspension of a task. Awaitables keep a Waker while the task waits; a Waker of
// a destroyed task, or of an earlier suspension, does nothing.
class Waker {
public:
    Waker() = default;
    explicit Waker(std::shared_ptr<detail::FrameState> state)
        : state_(std::move(state)),
          generation_(state_->generation),
          dispatcher_(state_->dispatcher) {}

    explicit operator bool() const { return state_ != nullptr; }
    // Resumes the task at a later turn of the main loop. Any thread; never blocks.
    void wake() &&;
    // Resumes the task now. Main thread.
    void resume() &&;

private:
    std::shared_ptr<detail::FrameState> state_;
    std::uint64_t generation_ = 0;
    std::weak_ptr<Dispatcher> dispatcher_;
};

template <class T = void>
class Task;

namespace detail {

struct PromiseBase {
    std::shared_ptr<FrameState> state = std::make_shared<FrameState>();

    PromiseBase() = default;
    PromiseBase(const PromiseBase&) = delete;
    ~PromiseBase() {
        state->destroyed = true;
        state->handle = {};
        std::unique_ptr<AnyBox> callable = std::move(state->keep_alive);
    }

    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        FrameState* state;
        bool await_ready() noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) noexcept;
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {state.get()}; }
    void unhandled_exception() noexcept { std::terminate(); }
};

template <class T>
struct Promise : PromiseBase {
    std::optional<T> value;
    Task<T> get_return_object();
    void return_value(T v) { value.emplace(std::move(v)); }
    T take() { return std::move(*value); }
};

template <>
struct Promise<void> : PromiseBase {
    Task<void> get_return_object();
    void return_void() {}
    void take() {}
};

}  // namespace detail

template <class T>
class Task {
public:
    using promise_type = detail::Promise<T>;

    Task() = default;
    Task(Task&& other) noexcept
        : handle_(std::exchange(other.handle_, {})), state_(std::move(other.state_)) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            cancel();
            handle_ = std::exchange(other.handle_, {});
            state_ = std::move(other.state_);
        }
        return *this;
    }
    ~Task() { cancel(); }

    explicit operator bool() const { return state_ != nullptr; }
    bool is_finished() const { return state_ && state_->done; }

    // Lets the task run to its end without this handle. A task that was never spawned or
    // awaited, or whose executor is gone, is destroyed: nothing would ever run it.
    void detach() && {
        if (!state_) return;
        std::shared_ptr<detail::FrameState> state = std::move(state_);
        handle_ = {};
        if (state->destroyed) return;
        if (state->done || !state->started || !detail::adopt_detached(state)) {
            detail::destroy_frame(*state);
        }
    }

    struct Awaiter {
        std::coroutine_handle<promise_type> handle;
        std::shared_ptr<detail::FrameState> state;
        bool await_ready() const noexcept { return state->done; }
        // Starts a task that nobody spawned; resumes the parent when the task ends.
        template <class P>
        bool await_suspend(std::coroutine_handle<P> parent) {
            const auto& parent_state = parent.promise().state;
            if (!state->started) {
                state->started = true;
                state->dispatcher = parent_state->dispatcher;
                state->owner = parent_state->owner;
                detail::drive(state);
                if (state->done) return false;
            }
            state->continuation = parent_state;
            return true;
        }
        T await_resume() { return handle.promise().take(); }
    };
    Awaiter operator co_await() && noexcept { return Awaiter{handle_, state_}; }

    const std::shared_ptr<detail::FrameState>& frame_state() const { return state_; }

private:
    friend struct detail::Promise<T>;
    explicit Task(std::coroutine_handle<promise_type> handle)
        : handle_(handle), state_(handle.promise().state) {
        state_->handle = handle;
    }

    void cancel() {
        if (!state_) return;
        std::shared_ptr<detail::FrameState> state = std::move(state_);
        handle_ = {};
        if (state->destroyed) return;
        if (state->running) {
            state->cancel_requested = true;
        } else {
            detail::destroy_frame(*state);
        }
    }

    std::coroutine_handle<promise_type> handle_;
    std::shared_ptr<detail::FrameState> state_;
};

namespace detail {

template <class T>
Task<T> Promise<T>::get_return_object() {
    return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}

inline Task<void> Promise<void>::get_return_object() {
    return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}

}  // namespace detail

}  // namespace platform::ui
