/*
 * Records new content and viewport sizes and pulls the scroll offset back within them.
 */
#include "platform/ui/scroll.hpp"

#include <algorithm>

namespace platform::ui {

Point ScrollHandle::max_offset() const {
    // Content smaller than the viewport gives 0, which keeps clamp's upper bound from going
    // negative.
    return {std::max(0.f, state_->content.width - state_->viewport.width),
            std::max(0.f, state_->content.height - state_->viewport.height)};
}

void ScrollHandle::update(Size content, Size viewport) {
    state_->content = content;
    state_->viewport = viewport;
    const Point max = max_offset();
    state_->offset.x = std::clamp(state_->offset.x, 0.f, max.x);
    state_->offset.y = std::clamp(state_->offset.y, 0.f, max.y);
}

}  // namespace platform::ui
