#pragma once
// Pending<T>: an answer that comes later through a one-shot channel, awaited on the main
// thread. co_await gives the answer, or the fallback when the answering side went without
// one (a panel or prompt whose window or application is gone).

#include <utility>

#include "platform/ui/channel.hpp"

namespace platform::ui {

template <class T>
class Pending {
  public:
    Pending(OneshotReceiver<T> receiver, T fallback)
        : receiver_(std::move(receiver)), fallback_(std::move(fallback)) {}

    struct Awaiter {
        OneshotReceiver<T> receiver;
        T fallback;
        bool await_ready() { return receiver.operator co_await().await_ready(); }
        template <class P>
        bool await_suspend(std::coroutine_handle<P> handle) {
            return receiver.operator co_await().await_suspend(handle);
        }
        T await_resume() {
            auto value = receiver.operator co_await().await_resume();
            return value ? std::move(*value) : std::move(fallback);
        }
    };
    // co_await std::move(pending), or on the returned value itself.
    Awaiter operator co_await() && { return Awaiter{std::move(receiver_), std::move(fallback_)}; }

    // The answer if it has come already, the fallback once the answering side has gone
    // without one, nothing while it may still answer.
    std::optional<T> try_take() {
        auto awaiter = receiver_.operator co_await();
        if (!awaiter.await_ready()) return std::nullopt;
        auto value = awaiter.await_resume();
        return value ? std::move(value) : std::optional<T>(fallback_);
    }

  private:
    OneshotReceiver<T> receiver_;
    T fallback_;
};

}  // namespace platform::ui
