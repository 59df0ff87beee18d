#pragma once
// The speech model and language that the Transcribe command takes from the preferences, the
// alignment heads that a model file's name selects, and the name of a job's thread.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "ml/speech/whisper_engine.hpp"

namespace vantor_app::transcribe {

// 0 "speech-base", 1 "speech-small", 2 and above "speech-best".
std::string_view speech_model_for_quality(std::uint8_t quality);

// The language code of a row of the language list: 1 "en" to 12 "pt"; nothing for row 0 and
// for any value above 12, where the engine recognises the language itself.
std::optional<std::string_view> speech_language_for_index(std::uint8_t index);

// The alignment heads of the first of "ggml-large-v3-turbo", "ggml-small.en", "ggml-small",
// "ggml-base.en" and "ggml-base" that the stem begins with; None for any other stem.
ml::speech::AlignmentHeads alignment_heads_for_stem(std::string_view stem);

// The same for a model file (its name without the last extension); "the model path is not
// text" when that stem is not UTF-8.
std::expected<ml::speech::AlignmentHeads, std::string> alignment_heads_for_model(
    const std::filesystem::path& model);

// "job: " and the label, cut to the 15 bytes a thread name holds without splitting a character.
std::string job_thread_name(std::string_view label);

}  // namespace vantor_app::transcribe
