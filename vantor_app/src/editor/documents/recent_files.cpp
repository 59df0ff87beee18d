/*
 * Keeps the editor's list of recent files and stores it in the data folder. remember_recent and
 * forget_recent_file change the list in memory first and then write it out.
 */
#include "vantor_app/editor/documents/recent_files.hpp"

#include <algorithm>

#include "shell/data_folder.hpp"
#include "shell/preference_updates.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

std::size_t recent_files_limit(platform::ui::App& app) {
    const auto installed = shell::installed_preferences(app);
    // Before preferences are installed, the limit of a default-constructed ShellPreferences
    // applies.
    return installed ? installed->base().recent_limit : shell::ShellPreferences{}.recent_limit;
}

void store_recent_files(const shell::RecentFiles& recent,
                        const std::optional<std::filesystem::path>& data_folder) {
    // With no data folder nothing is written, and a failed write is ignored; the list in memory
    // still holds.
    if (data_folder) (void)shell::write_recent_files(recent, *data_folder);
}

void forget_recent_path(shell::RecentFiles& recent, const std::filesystem::path& path) {
    // Removes every entry that matches, so duplicates go too, and an empty result is fine.
    std::erase_if(recent.paths, [&](const std::filesystem::path& entry) {
        return shell::same_path_components(entry, path);
    });
}

void remember_recent(EditorCx& cx, const std::filesystem::path& path) {
    cx.editor.recent_files.add(path, recent_files_limit(cx.app()));
    store_recent_files(cx.editor.recent_files, shell::data_folder());
}

void forget_recent_file(EditorCx& cx, const std::filesystem::path& path) {
    forget_recent_path(cx.editor.recent_files, path);
    store_recent_files(cx.editor.recent_files, shell::data_folder());
    cx.notify();
}

}  // namespace vantor_app::editor
