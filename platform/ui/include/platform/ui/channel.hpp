#pragma once
// Channels into the main thread. Senders may be used from any thread and never block; the
// receiver is awaited by a task on the main thread and yields nothing once every sender is
// gone and the queue is empty.
//   unbounded<T>(): copyable Sender<T>, Receiver<T>;
//   bounded<T>(n): copyable BoundedSender<T> with try_send, Receiver<T>;
//   oneshot<T>(): a move-only OneshotSender<T> that sends once, OneshotReceiver<T>.

#include <cstddef>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/ui/task.hpp"

namespace platform::ui {

namespace detail {

template <class T>
class ChannelState {
public:
    explicit ChannelState(std::size_t capacity) : capacity_(capacity) {}

    void add_sender() {
        std::lock_guard lock(mutex_);
        ++senders_;
    }
    void drop_sender() {
        Waker waiter;
        {
            std::lock_guard lock(mutex_);
            if (--senders_ == 0) waiter = std::move(waiter_);
        }
        if (waiter) std::move(waiter).wake();
    }
    void drop_receiver() {
        std::deque<T> dropped;
        std::lock_guard lock(mutex_);
        receiver_alive_ = false;
        dropped.swap(queue_);
        waiter_ = Waker();
    }

    // False when the receiver is gone or the queue is full.
    bool push(T value) {
        Waker waiter;
        {
            std::lock_guard lock(mutex_);
            if (!receiver_alive_ || queue_.size() >= capacity_) return false;
            queue_.push_back(std::move(value));
            waiter = std::move(waiter_);
        }
        if (waiter) std::move(waiter).wake();
        return true;
    }

    // A value, or nothing while senders remain (ready() false) or for good (ready() true).
    std::optional<T> pop() {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) return std::nullopt;
        T value = std::move(queue_.front());
        queue_.pop_front();
        return value;
    }
    bool ready() {
        std::lock_guard lock(mutex_);
        return !queue_.empty() || senders_ == 0;
    }
    // Registers the waiter unless a value or the end is already there.
    bool wait(Waker waker) {
        std::lock_guard lock(mutex_);
        if (!queue_.empty() || senders_ == 0) return false;
        waiter_ = std::move(waker);
        return true;
    }

private:
    std::mutex mutex_;
    std::deque<T> queue_;
    std::size_t capacity_;
    std::size_t senders_ = 1;
    bool receiver_alive_ = true;
    Waker waiter_;
};

template <class T>
struct RecvAwaiter {
    std::shared_ptr<ChannelState<T>> state;
    bool await_ready() { return state->ready(); }
    template <class P>
    bool await_suspend(std::coroutine_handle<P> handle) {
        return state->wait(Waker(handle.promise().state));
    }
    std::optional<T> await_resume() { return state->pop(); }
};

template <class T>
class SenderBase {
public:
    SenderBase(const SenderBase& other) : state_(other.state_) {
        if (state_) state_->add_sender();
    }
    SenderBase(SenderBase&&) noexcept = default;
    SenderBase& operator=(SenderBase other) noexcept {
        std::swap(state_, other.state_);
        return *this;
    }
    ~SenderBase() {
        if (state_) state_->drop_sender();
    }

    explicit SenderBase(std::shared_ptr<ChannelState<T>> state) : state_(std::move(state)) {}

protected:
    bool push(T value) const { return state_ && state_->push(std::move(value)); }
    std::shared_ptr<ChannelState<T>> state_;
};

template <class T>
class ReceiverBase {
public:
    ReceiverBase(ReceiverBase&&) noexcept = default;
    ReceiverBase& operator=(ReceiverBase&& other) noexcept {
        if (this != &other) {
            if (state_) state_->drop_receiver();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    ~ReceiverBase() {
        if (state_) state_->drop_receiver();
    }

    // A value already queued, without waiting.
    std::optional<T> try_recv() { return state_->pop(); }

    explicit ReceiverBase(std::shared_ptr<ChannelState<T>> state) : state_(std::move(state)) {}

protected:
    std::shared_ptr<ChannelState<T>> state_;
};

}  // namespace detail

template <class T>
class Sender : public detail::SenderBase<T> {
public:
    using detail::SenderBase<T>::SenderBase;
    // False when the receiver is gone.
    bool send(T value) const { return this->push(std::move(value)); }
};

template <class T>
class BoundedSender : public detail::SenderBase<T> {
public:
    using detail::SenderBase<T>::SenderBase;
    // False when the channel is full or the receiver is gone.
    bool try_send(T value) const { return this->push(std::move(value)); }
};

template <class T>
class Receiver : public detail::ReceiverBase<T> {
public:
    using detail::ReceiverBase<T>::ReceiverBase;
    // co_await rx.recv(): the next value, or nothing when every sender is gone.
    detail::RecvAwaiter<T> recv() { return {this->state_}; }
};

template <class T>
class OneshotSender : private detail::SenderBase<T> {
public:
    using detail::SenderBase<T>::SenderBase;
    OneshotSender(OneshotSender&&) noexcept = default;
    OneshotSender& operator=(OneshotSender&&) noexcept = default;
    // False when the receiver is gone.
    bool send(T value) && {
        bool sent = this->push(std::move(value));
        detail::SenderBase<T> end = std::move(*this);
        return sent;
    }
};

template <class T>
class OneshotReceiver : public detail::ReceiverBase<T> {
public:
    using detail::ReceiverBase<T>::ReceiverBase;
    // co_await rx: the value, or nothing when the sender went without sending.
    detail::RecvAwaiter<T> operator co_await() { return {this->state_}; }
};

namespace detail {
template <class S, class R, class T>
std::pair<S, R> make_channel(std::size_t capacity) {
    auto state = std::make_shared<ChannelState<T>>(capacity);
    return {S(state), R(state)};
}
}  // namespace detail

template <class T>
std::pair<Sender<T>, Receiver<T>> unbounded() {
    return detail::make_channel<Sender<T>, Receiver<T>, T>(std::numeric_limits<std::size_t>::max());
}

template <class T>
std::pair<BoundedSender<T>, Receiver<T>> bounded(std::size_t capacity) {
    return detail::make_channel<BoundedSender<T>, Receiver<T>, T>(capacity);
}

template <class T>
std::pair<OneshotSender<T>, OneshotReceiver<T>> oneshot() {
    return detail::make_channel<OneshotSender<T>, OneshotReceiver<T>, T>(1);
}

}  // namespace platform::ui
