/*
 * Stores an app-wide reduced-motion flag as a global.
 */
#include "platform/kit/reduce_motion.hpp"

namespace platform::kit {

namespace {

struct ReduceMotion {
    bool on = false;
};

}  // namespace

bool reduce_motion(ui::App& app) {
    const ReduceMotion* flag = app.try_global<ReduceMotion>();
    // A flag that was never set reads as off.
    return flag && flag->on;
}

void set_reduce_motion(ui::App& app, bool on) {
    // An unchanged value skips the refresh of all windows.
    if (reduce_motion(app) == on) return;
    app.set_global(ReduceMotion{on});
    app.refresh_windows();
}

}  // namespace platform::kit
