#pragma once
// The speech runner: mono sound at 16 kHz split at quiet moments, each chunk transcribed on a
// worker thread of its own while progress is reported, tokens collected into words and word
// edges moved onto the sound's level envelope.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ml/models/model_error.hpp"
#include "ml/speech/speech_backend.hpp"
#include "ml/speech/speech_result.hpp"

namespace ml::speech {

inline constexpr std::uint32_t speech_sample_rate = 16000;
// Six hours at 16 kHz.
inline constexpr std::size_t max_speech_samples = 345'600'000;

// A loaded speech model; every transcription works in a state of its own, so one engine serves
// several jobs at once.
class SpeechEngine {
  public:
    explicit SpeechEngine(std::shared_ptr<const SpeechBackend> backend)
        : backend_(std::move(backend)) {}

    const SpeechBackend& backend() const { return *backend_; }

    // run_whisper_transcription on this engine.
    std::expected<SpeechResult, models::ModelError> transcribe(
        std::span<const float> samples, std::optional<std::string_view> language,
        SpeechProgress& progress) const;

  private:
    std::shared_ptr<const SpeechBackend> backend_;
};

// Fails with Input ("no audio", "the recording is longer than six hours", "the audio holds
// samples that are not numbers", "unknown language {}"), Model ("whisper state: ...", "whisper:
// ...", "whisper stopped unexpectedly", "the worker thread could not start: ...") or Cancelled
// (seen between chunks). Blocks the calling thread, which must not be the UI thread.
std::expected<SpeechResult, models::ModelError> run_whisper_transcription(
    const SpeechEngine& engine, std::span<const float> samples,
    std::optional<std::string_view> language, SpeechProgress& progress);
// The same with the engine's thread count given (held to 1..8) rather than taken from the
// processors online, for measuring.
std::expected<SpeechResult, models::ModelError> run_whisper_transcription(
    const SpeechEngine& engine, std::span<const float> samples,
    std::optional<std::string_view> language, SpeechProgress& progress, int threads);

// One chunk's full run on `state`: "Input sample buffer was empty." without running for no
// samples; otherwise the engine's text of a result other than 0.
std::expected<void, std::string> run_full_transcription(SpeechState& state,
                                                        const ChunkParams& params,
                                                        std::span<const float> samples,
                                                        std::atomic<int>& percent);

// The engine's text of a non-zero result.
std::string engine_result_text(int result);

}  // namespace ml::speech
