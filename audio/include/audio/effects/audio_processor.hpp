#pragma once
// The interface of every audio effect processor, and the making of one from an effect's
// settings. A processor works in place on planar 32-bit float channels, keeps its state between
// calls, and never allocates, locks or logs in `process`, `reset` or `set_param`: everything
// it needs is sized when it is made, for the graph's rate and the rack's channel count.

#include <cstdint>
#include <memory>
#include <span>

#include "document/audio_effect.hpp"

namespace audio {

class AudioProcessor {
  public:
    virtual ~AudioProcessor() = default;

    // Frames start ... end - 1 of every channel it handles, in place (at most the first 8, and
    // no more than it has state for; the rest pass unchanged).
    virtual void process(std::span<float* const> channels, std::uint64_t start,
                         std::uint64_t end) = 0;
    // Back to silence, keeping the parameters.
    virtual void reset() = 0;
    // Frames by which the output lags the input.
    virtual std::uint64_t latency() const { return 0; }
    // False for an id the processor does not have. Otherwise the value is clamped to the
    // parameter's range and stored unless it is not a number, and true is returned.
    virtual bool set_param(std::uint64_t id, float value) = 0;

    float sample_rate() const { return sample_rate_; }

  protected:
    explicit AudioProcessor(float sample_rate) : sample_rate_(sample_rate) {}

  private:
    float sample_rate_;
};

// The processor of the effect's kind for a graph at `sample_rate` (0 counts as 1) and a rack of
// `channels` channels (held to 1 ... 8), silent and designed from the settings.
std::unique_ptr<AudioProcessor> make_processor(const document::AudioEffect& effect,
                                               std::uint32_t sample_rate, std::uint64_t channels);

}  // namespace audio
