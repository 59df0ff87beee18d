#pragma once
// Reading the three state files of the data folder while the UI starts.

#include <filesystem>
#include <optional>

#include "shell/preferences.hpp"
#include "shell/recent_files.hpp"

namespace shell {

struct StartupSettings {
    RecentFiles recent;
    Preferences preferences;
    // Present only when "window.json" holds a valid state.
    std::optional<WindowState> window;
};

// Reads "recent.json", "window.json" and "preferences.json" of `data_folder`; each missing or
// damaged file gives its own defaults, and no folder gives all of them. The recent paths are
// added again from the last to the first with the cap of 20. A "preferences.json" that exists
// but cannot be read is logged once at warn under "shell::preferences" and moved aside to
// "preferences.json.damaged", so the next save does not destroy it. Never fails; any thread.
StartupSettings load_startup_settings(const std::optional<std::filesystem::path>& data_folder);

// load_startup_settings over `shell::data_folder()`, for the thread the program starts before
// the UI runs.
StartupSettings preferences_thread();

}  // namespace shell
