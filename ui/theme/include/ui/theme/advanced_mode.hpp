#pragma once
// The interface's advanced-mode flag: an application global that views read while they build.

#include "platform/ui/app.hpp"

namespace ui {

// The flag as a global; absent reads as off.
struct AdvancedMode {
    bool on = false;
};

bool advanced_mode_enabled(platform::ui::App& app);

// Stores the flag; a change notifies its observers and draws every window again, the value it
// already holds does nothing.
void set_advanced_mode(bool on, platform::ui::App& app);

}  // namespace ui
