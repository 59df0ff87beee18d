#pragma once
// Handing the focus back when a layer that took it (a dialog, a popover, a prompt) closes.

#include <optional>

#include "platform/ui/focus.hpp"
#include "platform/ui/window.hpp"

namespace platform::kit::detail {

// Focuses what had the focus before a layer took it, or nothing when nothing had.
void give_focus_back(ui::Window& window, std::optional<ui::FocusHandle> before);

}  // namespace platform::kit::detail
