#pragma once
// ScrollHandle: the scroll position of a scroll container (a div with overflow_y_scroll or
// overflow_x_scroll), shared between the element that tracks it and its owner. The offset
// is how far the content has moved up and left; each frame clamps it to what the content
// leaves to scroll. The wheel scrolls the innermost hovered container that has room left.

#include <memory>

#include "platform/ui/geometry.hpp"

namespace platform::ui {

class ScrollHandle {
public:
    ScrollHandle() : state_(std::make_shared<State>()) {}

    Point offset() const { return state_->offset; }
    // Takes effect at the next frame, clamped then.
    void set_offset(Point offset) { state_->offset = offset; }
    void scroll_to_top() { state_->offset.y = 0; }
    // The size of the content and of the visible box, as of the last frame.
    Size content_size() const { return state_->content; }
    Size viewport_size() const { return state_->viewport; }
    // How far the offset can go on each axis.
    Point max_offset() const;

    // For the container: records the sizes of this frame and clamps the offset.
    void update(Size content, Size viewport);

    friend bool operator==(const ScrollHandle& a, const ScrollHandle& b) { return a.state_ == b.state_; }

private:
    struct State {
        Point offset;
        Size content;
        Size viewport;
    };
    std::shared_ptr<State> state_;
};

}  // namespace platform::ui
