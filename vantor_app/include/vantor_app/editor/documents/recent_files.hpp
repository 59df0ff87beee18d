#pragma once
// The editor's recent projects: the limit the preferences set, and "recent.json" in the data
// folder rewritten after every change, its failures ignored (the list in memory stays right and
// the next write stores it).

#include <cstddef>
#include <filesystem>
#include <optional>

#include "shell/recent_files.hpp"

namespace platform::ui {
class App;
}

namespace vantor_app::editor {

class EditorCx;

// The recent_limit preference, 10 while no preferences are installed.
std::size_t recent_files_limit(platform::ui::App& app);

// Writes the list into the data folder when there is one.
void store_recent_files(const shell::RecentFiles& recent,
                        const std::optional<std::filesystem::path>& data_folder);

// Removes every entry with the path's components, as given (not made canonical).
void forget_recent_path(shell::RecentFiles& recent, const std::filesystem::path& path);

// After a project was opened or saved: the path, made canonical where it can be, becomes the
// first entry, no other entry names it, the list keeps its limit, and it is stored.
void remember_recent(EditorCx& cx, const std::filesystem::path& path);

// Removes the path from the list, stores it and draws the editor again.
void forget_recent_file(EditorCx& cx, const std::filesystem::path& path);

}  // namespace vantor_app::editor
