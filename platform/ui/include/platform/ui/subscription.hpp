#pragma once
// Subscription: ends a registration (an observer, a subscriber, a duty) when destroyed.

#include "platform/ui/fn.hpp"

namespace platform::ui {

class Subscription {
public:
    Subscription() = default;
    explicit Subscription(Fn<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(Subscription&&) noexcept = default;
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            end();
            cancel_ = std::move(other.cancel_);
        }
        return *this;
    }
    ~Subscription() { end(); }

    // Keeps the registration for as long as its target lives.
    void detach() && { cancel_.reset(); }

private:
    void end() {
        if (cancel_) {
            Fn<void()> cancel = std::move(cancel_);
            cancel();
        }
    }

    Fn<void()> cancel_;
};

}  // namespace platform::ui
