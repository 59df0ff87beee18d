/*
 * Combines the user's preference with the system setting and hands the result to the UI kit.
 * Either one being on reduces motion, so a preference of false cannot override the system.
 */
#include "shell/reduce_motion.hpp"

#include "platform/kit/reduce_motion.hpp"
#include "platform/ui/app.hpp"
#include "platform/ui/platform.hpp"
#include "shell/preference_updates.hpp"

namespace shell {

bool wanted_reduce_motion(std::optional<bool> preference, bool system) {
    return preference.value_or(false) || system;
}

void reduce_motion_enabled(platform::ui::App& app, std::optional<bool> preference) {
    // The system is not asked when the preference is on, since the result is true either way.
    const bool system = preference.value_or(false) ? false : app.platform().reduce_motion();
    platform::kit::set_reduce_motion(app, wanted_reduce_motion(preference, system));
}

void reduce_motion_enabled(platform::ui::App& app) {
    const auto installed = installed_preferences(app);
    reduce_motion_enabled(
        app, installed ? std::optional(installed->base().reduce_motion) : std::nullopt);
}

}  // namespace shell
