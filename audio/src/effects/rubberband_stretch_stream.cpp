#include <rubberband/RubberBandStretcher.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/effects/stretch_stream.hpp"

namespace audio {
namespace {

using RB = RubberBand::RubberBandStretcher;

// R3 ("finer"), as the one-shot stretch runs: R2 drifts off the pitch of a tone.
constexpr RB::Options kOptions =
    RB::OptionProcessRealTime | RB::OptionThreadingNever | RB::OptionEngineFiner;
// A pitch moved up with R3's default pitch method comes out ahead of its stated start delay; this
// one keeps it there.
constexpr RB::Options kMovedPitchOptions = kOptions | RB::OptionPitchHighConsistency;

std::size_t whole_rate(float sample_rate) {
    return static_cast<std::size_t>(std::max(sample_rate, 1.0f));
}

}  // namespace

// Made at its ratio: the library's stretcher set to another ratio before its first input
// sounds unlike one made at that ratio, and one reset unlike a new one.
class StretchStream::Engine {
  public:
    Engine(std::size_t channels, std::size_t rate, double ratio, double pitch_scale)
        : channels(channels),
          rate(rate),
          ratio(ratio),
          pitch_scale(pitch_scale),
          live(std::make_unique<RB>(rate, channels,
                                    pitch_scale == 1 ? kOptions : kMovedPitchOptions, ratio,
                                    pitch_scale)) {
        live->setMaxProcessSize(kMaxRead);
    }

    std::size_t channels;
    std::size_t rate;
    double ratio;
    double pitch_scale;
    std::unique_ptr<RB> live;
};

void StretchStream::EngineDelete::operator()(Engine* engine) const {
    delete engine;
}

StretchStream::MadeEngine StretchStream::make_engine(std::size_t channels, float sample_rate,
                                                     double ratio, double pitch_scale) {
    return MadeEngine(new Engine(std::max<std::size_t>(channels, 1), whole_rate(sample_rate), ratio,
                                 pitch_scale));
}

double StretchStream::ratio(std::uint64_t input_frames, std::uint64_t output_frames) {
    return double(std::max<std::uint64_t>(output_frames, 1)) /
           double(std::max<std::uint64_t>(input_frames, 1));
}

namespace {

class RubberBandStretchStream final : public StretchStream {
  public:
    RubberBandStretchStream(std::size_t channels, float sample_rate, std::uint64_t input_frames,
                            std::uint64_t output_frames, Input input, MadeEngine engine,
                            double pitch_scale)
        : channels_(std::max<std::size_t>(channels, 1)),
          rate_(whole_rate(sample_rate)),
          input_frames_(std::max<std::uint64_t>(input_frames, 1)),
          output_frames_(std::max<std::uint64_t>(output_frames, 1)),
          ratio_(ratio(input_frames, output_frames)),
          pitch_scale_(pitch_scale),
          input_(std::move(input)),
          ahead_(std::move(engine)),
          feed_(channels_, std::vector<float>(kMaxRead)),
          feed_ptrs_(channels_),
          out_ptrs_(channels_),
          pending_(channels_) {}

    void render(std::uint64_t first, std::span<float* const> channels, std::size_t count) override {
        const std::size_t audible =
            first >= output_frames_ ? 0 : std::min<std::uint64_t>(count, output_frames_ - first);
        for (std::size_t c = 0; c < channels_; ++c)
            std::fill(channels[c] + audible, channels[c] + count, 0.0f);
        if (audible == 0) return;
        if (!live_ || first != next_output_) restart(first);
        for (std::size_t done = 0; done < audible;) {
            while (pending_[0].size() == pending_read_) feed();
            const std::size_t n = std::min(audible - done, pending_[0].size() - pending_read_);
            for (std::size_t c = 0; c < channels_; ++c)
                std::copy_n(pending_[c].begin() + std::ptrdiff_t(pending_read_), n,
                            channels[c] + done);
            pending_read_ += n;
            done += n;
        }
        next_output_ = first + audible;
    }

