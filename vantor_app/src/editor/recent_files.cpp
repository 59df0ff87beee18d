/*
 * Helpers for the recent-files list: its length limit, a save that ignores failure, and removal of
 * a path from the list in memory, which needs a separate store_recent_files call to reach disk.
 */
#include "vantor_app/editor/recent_files.hpp"

#include <algorithm>

#include "shell/preference_updates.hpp"

namespace vantor_app::editor {

std::size_t recent_files_limit(platform::ui::App& app) {
    const auto installed = shell::installed_preferences(app);
    // Without installed preferences, a default-constructed ShellPreferences supplies the limit.
    return installed ? installed->base().recent_limit : shell::ShellPreferences{}.recent_limit;
}

void store_recent_files(const shell::RecentFiles& recent,
                        const std::optional<std::filesystem::path>& data_folder) {
    if (data_folder) (void)shell::write_recent_files(recent, *data_folder);
}

void forget_recent_path(shell::RecentFiles& recent, const std::filesystem::path& path) {
    std::erase_if(recent.paths, [&](const std::filesystem::path& entry) {
        return shell::same_path_components(entry, path);
    });
}

}  // namespace vantor_app::editor
