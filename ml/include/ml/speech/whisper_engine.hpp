#pragma once
// Speech engines on whisper.cpp: a model file loaded into a context without a working state,
// shared by every run on it (each run makes and frees a state of its own). The build runs on
// the processor only, so the GPU flag is passed on and has no effect.

#include <expected>
#include <filesystem>
#include <memory>
#include <string>

#include "ml/speech/speech_backend.hpp"
#include "ml/speech/speech_engine.hpp"

struct whisper_context;

namespace ml::speech {

// The alignment heads used for token times from dynamic time warping; None turns them off.
enum class AlignmentHeads : std::uint8_t { None, BaseEn, Base, SmallEn, Small, LargeV3Turbo };

struct WhisperContextSettings {
    bool use_gpu = true;
    AlignmentHeads heads = AlignmentHeads::None;
};

// The backend of a loaded context whose alignment heads are `heads`.
std::shared_ptr<const SpeechBackend> whisper_backend(std::shared_ptr<whisper_context> context,
                                                     AlignmentHeads heads);

// Loads `model` with flash attention off, device 0, 128 MiB for the alignment and token times
// from it when `heads` names a preset. Fails with "whisper: A null byte was detected in a
// user-provided string. Index: {}" or "whisper: Failed to create a new whisper context.".
std::expected<std::shared_ptr<SpeechEngine>, std::string> load_whisper_engine(
    const std::filesystem::path& model, const WhisperContextSettings& settings);

}  // namespace ml::speech
