#pragma once
// with_animation(id, Animation, element, f): draws f(element, eased progress) each frame and
// asks for frames until the animation ends. The start time is kept under the id, so a new id
// starts the animation again; a repeating animation never ends.

#include <chrono>
#include <utility>

#include "platform/ui/element.hpp"
#include "platform/ui/element_id.hpp"
#include "platform/ui/fn.hpp"

namespace platform::ui {

struct Animation {
    std::chrono::nanoseconds duration{};
    bool oneshot = true;
    Fn<float(float)> easing = [](float t) { return t; };
};

// An easing that speeds up and slows down (a smoothstep).
float ease_in_out(float t);

namespace detail {
AnyElement animated(ElementId id, Animation animation, Fn<AnyElement(float)> build);
}  // namespace detail

template <class E, class F>
AnyElement with_animation(ElementId id, Animation animation, E element, F f) {
    return detail::animated(std::move(id), std::move(animation),
                            [e = std::move(element), f = std::move(f)](float progress) mutable {
                                return AnyElement(f(std::move(e), progress));
                            });
}

}  // namespace platform::ui
