#pragma once
// The application's reduce-motion flag, kept equal to what the user and the desktop ask for.

#include <optional>

namespace platform::ui {
class App;
}

namespace shell {

// The preference forces reduced motion on; otherwise (off or no preferences loaded) the
// desktop's setting decides.
bool wanted_reduce_motion(std::optional<bool> preference, bool system);

// Sets the kit's flag from the preference and Platform::reduce_motion; a change draws every
// window again, an unchanged value does nothing. Main thread.
void reduce_motion_enabled(platform::ui::App& app, std::optional<bool> preference);

// The same with the installed preferences' reduce_motion (none before a record is installed).
void reduce_motion_enabled(platform::ui::App& app);

}  // namespace shell
