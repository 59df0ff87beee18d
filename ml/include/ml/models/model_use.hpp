#pragma once
// What code that runs a local model asks first: whether it is installed, and the checked paths
// of its files. Any thread; `model_paths_for_use` hashes large files on its first call for a
// file in a run, so keep it off threads that must not wait.
//
// A model whose files are found damaged is removed at once and its id noted, so that the UI can
// later say so and offer the download again (`take_damaged_model`).

#include <expected>
#include <filesystem>
#include <string_view>
#include <vector>

#include "ml/models/catalogue.hpp"
#include "ml/models/model_error.hpp"

namespace ml::models {

// Whether the model and the model it needs have every file for this computer in place with its
// catalogue size. False without a models folder, for ids the catalogue lacks and for models not
// made for this computer. Never hashes.
bool is_model_installed(std::string_view id);
bool is_model_installed(const std::filesystem::path& folder, const Catalogue& catalogue,
                        std::string_view id);

// The model's installed file paths in catalogue order, each checked against its SHA-256; when
// the model needs another model, the first file of that model follows as the last element.
// Fails with Unavailable "no data folder" without a models folder, NotInstalled (the id) for an
// id the catalogue lacks, and otherwise as `resolve_model_files` does. A Damaged result logs a
// warning, removes the damaged model's folder and notes the requested id.
std::expected<std::vector<std::filesystem::path>, ModelError> model_paths_for_use(
    std::string_view id);
std::expected<std::vector<std::filesystem::path>, ModelError> model_paths_for_use(
    const std::filesystem::path& folder, const Catalogue& catalogue, std::string_view id);

// True once for an id whose files were removed as damaged since the last call for it.
bool take_damaged_model(std::string_view id);

}  // namespace ml::models
