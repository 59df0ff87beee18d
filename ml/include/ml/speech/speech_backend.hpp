#pragma once
// The narrow view of a speech engine that the runner works through: whisper.cpp, or a scripted
// engine in the tests.

#include <atomic>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ml::speech {

// What one chunk's full run is given besides its samples.
struct ChunkParams {
    int threads = 4;
    // A two-letter code, or nothing for the engine to detect the language.
    std::optional<std::string> language;
};

// Token times are in hundredths of a second from the chunk's start; t_dtw is negative when the
// alignment gave the token no time. The text holds the token's bytes as the engine has them.
struct EngineToken {
    int id = 0;
    std::string text;
    std::int64_t t0 = 0;
    std::int64_t t1 = 0;
    std::int64_t t_dtw = -1;
    float p = 0;
};

struct EngineSegment {
    // Raw bytes; nothing when the engine gives no text.
    std::optional<std::string> text = std::nullopt;
    std::int64_t t0 = 0;
    std::int64_t t1 = 0;
    float no_speech_prob = 0;
    std::vector<EngineToken> tokens = {};
};

// One run's working state. Only one thread uses it at a time.
class SpeechState {
  public:
    virtual ~SpeechState() = default;
    // Token ids at or above it are special tokens.
    virtual int end_of_text() const = 0;
    // The engine's full transcription of `samples`, replacing the segments of any earlier run;
    // stores the latest whole percentage in `percent`. Returns the engine's result code (0 on
    // success). Runs on a worker thread.
    virtual int run(const ChunkParams& params, std::span<const float> samples,
                    std::atomic<int>& percent) = 0;
    virtual std::vector<EngineSegment> segments() const = 0;
    // The code of the language the last run detected, when the engine names one.
    virtual std::optional<std::string> language() const = 0;
};

// A loaded model. Shared between runs and only read by them.
class SpeechBackend {
  public:
    virtual ~SpeechBackend() = default;
    // A fresh state, or the engine's text when it cannot make one.
    virtual std::expected<std::unique_ptr<SpeechState>, std::string> create_state() const = 0;
};

}  // namespace ml::speech
