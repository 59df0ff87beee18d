#pragma once
// Shared handles to GPU objects. A default-made handle is invalid, like the error objects of
// WebGPU: a failed creation returns one, reports the error and any later use reports again.

#include <memory>

namespace platform::gpu {

template <typename State>
class Handle {
public:
    Handle() = default;
    explicit Handle(std::shared_ptr<State> state) : state_(std::move(state)) {}

    bool valid() const { return state_ != nullptr; }
    // How many handles and recorded commands share the object.
    long use_count() const { return state_.use_count(); }
    const std::shared_ptr<State>& state() const { return state_; }

    friend bool operator==(const Handle&, const Handle&) = default;

protected:
    std::shared_ptr<State> state_;
};

}  // namespace platform::gpu
