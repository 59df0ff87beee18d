#pragma once
// The level-driven processors: compressor, look-ahead limiter, gate, de-esser and leveler.
// Each measures all channels together and applies one gain to every channel.

#include <array>
#include <vector>

#include "audio/effects/audio_processor.hpp"
#include "biquad.hpp"
#include "settings_param.hpp"

namespace audio {

class CompressorProcessor final : public AudioProcessor {
  public:
    CompressorProcessor(const document::Compressor& s, float sample_rate)
        : AudioProcessor(sample_rate), settings_(s) {}
    void process(std::span<float* const> channels, std::uint64_t start, std::uint64_t end) override;
    void reset() override { envelope_ = -120; }
    bool set_param(std::uint64_t id, float value) override {
        return assign_param(settings_, id, value);
    }

  private:
    document::Compressor settings_;
    float envelope_ = -120;  // dB
};

// Delays the signal by 5 ms (at least one frame) so that its gain falls before a peak arrives;
// nothing it outputs passes the ceiling.
class LimiterProcessor final : public AudioProcessor {
  public:
    LimiterProcessor(const document::Limiter& s, float sample_rate);
    void process(std::span<float* const> channels, std::uint64_t start, std::uint64_t end) override;
    void reset() override;
    std::uint64_t latency() const override { return lookahead_; }
    bool set_param(std::uint64_t id, float value) override {
        return assign_param(settings_, id, value);
    }

  private:
    document::Limiter settings_;
    std::size_t lookahead_;
    std::vector<float> frames_;  // lookahead x 8 samples
    std::vector<float> gains_;   // lookahead required gains
    std::size_t position_ = 0;
    float gain_ = 1;
};

// Falls to the reduction's gain, not to silence, below its threshold.
class GateProcessor final : public AudioProcessor {
  public:
    GateProcessor(const document::Gate& s, float sample_rate)
        : AudioProcessor(sample_rate), settings_(s) {}
    void process(std::span<float* const> channels, std::uint64_t start, std::uint64_t end) override;
    void reset() override { follower_ = 0, gain_ = 1; }
    bool set_param(std::uint64_t id, float value) override {
        return assign_param(settings_, id, value);
    }

  private:
    document::Gate settings_;
    float follower_ = 0;
    float gain_ = 1;
};

// Turns down only the band above its frequency, by as much as that band is over the threshold.
class DeEsserProcessor final : public AudioProcessor {
  public:
    DeEsserProcessor(const document::DeEsser& s, float sample_rate);
    void process(std::span<float* const> channels, std::uint64_t start, std::uint64_t end) override;
    void reset() override { detector_.clear(), envelope_ = -120; }
    bool set_param(std::uint64_t id, float value) override;
    const Biquad& detector() const { return detector_; }

  private:
    void design();

    document::DeEsser settings_;
    Biquad detector_;
    float envelope_ = -120;  // dB
};

// Rides the gain toward a target power level.
class LevelerProcessor final : public AudioProcessor {
  public:
    LevelerProcessor(const document::Leveler& s, float sample_rate)
        : AudioProcessor(sample_rate), settings_(s) {}
    void process(std::span<float* const> channels, std::uint64_t start, std::uint64_t end) override;
    void reset() override { power_ = 0, gain_db_ = 0; }
    bool set_param(std::uint64_t id, float value) override {
        return assign_param(settings_, id, value);
    }

  private:
    document::Leveler settings_;
    float power_ = 0;
    float gain_db_ = 0;
};

}  // namespace audio
