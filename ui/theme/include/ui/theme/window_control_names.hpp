#pragma once
// The kit's names for the window controls and the dialogs' close button, read from the
// catalogue in the interface language of each frame.

#include "platform/ui/app.hpp"

namespace ui {

void install_window_control_names(platform::ui::App& app);

}  // namespace ui
