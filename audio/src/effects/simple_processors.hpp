#pragma once
// The processors without memory of the signal: gain, polarity, channel mixing and distortion's
// shaper (which keeps only its tone filter).

#include <array>

#include "audio/effects/audio_processor.hpp"
#include "settings_param.hpp"

namespace audio {

// Ramps linearly from the last gain to the new one over each call.
class GainProcessor final : public AudioProcessor {
  public:
    explicit GainProcessor(const document::Gain& s)
        : AudioProcessor(1), settings_(s), current_(floor_gain(s.db)) {}
    void process(std::span<float* const> channels, std::uint64_t start, std::uint64_t end) override;
    void reset() override { current_ = floor_gain(settings_.db); }
    bool set_param(std::uint64_t id, float value) override {
        return assign_param(settings_, id, value);
    }

  private:
    document::Gain settings_;
    float current_;
};

class InvertProcessor final : public AudioProcessor {
  public:
    explicit InvertProcessor(const document::Invert& s) : AudioProcessor(1), settings_(s) {}
    void process(std::span<float* const> channels, std::uint64_t start, std::uint64_t end) override;
    void reset() override {}
    bool set_param(std::uint64_t id, float value) override {
        return assign_param(settings_, id, value);
    }

  private:
    document::Invert settings_;
};

// Works on channels 0 and 1 only, and only with two or more channels.
class ChannelMixerProcessor final : public AudioProcessor {
  public:
    explicit ChannelMixerProcessor(const document::ChannelMixer& s)
        : AudioProcessor(1), settings_(s) {}
    void process(std::span<float* const> channels, std::uint64_t start, std::uint64_t end) override;
    void reset() override {}
    bool set_param(std::uint64_t id, float value) override {
        return assign_param(settings_, id, value);
    }

  private:
    document::ChannelMixer settings_;
};

// tanh saturation through a one-pole tone filter, mixed with the dry signal.
class DistortionProcessor final : public AudioProcessor {
  public:
    DistortionProcessor(const document::Distortion& s, float sample_rate);
    void process(std::span<float* const> channels, std::uint64_t start, std::uint64_t end) override;
    void reset() override { state_ = {}; }
    bool set_param(std::uint64_t id, float value) override;

  private:
    void prepare();

    document::Distortion settings_;
    std::array<float, kMaxChannels> state_{};
    float drive_ = 1, norm_ = 1, tone_ = 0;
};

}  // namespace audio
