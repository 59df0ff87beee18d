#pragma once
// The real-time pitch shift: the sound keeps its length, its pitch moves, and the output lags
// by the stretcher's latency, which the graph delays the other tracks by.

#include <memory>
#include <vector>

#include "audio/effects/audio_processor.hpp"
#include "audio/effects/stretcher.hpp"
#include "settings_param.hpp"

namespace audio {

class PitchShiftProcessor final : public AudioProcessor {
  public:
    PitchShiftProcessor(const document::PitchShift& s, float sample_rate, std::size_t channels);
    // Works on its own channel count only, and does nothing with fewer channels.
    void process(std::span<float* const> channels, std::uint64_t start, std::uint64_t end) override;
    void reset() override { stretcher_->reset(); }
    std::uint64_t latency() const override {
        return stretcher_->input_latency() + stretcher_->output_latency();
    }
    bool set_param(std::uint64_t id, float value) override;

    // The semitones handed to the stretcher: cents / 100 + semitones, both clamped.
    float transposition() const;
    const document::PitchShift& settings() const { return settings_; }
    // Whether a reset now takes a stretcher state readied off the render thread.
    bool ready_for_reset() const { return stretcher_->standby_ready(); }
    // How many times `process` has called the stretcher.
    std::uint64_t stretcher_calls() const { return calls_; }

  private:
    document::PitchShift settings_;
    std::size_t channels_;
    std::unique_ptr<Stretcher> stretcher_;
    std::vector<float> work_in_;
    std::vector<float> work_out_;
    std::uint64_t calls_ = 0;
};

}  // namespace audio
