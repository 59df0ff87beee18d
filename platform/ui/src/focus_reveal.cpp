// Scroll containers following the keyboard focus.

#include <algorithm>

#include "platform/ui/window.hpp"

namespace platform::ui {

namespace {

// Room kept around a revealed element, so that its focus ring shows whole.
constexpr float kRevealMargin = 6;

// How far a view of [view_lo, view_hi) must move to show [lo, hi): an element taller than the
// view shows from its start.
float distance_to_show(float lo, float hi, float view_lo, float view_hi) {
    lo -= kRevealMargin;
    hi += kRevealMargin;
    if (lo < view_lo || hi - lo >= view_hi - view_lo) return lo - view_lo;
    if (hi > view_hi) return hi - view_hi;
    return 0;
}

}  // namespace

void Window::place_focusable(const FocusHandle& handle, Bounds bounds) {
    if (reveal_ != handle) return;
    reveal_.reset();
    bool moved = false;
    for (auto it = focus_boxes_.rbegin(); it != focus_boxes_.rend(); ++it) {
        if (it->kind == FocusBox::Kind::ListRow) {
            bounds = it->box;  // the containers outside show the row whole
            continue;
        }
        const Bounds view = it->box;
        if (it->kind == FocusBox::Kind::ListView) {
            // It brings the row into its own view first; the containers outside then show
            // the part of the row inside it.
            const Bounds within = bounds.intersect(view);
            if (within.size.width <= 0 || within.size.height <= 0) {
                reveal_ = handle;  // until a frame shows it there
                break;
            }
            bounds = within;
            continue;
        }
        const Point offset = it->handle->offset();
        const Point most = it->handle->max_offset();
        Point shift;
        if (it->x) {
            const float to = offset.x + distance_to_show(bounds.left(), bounds.right(), view.left(), view.right());
            shift.x = std::clamp(to, 0.f, most.x) - offset.x;
        }
        if (it->y) {
            const float to = offset.y + distance_to_show(bounds.top(), bounds.bottom(), view.top(), view.bottom());
            shift.y = std::clamp(to, 0.f, most.y) - offset.y;
        }
        if (shift.x == 0 && shift.y == 0) continue;
        it->handle->set_offset(offset + shift);
        bounds.origin = bounds.origin - shift;
        moved = true;
    }
    if (moved) refresh();
}

}  // namespace platform::ui
