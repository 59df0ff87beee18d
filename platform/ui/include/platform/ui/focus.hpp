#pragma once
// FocusHandle: the identity of a focusable element. Handles are compared by id; a keyed
// handle (Window::keyed_focus_handle) is the same on every frame that renders its id. An
// element takes a handle with track_focus; a handle marked as a tab stop is in the window's
// tab order.

#include <cstdint>

namespace platform::ui {

class Window;

class FocusHandle {
public:
    FocusHandle() = default;
    explicit FocusHandle(std::uint64_t id) : id_(id) {}

    std::uint64_t id() const { return id_; }
    bool is_tab_stop() const { return tab_stop_; }
    FocusHandle tab_stop(bool on) const {
        FocusHandle h = *this;
        h.tab_stop_ = on;
        return h;
    }
    friend bool operator==(const FocusHandle& a, const FocusHandle& b) { return a.id_ == b.id_; }

    // Window::focus, is_focused and contains_focused for this handle.
    void focus(Window& window) const;
    bool is_focused(const Window& window) const;
    bool contains_focused(const Window& window) const;

private:
    std::uint64_t id_ = 0;
    bool tab_stop_ = false;
};

}  // namespace platform::ui
