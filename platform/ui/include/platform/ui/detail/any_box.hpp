#pragma once
// AnyBox: an owned value of any type, destroyed through its box.

#include <utility>

namespace platform::ui::detail {

struct AnyBox {
    virtual ~AnyBox() = default;
};

template <class T>
struct Box final : AnyBox {
    template <class... A>
    explicit Box(A&&... args) : value(std::forward<A>(args)...) {}
    T value;
};

template <class T>
T& unbox(AnyBox& box) {
    return static_cast<Box<T>&>(box).value;
}

}  // namespace platform::ui::detail
