#pragma once
// Focus handles that belong to a kit record rather than to an element id (a text input's
// state, an open dialog): each call gives a handle no other element has. And handing the
// focus back when such a layer closes.

#include <optional>

#include "platform/ui/focus.hpp"
#include "platform/ui/window.hpp"

namespace platform::kit::detail {

ui::FocusHandle fresh_focus_handle(ui::Window& window);

// Focuses what had the focus before a layer took it, or nothing when nothing had.
void give_focus_back(ui::Window& window, std::optional<ui::FocusHandle> before);

}  // namespace platform::kit::detail
