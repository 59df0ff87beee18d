#pragma once
// The kit's window chrome for frameless windows: the window controls in the theme's colours
// with the names the program gives them (English until it does, from its catalog), and the
// drag area that keeps the title bar's strip movable under modal layers. The dialogs' close
// button takes the name of the window's.

#include <string>

#include "platform/ui/app.hpp"
#include "platform/ui/element.hpp"
#include "platform/ui/fn.hpp"
#include "platform/ui/window_chrome.hpp"

namespace platform::kit {

// The height of the program's title bars, the strip that moves the window.
inline constexpr float title_bar_height = 48;

struct WindowControlLabels {
    std::string minimize = "Minimize";
    std::string maximize = "Maximize";
    std::string restore = "Restore";
    std::string close = "Close";
};
// The names come from `labels`, asked at every frame, so that they follow the program's
// language; every window draws again with them.
void set_window_control_labels(ui::App& app, ui::Fn<WindowControlLabels()> labels);
// The names in use.
WindowControlLabels window_control_labels(ui::App& app);

// The window controls' look in the current theme, with the names set.
ui::WindowControlsLook window_controls_look(ui::App& app);

// A strip over the title bar, for a modal layer's backdrop: a press on it moves the window and
// a double press performs the title bar's double-click action, instead of reaching the
// backdrop. Nothing where the window has the desktop's decorations or is in full screen.
ui::AnyElement title_bar_drag_area(ui::Window& window);

}  // namespace platform::kit
