#include "platform/ui/focus.hpp"

#include "platform/ui/window.hpp"

namespace platform::ui {

void FocusHandle::focus(Window& window) const { window.focus(*this); }

bool FocusHandle::is_focused(const Window& window) const { return window.is_focused(*this); }

bool FocusHandle::contains_focused(const Window& window) const { return window.contains_focused(*this); }

}  // namespace platform::ui
