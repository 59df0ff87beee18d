#pragma once
// Where the demo project of the interface language lives: "Demo/<title>" in the data folder,
// or, without a data folder, in a private folder that this run makes for itself, so that no
// other user of the temporary folder can plant a project there.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace vantor_app::editor {

// `data_folder`/"Demo"/title, or without one the same inside this run's private folder: made
// in the temporary folder by mkdtemp (0700) on first use and kept for the rest of the run. The
// failure is the system's text when that folder cannot be made.
std::expected<std::filesystem::path, std::string> demo_folder(
    const std::optional<std::filesystem::path>& data_folder);

}  // namespace vantor_app::editor
