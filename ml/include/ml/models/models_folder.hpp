#pragma once
// The models folder, shared by every program whose bundle id has the same prefix, and its
// settings file.

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/sys/data_folder.hpp"

namespace ml::models {

// Beside the data folder: the data folder's place with the bundle id up to its last "." (the
// whole id without a dot) followed by ".models"; a.b.c gives a.b.models. Nothing without a
// home. Creates nothing.
std::optional<std::filesystem::path> models_folder(
    const platform::sys::DataFolderEnvironment& environment, std::string_view bundle_id);

// The models folder of the running program (its published identity).
std::optional<std::filesystem::path> models_folder();

// Whether speech may use the graphics card, from "settings.json" in `folder`: only a JSON
// object whose "gpu" is false says no; a missing or unreadable file or any other value says yes.
bool read_models_gpu(const std::filesystem::path& folder);

// Replaces "settings.json" in `folder` with {"gpu":true} or {"gpu":false} (no line end),
// atomically, creating the folder first. Failures are ignored: the caller keeps its value.
void write_models_gpu(const std::filesystem::path& folder, bool gpu);

}  // namespace ml::models
