#pragma once
// The executors: the foreground executor runs tasks on the main thread; the background
// executor runs plain functions on the background pool and hands their results to a task on
// the main thread. Timer is the awaitable pause of a task.

#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_set>
#include <variant>

#include "platform/ui/dispatcher.hpp"
#include "platform/ui/task.hpp"

namespace platform::ui {

// co_await Timer: resumes the task on the main thread once the delay has passed.
class Timer {
public:
    Timer(std::weak_ptr<Dispatcher> dispatcher, Duration delay)
        : dispatcher_(std::move(dispatcher)), delay_(delay) {}

    bool await_ready() const noexcept { return delay_ <= Duration::zero(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> handle) {
        schedule(Waker(handle.promise().state));
    }
    void await_resume() const noexcept {}

private:
    void schedule(Waker waker);

    std::weak_ptr<Dispatcher> dispatcher_;
    Duration delay_;
};

class ForegroundExecutor : public std::enable_shared_from_this<ForegroundExecutor> {
public:
    explicit ForegroundExecutor(std::shared_ptr<Dispatcher> dispatcher)
        : dispatcher_(std::move(dispatcher)) {}
    ForegroundExecutor(const ForegroundExecutor&) = delete;
    ForegroundExecutor& operator=(const ForegroundExecutor&) = delete;
    // Destroys the detached tasks that are still waiting.
    ~ForegroundExecutor();

    // Starts the task at the next turn of the main loop.
    template <class T>
    Task<T> spawn(Task<T> task) {
        start(task.frame_state());
        return task;
    }

    Timer timer(Duration delay) const { return Timer(dispatcher_, delay); }

    // Keeps a detached frame until it finishes (see Task::detach).
    void adopt(std::shared_ptr<detail::FrameState> state);
    void forget(detail::FrameState* state);

private:
    void start(const std::shared_ptr<detail::FrameState>& state);

    std::shared_ptr<Dispatcher> dispatcher_;
    std::unordered_set<std::shared_ptr<detail::FrameState>> detached_;
};

namespace detail {

template <class R>
using Stored = std::conditional_t<std::is_void_v<R>, std::monostate, R>;

// The result of one background job; touched on the main thread once the job is done.
template <class R>
struct BackgroundSlot {
    std::optional<Stored<R>> value;
    bool done = false;
    Waker waiter;
};

template <class R>
struct SlotAwaiter {
    std::shared_ptr<BackgroundSlot<R>> slot;
    bool await_ready() const noexcept { return slot->done; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> handle) {
        slot->waiter = Waker(handle.promise().state);
    }
    R await_resume() {
        if constexpr (!std::is_void_v<R>) return std::move(*slot->value);
    }
};

template <class R>
Task<R> await_slot(std::shared_ptr<BackgroundSlot<R>> slot) {
    // Kept in a named awaiter: g++ 12 mishandles the temporary in "co_return co_await".
    SlotAwaiter<R> awaiter{slot};
    if constexpr (std::is_void_v<R>) {
        co_await awaiter;
    } else {
        R value = co_await awaiter;
        co_return value;
    }
}

}  // namespace detail

// A cheap handle; coroutines may keep a copy.
class BackgroundExecutor {
public:
    explicit BackgroundExecutor(std::shared_ptr<Dispatcher> dispatcher)
        : dispatcher_(std::move(dispatcher)) {}

    // Runs fn() on the background pool at once. The returned task yields its result on the
    // main thread; when nobody awaits it any more, the result is dropped.
    template <class F>
    auto spawn(F fn, Priority priority = Priority::Medium) -> Task<std::invoke_result_t<F&>> {
        using R = std::invoke_result_t<F&>;
        auto slot = std::make_shared<detail::BackgroundSlot<R>>();
        Dispatcher* dispatcher = dispatcher_.get();  // outlives its own pool's jobs
        dispatcher_->post_background(priority, [slot, dispatcher, fn = std::move(fn)]() mutable {
            if constexpr (std::is_void_v<R>) {
                fn();
                slot->value.emplace();
            } else {
                slot->value.emplace(fn());
            }
            dispatcher->post([slot] {
                slot->done = true;
                if (slot->waiter) std::move(slot->waiter).resume();
            });
        });
        return detail::await_slot<R>(std::move(slot));
    }

    Timer timer(Duration delay) const { return Timer(dispatcher_, delay); }

private:
    std::shared_ptr<Dispatcher> dispatcher_;
};

}  // namespace platform::ui
