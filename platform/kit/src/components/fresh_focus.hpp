#pragma once
// Focus handles that belong to a kit record rather than to an element id (a text input's
// state, an open dialog): each call gives a handle no other element has.

#include "platform/ui/focus.hpp"
#include "platform/ui/window.hpp"

namespace platform::kit::detail {

ui::FocusHandle fresh_focus_handle(ui::Window& window);

}  // namespace platform::kit::detail
