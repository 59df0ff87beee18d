#include <algorithm>

#include "chunk_worker.hpp"
#include "ml/speech/speech_engine.hpp"
#include "speech_steps.hpp"

namespace ml::speech {

std::string engine_result_text(int result) {
    switch (result) {
        case -1:
            return "Failed to calculate the spectrogram for some reason.";
        case 7:
            return "Failed to run the encoder.";
        case 8:
            return "Failed to run the decoder.";
        default:
            return "Generic whisper error. Varies depending on the function. Error code: " +
                   std::to_string(result);
    }
}

std::expected<void, std::string> run_full_transcription(SpeechState& state,
                                                        const ChunkParams& params,
                                                        std::span<const float> samples,
                                                        std::atomic<int>& percent) {
    if (samples.empty()) return std::unexpected(std::string("Input sample buffer was empty."));
    int result = state.run(params, samples, percent);
    if (result != 0) return std::unexpected(engine_result_text(result));
    return {};
}

std::expected<SpeechResult, models::ModelError> run_whisper_transcription(
    const SpeechEngine& engine, std::span<const float> samples,
    std::optional<std::string_view> language, SpeechProgress& progress) {
    return run_whisper_transcription(engine, samples, language, progress, speech_thread_count());
}

std::expected<SpeechResult, models::ModelError> run_whisper_transcription(
    const SpeechEngine& engine, std::span<const float> samples,
    std::optional<std::string_view> language, SpeechProgress& progress, int threads) {
    if (auto error = check_speech_input(samples, language)) return std::unexpected(*error);

    auto state = engine.backend().create_state();
    if (!state) {
        return std::unexpected(
            models::ModelError(models::ModelError::Kind::Model, "whisper state: " + state.error()));
    }
    const int end_of_text = (*state)->end_of_text();
    ChunkParams params{.threads = std::clamp(threads, 1, 8),
                       .language = language ? std::optional<std::string>(*language) : std::nullopt};

    SpeechResult result;
    if (language) result.language = *language;
    for (auto [first, end] : split_into_chunks(samples)) {
        if (progress.is_cancelled()) return std::unexpected(models::ModelError::cancelled());
        std::span<const float> chunk = samples.subspan(first, end - first);
        auto ran = run_chunk_on_worker(**state, params, chunk,
                                       {.first = first, .total = samples.size()}, progress);
        if (!ran) return std::unexpected(ran.error());
        if (!params.language) {
            if (auto detected = (*state)->language()) {
                result.language = *detected;
                params.language = *detected;
            }
        }
        double offset = double(first) / double(speech_sample_rate);
        for (const EngineSegment& segment : (*state)->segments()) {
            if (auto read = read_segment(segment, end_of_text, offset)) {
                result.segments.push_back(std::move(*read));
            }
        }
    }
    refine_word_edges(samples, result.segments);
    progress.report(1.0f);
    return result;
}

std::expected<SpeechResult, models::ModelError> SpeechEngine::transcribe(
    std::span<const float> samples, std::optional<std::string_view> language,
    SpeechProgress& progress) const {
    return run_whisper_transcription(*this, samples, language, progress);
}

}  // namespace ml::speech
