#pragma once
// The process's ONNX Runtime: its library, loaded at most once, and its one environment with
// telemetry off. Any thread; set-up is serialised by the runtime's own lock.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "ml/models/model_error.hpp"

namespace ml::people {

// The runtime library to load and, when known, the SHA-256 its bytes must have.
struct RuntimeLibrary {
    std::filesystem::path path;
    std::optional<std::string> sha256;
};

// Sets the runtime up when it is not yet: loads `library` unless a library is loaded already,
// then creates the environment. The library is opened without following a link, its descriptor
// hashed and that same descriptor loaded, so the bytes checked are the bytes run. Fails with
// Damaged (the file name) on a digest mismatch, Unavailable "the ONNX Runtime library could not
// be loaded: …" when it cannot be loaded or offers no API version 29, Unavailable
// "ONNX Runtime: …" when the environment cannot be made, and Unavailable "the ONNX Runtime
// library is not loaded" when nothing is loaded and no library is given.
std::expected<void, models::ModelError> set_up_onnx_runtime(
    const std::optional<RuntimeLibrary>& library);

}  // namespace ml::people
