#include "components/fresh_focus.hpp"

#include <cstdint>

namespace platform::kit::detail {

ui::FocusHandle fresh_focus_handle(ui::Window& window) {
    // A keyed handle under a key never used again: the window numbers it from its own
    // counter, so it is unique, and it stays valid after its key has been swept.
    static std::int64_t next = 0;
    return window.keyed_focus_handle(ui::ElementId("kit-focus", next++));
}

void give_focus_back(ui::Window& window, std::optional<ui::FocusHandle> before) {
    if (before) {
        window.focus(*before);
    } else {
        window.blur();
    }
}

}  // namespace platform::kit::detail