  private:
    // A new instance (the one made ahead when it fits) fed from far enough before `output`
    // that its analysis has settled there: output frame k follows input k / ratio, so the
    // start is an input frame, its output position rounded to a frame.
    void restart(std::uint64_t output) {
        MadeEngine engine = std::move(ahead_);
        if (!engine || engine->channels != channels_ || engine->rate != rate_ ||
            engine->ratio != ratio_ || engine->pitch_scale != pitch_scale_)
            engine = make_engine(channels_, float(rate_), ratio_, pitch_scale_);
        live_ = std::move(engine->live);
        const std::uint64_t pad = live_->getPreferredStartPad();
        // Two analysis spans of real input before the frame wanted, beside the pad's.
        const double from = std::max(0.0, double(output) / ratio_ - double(2 * pad));
        const std::uint64_t start = std::uint64_t(std::floor(from));
        next_input_ = std::int64_t(start) - std::int64_t(pad);
        to_drop_ = live_->getStartDelay() +
                   std::uint64_t(std::llround(double(output) - double(start) * ratio_));
        for (auto& channel : pending_) channel.clear();
        pending_read_ = 0;
    }

    // Feeds the library one block of input, silence outside the input, and keeps what it
    // gives after the frames to drop. Always kMaxRead from the start: at some ratios (0.8,
    // 1.1) its output changes with how the input is split into calls.
    void feed() {
        const std::int64_t at = next_input_;
        const std::int64_t lo = std::clamp<std::int64_t>(at, 0, std::int64_t(input_frames_));
        const std::int64_t hi =
            std::clamp<std::int64_t>(at + std::int64_t(kMaxRead), 0, std::int64_t(input_frames_));
        for (std::size_t c = 0; c < channels_; ++c) {
            std::ranges::fill(feed_[c], 0.0f);
            feed_ptrs_[c] = feed_[c].data() + (lo - at);
        }
        if (lo < hi) input_(std::uint64_t(lo), feed_ptrs_, std::size_t(hi - lo));
        for (std::size_t c = 0; c < channels_; ++c) feed_ptrs_[c] = feed_[c].data();
        live_->process(feed_ptrs_.data(), kMaxRead, false);
        next_input_ += std::int64_t(kMaxRead);
        if (pending_read_ == pending_[0].size()) {
            for (auto& channel : pending_) channel.clear();
            pending_read_ = 0;
        }
        for (int ready = live_->available(); ready > 0; ready = live_->available()) {
            const std::size_t old = pending_[0].size();
            for (std::size_t c = 0; c < channels_; ++c) {
                pending_[c].resize(old + std::size_t(ready));
                out_ptrs_[c] = pending_[c].data() + old;
            }
            const std::size_t got = live_->retrieve(out_ptrs_.data(), std::size_t(ready));
            const std::size_t dropped = std::min<std::uint64_t>(to_drop_, got);
            to_drop_ -= dropped;
            for (auto& channel : pending_) {
                channel.erase(channel.begin() + std::ptrdiff_t(old),
                              channel.begin() + std::ptrdiff_t(old + dropped));
                channel.resize(old + got - dropped);
            }
        }
    }

    std::size_t channels_;
    std::size_t rate_;
    std::uint64_t input_frames_;
    std::uint64_t output_frames_;
    double ratio_;  // output frames over input frames
    double pitch_scale_;
    Input input_;
    MadeEngine ahead_;          // made ahead for the first start, until then
    std::unique_ptr<RB> live_;  // made by the first render
    std::vector<std::vector<float>> feed_;
    std::vector<float*> feed_ptrs_;
    std::vector<float*> out_ptrs_;
    // What the library gave beyond the last render, read from pending_read_ on.
    std::vector<std::vector<float>> pending_;
    std::size_t pending_read_ = 0;
    std::uint64_t next_output_ = 0;
    std::int64_t next_input_ = 0;
    std::uint64_t to_drop_ = 0;
};

}  // namespace

std::unique_ptr<StretchStream> StretchStream::create(std::size_t channels, float sample_rate,
                                                     std::uint64_t input_frames,
                                                     std::uint64_t output_frames, Input input,
                                                     MadeEngine engine, double pitch_scale) {
    return std::make_unique<RubberBandStretchStream>(channels, sample_rate, input_frames,
                                                     output_frames, std::move(input),
                                                     std::move(engine), pitch_scale);
}

}  // namespace audio
