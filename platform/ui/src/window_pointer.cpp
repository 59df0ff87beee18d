// Windows: hit testing, pointer events, in-app drags and external file drags.

#include <cmath>

#include "platform/ui/window.hpp"

namespace platform::ui {

// Turns pointer input into hover state, mouse listener calls and drags. Hitboxes are recorded in
// next_ while a frame is built, and events are tested against those of rendered_. dispatch_input
// is the entry for input and drops it once the window is closed. Listeners are chosen by type id,
// so a mouse event, a dropped value and dropped files share run_mouse_listeners. A drag is armed
// first, gets its preview once the pointer has moved far enough, and ends on release.
HitboxId Window::insert_hitbox(Bounds bounds, bool occlude, std::optional<Cursor> cursor) {
    if (auto mask = content_mask()) bounds = bounds.intersect(*mask);
    // An id is used up even when the box is then left out, so the caller gets one that matches no
    // stored box.
    const HitboxId id = next_hitbox_++;
    std::optional<HitboxId> group;
    for (const std::optional<HitboxId>& hidden : hidden_) {
        if (!hidden) return id;  // inside an element that nothing shows
        group = hidden;
    }
    std::optional<int> layer;
    if (!layers_.empty()) layer = layers_.back().priority;
    next_.hitboxes.push_back({id, bounds, occlude, cursor, layer, group});
    return id;
}

// Searches from the end, so the group added last wins among equal names.
std::optional<HitboxId> Window::group_hitbox(std::string_view name) const {
    for (auto it = groups_.rbegin(); it != groups_.rend(); ++it) {
        if (it->first == name) return it->second;
    }
    return std::nullopt;
}

std::optional<MouseDownEvent> Window::pending_click(const GlobalElementId& id) const {
    auto found = pending_clicks_.find(id);
    if (found == pending_clicks_.end()) return std::nullopt;
    return found->second;
}

void Window::set_active(GlobalElementId id) {
    active_ = std::move(id);
    refresh();
}

void Window::dispatch_input(const InputEvent& event) {
    if (closed_) return;
    std::visit(
        [&](const auto& e) {
            using E = std::remove_cvref_t<decltype(e)>;
            if constexpr (std::is_same_v<E, KeyDownEvent> || std::is_same_v<E, KeyUpEvent>) {
                dispatch_key(e);
            } else if constexpr (std::is_same_v<E, FileDragEvent>) {
                dispatch_file_drag(e);
            } else if constexpr (std::is_same_v<E, InputMethodEvent>) {
                dispatch_input_method(e);
            } else {
                dispatch_mouse(e);
            }
        },
        event);
}

// Needs pointer_ to be set. The cursor is updated each time, but a redraw is asked for only when
// the hovered set changed.
void Window::update_hover() {
    HitTest now = hit_test(rendered_->hitboxes, *pointer_);
    const bool changed = now.hovered != hit_.hovered;
    hit_ = std::move(now);
    platform_->set_cursor(hit_.cursor);
    if (changed) refresh();
}

// Hover is updated before the listeners run, so they see what lies under this event's position.
template <class E>
void Window::dispatch_mouse(const E& input) {
    E event = input;
    pointer_ = event.position;
    if constexpr (std::is_same_v<E, MouseDownEvent>) {
        const Instant now = core_.app().now();
        const bool repeat = last_down_ && last_down_->button == event.button &&
                            now - last_down_time_ <= platform_->double_click_interval() &&
                            std::hypot(event.position.x - last_down_->position.x,
                                       event.position.y - last_down_->position.y) <= platform_->double_click_distance();
        // Each press is measured against the one before it, so three quick presses in place count
        // 1, 2, 3, and a late or distant one starts again at 1.
        event.click_count = repeat ? last_down_->click_count + 1 : 1;
        last_down_ = event;
        last_down_time_ = now;
    } else if constexpr (std::is_same_v<E, MouseUpEvent>) {
        event.click_count = last_down_ ? last_down_->click_count : 1;
    }
    if constexpr (!std::is_same_v<E, MouseMoveEvent>) last_input_keyboard_ = false;
    update_hover();
    if constexpr (std::is_same_v<E, MouseMoveEvent>) {
        constexpr float kDragThreshold = 3;
        // Strictly more than 3: from (10, 10), a move to (13, 10) does not start the drag, while
        // (13, 11), about 3.16 away, does. The preview is built once, as `view` is then set.
        if (drag_ && !drag_->view && event.pressed_button == MouseButton::left() &&
            std::hypot(event.position.x - drag_->start.x, event.position.y - drag_->start.y) > kDragThreshold) {
            drag_->view = core_.app().update([&](App& app) { return (*drag_->preview)(*this, app); });
            drag_type_ = drag_->type;
        }
        if (is_dragging()) refresh();
    }
    std::optional<Drag> dropped;
    if constexpr (std::is_same_v<E, MouseUpEvent>) {
        // The release of a drag drops its value instead of reaching the mouse-up listeners.
        if (is_dragging()) {
            // Moved out before cancel_drag clears drag_, so the value stays alive for the
            // listeners below.
            dropped = std::move(*drag_);
            cancel_drag();
        }
        // Forgets a drag that was armed but never started; that release is an ordinary mouse-up.
        drag_.reset();
    }
    core_.app().update([&](App&) {
        if (dropped) {
            run_mouse_listeners(dropped->type, dropped->value.get());
        } else {
            run_mouse_listeners(type_id<E>(), &event);
        }
    });
    if constexpr (std::is_same_v<E, MouseUpEvent>) {
        // Cleared only after the listeners, which can still look up the press with pending_click.
        pending_clicks_.clear();
        if (active_) {
            active_.reset();
            refresh();
        }
    }
}

void Window::arm_drag(Point at, TypeId type, std::shared_ptr<const void> value,
                      std::shared_ptr<const Fn<AnyView(Window&, App&)>> preview) {
    drag_ = Drag{at, type, std::move(value), std::move(preview), std::nullopt};
}

// is_dragging is asked before the state it may depend on is cleared.
void Window::cancel_drag() {
    if (is_dragging()) refresh();
    drag_.reset();
    drag_type_.reset();
}

void Window::dispatch_file_drag(const FileDragEvent& event) {
    using Stage = FileDragEvent::Stage;
    const std::optional<TypeId> before = drag_type_;
    // Leaving keeps the last pointer position.
    if (event.stage != Stage::Left) pointer_ = event.position;
    drag_type_ = event.stage == Stage::Entered || event.stage == Stage::Moved ? std::optional(type_id<ExternalPaths>())
                                                                              : std::nullopt;
    if (pointer_) update_hover();
    if (drag_type_ != before) refresh();
    if (event.stage != Stage::Dropped) return;
    core_.app().update([&](App&) { run_mouse_listeners(type_id<ExternalPaths>(), &event.paths); });
}

// Capture runs in the order the listeners were added and bubble in reverse. `event` is untyped, so
// it must point to what `type` names. The local frame pointer keeps the listeners alive during the
// calls.
void Window::run_mouse_listeners(TypeId type, const void* event) {
    App& app = core_.app();
    propagate_ = true;
    default_prevented_ = false;
    std::shared_ptr<Frame> frame = rendered_;
    for (Listener& l : frame->mouse_listeners) {
        if (!propagate_) break;
        if (l.event == type) l.cb(event, Phase::Capture, *this, app);
    }
    auto& listeners = frame->mouse_listeners;
    for (auto it = listeners.rbegin(); it != listeners.rend() && propagate_; ++it) {
        if (it->event == type) it->cb(event, Phase::Bubble, *this, app);
    }
}

}  // namespace platform::ui
