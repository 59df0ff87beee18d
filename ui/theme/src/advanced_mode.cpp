/*
 * Keeps one application-wide flag that reads as off until it is first set.
 */
#include "ui/theme/advanced_mode.hpp"

namespace ui {

bool advanced_mode_enabled(platform::ui::App& app) {
    const AdvancedMode* flag = app.try_global<AdvancedMode>();
    return flag && flag->on;
}

void set_advanced_mode(bool on, platform::ui::App& app) {
    // A first explicit off is still stored, though nothing visible changes.
    if (advanced_mode_enabled(app) == on && app.has_global<AdvancedMode>()) return;
    app.set_global(AdvancedMode{on});
    app.refresh_windows();
}

}  // namespace ui
