/*
 * Moves a window's focus to a remembered handle, or clears it without one.
 */
#include "components/focus_back.hpp"

namespace platform::kit::detail {

void give_focus_back(ui::Window& window, std::optional<ui::FocusHandle> before) {
    if (before) {
        window.focus(*before);
    } else {
        window.blur();
    }
}

}  // namespace platform::kit::detail
