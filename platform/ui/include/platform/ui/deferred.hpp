#pragma once
// deferred(child).priority(n): the child is laid out in its place but painted after the rest
// of the window, lower priorities first, outside every clip of its ancestors, so it sits on
// top. It keeps the ids and the text style of its place.

#include "platform/ui/element.hpp"

namespace platform::ui {

class Deferred {
public:
    explicit Deferred(AnyElement child) : child_(std::move(child)) {}
    Deferred&& priority(int n) && {
        priority_ = n;
        return std::move(*this);
    }
    AnyElement into_element() &&;

private:
    friend class DeferredElement;
    AnyElement child_;
    int priority_ = 0;
};

inline Deferred deferred(AnyElement child) { return Deferred(std::move(child)); }

}  // namespace platform::ui
