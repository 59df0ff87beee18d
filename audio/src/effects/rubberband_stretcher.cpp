#include <rubberband/RubberBandStretcher.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <span>
#include <vector>

#include "audio/effects/stretcher.hpp"
#include "lane_primer.hpp"
#include "onset_lead.hpp"

namespace audio {
namespace {

using RB = RubberBand::RubberBandStretcher;

// Both uses run R3 ("finer"): streamed through R2 ("faster"), an octave up on 440 Hz measured
// about 871 Hz and an octave down 217 Hz, where R3 keeps 880 and 220 within 1 Hz. Streaming
// keeps pitch changes consistent: with the default pitch method R3's output runs ahead of
// its stated start delay when shifting up (by about 1000 frames an octave up and 4600 two
// octaves up at 48 kHz), so a shifted track would sound early.
constexpr RB::Options kStreaming = RB::OptionProcessRealTime | RB::OptionThreadingNever |
                                   RB::OptionEngineFiner | RB::OptionPitchHighConsistency;
constexpr RB::Options kOneShot =
    RB::OptionProcessOffline | RB::OptionThreadingNever | RB::OptionEngineFiner;
// kFinestShrink: R3 reads past the end of its analysis buffers (whatever memory follows: a NaN
// now and then) when the time ratio times the pitch scale is below 1/8. R2 has no such limit
// but shrinking 10x it loses 5 dB and puts 440 Hz at 450.

// One streaming instance with the queue that holds its output at a fixed lag: primed for a
// transposition (the library fed its preferred padding, the output it delays by dropped, so
// that its output lines up with its input), then fed and drained in blocks of kFeed frames.
class StreamingLane {
  public:
    static constexpr std::size_t kFeed = 256;

    StreamingLane(std::size_t channels, std::size_t rate)
        : channels_(channels),
          rate_(rate),
          live_(make_live()),
          scratch_(channels * Stretcher::kMaxBlock, 0.0f),
          staging_(channels * kFeed, 0.0f),
          in_ptrs_(channels),
          out_ptrs_(channels) {
        // The library's output trails its input by more than its start delay, most two
        // octaves down (about 5.3 of its preferred start pads); the queue holds enough for the
        // whole transposition range and a caller's block, so the lag is the same at every
        // pitch and the queue never runs dry.
        latency_ = 6 * live_->getPreferredStartPad() + Stretcher::kMaxBlock + kFeed;
        queue_.assign(channels * (latency_ + 4 * Stretcher::kMaxBlock + 8192), 0.0f);
        queue_frames_ = queue_.size() / channels;
    }

    std::size_t latency() const { return latency_; }
    std::size_t start_delay() const { return start_delay_; }
    // Whether input came since the last priming.
    bool fed() const { return fed_; }

    void set_pitch(float semitones) { live_->setPitchScale(pitch_scale(semitones)); }

    // A new instance each time (the library's own reset leaves it sounding unlike a new one);
    // allocates.
    void prime(float semitones) {
        live_ = make_live();
        set_pitch(semitones);
        start_delay_ = live_->getStartDelay();
        std::ranges::fill(queue_, 0.0f);
        read_ = 0;
        queued_ = latency_;
        to_drop_ = start_delay_;
        std::ranges::fill(staging_, 0.0f);
        staged_ = 0;
        for (std::size_t pad = live_->getPreferredStartPad(); pad > 0;) {
            const std::size_t n = std::min(pad, kFeed);
            for (std::size_t c = 0; c < channels_; ++c) in_ptrs_[c] = &staging_[c * kFeed];
            live_->process(in_ptrs_.data(), n, false);
            pad -= n;
            drain();
        }
        fed_ = false;
    }

    void process(const float* input, std::size_t frames, float* output) {
        fed_ = true;
        for (std::size_t j = 0; j < frames; ++j) {
            for (std::size_t c = 0; c < channels_; ++c)
                staging_[c * kFeed + staged_] = input[j * channels_ + c];
            if (++staged_ == kFeed) feed_staged();
        }
        for (std::size_t j = 0; j < frames; ++j) {
            if (queued_ == 0) {
                for (std::size_t c = 0; c < channels_; ++c) output[j * channels_ + c] = 0;
                continue;
            }
            for (std::size_t c = 0; c < channels_; ++c)
                output[j * channels_ + c] = queue_[read_ * channels_ + c];
            read_ = (read_ + 1) % queue_frames_;
            --queued_;
        }
    }

  private:
    std::unique_ptr<RB> make_live() const {
        auto live = std::make_unique<RB>(rate_, channels_, kStreaming, 1.0, 1.0);
        live->setMaxProcessSize(kFeed);
        return live;
    }

    // The library always gets blocks of kFeed frames, so its output does not depend on how
    // the caller cuts the stream.
    void feed_staged() {
        for (std::size_t c = 0; c < channels_; ++c) in_ptrs_[c] = &staging_[c * kFeed];
        live_->process(in_ptrs_.data(), kFeed, false);
        staged_ = 0;
        drain();
    }

    // Moves what the library has ready into the queue, dropping its start delay.
    void drain() {
        for (int ready = live_->available(); ready > 0; ready = live_->available()) {
            const std::size_t n =
                std::min<std::size_t>(static_cast<std::size_t>(ready), Stretcher::kMaxBlock);
            for (std::size_t c = 0; c < channels_; ++c)
                out_ptrs_[c] = &scratch_[c * Stretcher::kMaxBlock];
            const std::size_t got = live_->retrieve(out_ptrs_.data(), n);
            for (std::size_t j = 0; j < got; ++j) {
                if (to_drop_ > 0) {
                    --to_drop_;
                    continue;
                }
                if (queued_ == queue_frames_) break;
                const std::size_t w = (read_ + queued_) % queue_frames_;
                for (std::size_t c = 0; c < channels_; ++c)
                    queue_[w * channels_ + c] = scratch_[c * Stretcher::kMaxBlock + j];
                ++queued_;
            }
        }
    }

    std::size_t channels_;
    std::size_t rate_;
    std::unique_ptr<RB> live_;
    std::vector<float> scratch_;
    std::vector<float> staging_;
    std::size_t staged_ = 0;
    std::vector<const float*> in_ptrs_;
    std::vector<float*> out_ptrs_;
    std::vector<float> queue_;
    std::size_t queue_frames_ = 0;
    std::size_t read_ = 0;
    std::size_t queued_ = 0;
    std::size_t start_delay_ = 0;
    std::size_t to_drop_ = 0;
    std::size_t latency_ = 0;
    bool fed_ = false;
};

thread_local std::uint64_t primings_here = 0;

// Streaming runs on one of two lanes: a reset swaps in the other, primed beforehand on the
// primer's thread, and asks for the old one to be primed in turn, so the render thread never
// primes. A reset before that is done, of a lane that was fed, silences the output until it is.
class RubberBandStretcher final : public Stretcher, LanePrimer::Client {
  public:
    RubberBandStretcher(std::size_t channels, float sample_rate)
        : channels_(std::max<std::size_t>(channels, 1)),
          rate_(static_cast<std::size_t>(std::max(sample_rate, 1.0f))) {}

    ~RubberBandStretcher() override {
        if (primer_) primer_->remove(this);
    }

    void set_transpose_semitones(float semitones, float) override {
        semitones_ = semitones;
        target_.store(semitones, std::memory_order_release);
        if (!primer_) return;
        if (!waiting_) lanes_[active_]->set_pitch(semitones);
        int ready = kReady;
        if (standby_.compare_exchange_strong(ready, kWanted, std::memory_order_acq_rel))
            primer_->wake();
    }

    // The lanes are made here, so that a one-shot stretch makes none.
    void prepare() override {
        const float semitones = target_.load(std::memory_order_acquire);
        for (auto& lane : lanes_) {
            if (!lane) lane = std::make_unique<StreamingLane>(channels_, rate_);
            lane->prime(semitones);
            ++primings_here;
        }
        waiting_ = false;
        standby_.store(kReady, std::memory_order_release);
        if (!primer_) {
            primer_ = LanePrimer::shared();
            primer_->add(this);
        }
    }

    bool standby_ready() const override {
        return standby_.load(std::memory_order_acquire) == kReady;
    }

    void process(const float* input, std::size_t frames, float* output) override {
        frames = std::min(frames, kMaxBlock);
        if (waiting_ || !primer_) {
            if (!primer_ || !swap_in()) {
                std::fill_n(output, frames * channels_, 0.0f);
                return;
            }
            waiting_ = false;
        }
        lanes_[active_]->process(input, frames, output);
    }

    bool exact(const float* input, std::size_t input_frames, float* output,
               std::size_t output_frames) override {
        if (input_frames < kMinExactFrames) return false;
        // A shrink deeper than the fine engine takes in one pass runs in several: the first
        // shifts the pitch and shrinks as far as it may, the others shrink at the pitch kept.
        const float* from = input;
        std::size_t frames = input_frames;
        double pitch = pitch_scale(semitones_);
        std::vector<float> stage;
        while (static_cast<double>(output_frames) / static_cast<double>(frames) * pitch <
               kFinestShrink) {
            const auto next = static_cast<std::size_t>(
                std::ceil(static_cast<double>(frames) * kFinestShrink / pitch));
            std::vector<float> shrunk(next * channels_);
            one_pass(from, frames, shrunk.data(), next, pitch);
            stage = std::move(shrunk);
            from = stage.data();
            frames = next;
            pitch = 1;
        }
        one_pass(from, frames, output, output_frames, pitch);
        if (output_frames != input_frames)
            realign_onsets({input, input_frames * channels_}, {output, output_frames * channels_},
                           static_cast<double>(output_frames) / static_cast<double>(input_frames));
        return true;
    }

    void reset() override {
        if (!primer_ || waiting_ || !lanes_[active_]->fed()) return;
        waiting_ = !swap_in();
    }

    std::size_t input_latency() const override {
        return primer_ ? lanes_[active_]->start_delay() : 0;
    }
    std::size_t output_latency() const override {
        return primer_ ? lanes_[active_]->latency() - lanes_[active_]->start_delay() : 0;
    }

  private:
    // The standby lane: to be primed, being primed, primed, being taken by the render thread.
    static constexpr int kWanted = 0, kPriming = 1, kReady = 2, kTaking = 3;

    // Takes the primed lane when there is one and asks for the other to be primed. The lane is
    // held while the sides change, so a primer asking again for a moved transposition cannot
    // claim it meanwhile.
    bool swap_in() {
        int ready = kReady;
        if (!standby_.compare_exchange_strong(ready, kTaking, std::memory_order_acquire))
            return false;
        active_ ^= 1;
        standby_.store(kWanted, std::memory_order_release);
        primer_->wake();
        return true;
    }

    void prime_asked() override {
        for (;;) {
            int wanted = kWanted;
            if (!standby_.compare_exchange_strong(wanted, kPriming, std::memory_order_acq_rel))
                return;
            const float semitones = target_.load(std::memory_order_acquire);
            lanes_[active_ ^ 1]->prime(semitones);
            ++primings_here;
            standby_.store(kReady, std::memory_order_release);
            // A transposition set meanwhile asks again, unless the lane is being taken or was.
            if (target_.load(std::memory_order_acquire) == semitones) return;
            int ready = kReady;
            if (!standby_.compare_exchange_strong(ready, kWanted, std::memory_order_acq_rel))
                return;
        }
    }

    // One run of the fine engine over the whole input, which becomes exactly `output_frames`;
    // the time ratio times the pitch scale is kFinestShrink at least.
    void one_pass(const float* input, std::size_t input_frames, float* output,
                  std::size_t output_frames, double pitch) {
        RB rb(rate_, channels_, kOneShot,
              static_cast<double>(output_frames) / static_cast<double>(input_frames), pitch);
        rb.setExpectedInputDuration(input_frames);
        std::vector<std::vector<float>> planes(channels_, std::vector<float>(input_frames));
        for (std::size_t c = 0; c < channels_; ++c)
            for (std::size_t j = 0; j < input_frames; ++j) planes[c][j] = input[j * channels_ + c];
        std::vector<const float*> ptrs(channels_);
        const std::size_t step = 4096;
        rb.setMaxProcessSize(step);
        const auto feed = [&](bool studying) {
            for (std::size_t at = 0; at < input_frames; at += step) {
                const std::size_t n = std::min(step, input_frames - at);
                for (std::size_t c = 0; c < channels_; ++c) ptrs[c] = planes[c].data() + at;
                if (studying)
                    rb.study(ptrs.data(), n, at + n == input_frames);
                else {
                    rb.process(ptrs.data(), n, at + n == input_frames);
                    collect(rb, output, output_frames);
                }
            }
        };
        got_ = 0;
        feed(true);
        feed(false);
        while (rb.available() > 0) collect(rb, output, output_frames);
        for (std::size_t j = got_; j < output_frames; ++j)
            for (std::size_t c = 0; c < channels_; ++c) output[j * channels_ + c] = 0;
    }

    // The fine engine sets a stretched onset where the analysis frame that first sees it
    // puts it, which is (ratio - 1) times that frame's lead early: about 240 frames at 2x (the
    // rubberband tool does the same). The whole output moves by the onsets' median lead, so an
    // isolated onset lands on its place; onsets a stretch apart keep the spread of the
    // engine's hop between them.
    void realign_onsets(std::span<const float> input, std::span<float> output, double ratio) const {
        const std::int64_t lead = onset_lead(input, output, channels_, ratio);
        const std::size_t frames = output.size() / channels_;
        const std::size_t by = static_cast<std::size_t>(lead < 0 ? -lead : lead);
        if (lead == 0 || by >= frames) return;
        const std::size_t shift = by * channels_;
        if (lead > 0) {
            std::copy_backward(output.begin(), output.end() - static_cast<std::ptrdiff_t>(shift),
                               output.end());
            std::fill(output.begin(), output.begin() + static_cast<std::ptrdiff_t>(shift), 0.0f);
        } else {
            std::copy(output.begin() + static_cast<std::ptrdiff_t>(shift), output.end(),
                      output.begin());
            std::fill(output.end() - static_cast<std::ptrdiff_t>(shift), output.end(), 0.0f);
        }
    }

    // Appends the one-shot output the library has ready, up to `limit` frames.
    void collect(RB& rb, float* output, std::size_t limit) {
        for (int ready = rb.available(); ready > 0; ready = rb.available()) {
            std::vector<std::vector<float>> planes(channels_, std::vector<float>(ready));
            std::vector<float*> ptrs(channels_);
            for (std::size_t c = 0; c < channels_; ++c) ptrs[c] = planes[c].data();
            const std::size_t got = rb.retrieve(ptrs.data(), static_cast<std::size_t>(ready));
            for (std::size_t j = 0; j < got && got_ < limit; ++j, ++got_)
                for (std::size_t c = 0; c < channels_; ++c)
                    output[got_ * channels_ + c] = planes[c][j];
        }
    }

    std::size_t channels_;
    std::size_t rate_;
    std::unique_ptr<StreamingLane> lanes_[2];  // made by the first prepare
    std::size_t active_ = 0;  // the render thread's; the primer reads it only while priming
    bool waiting_ = false;    // the active lane was reset and no primed one was there
    float semitones_ = 0;     // for the one-shot stretch
    std::atomic<float> target_{0};
    std::atomic<int> standby_{kWanted};
    std::shared_ptr<LanePrimer> primer_;
    std::size_t got_ = 0;
};

}  // namespace

double pitch_scale(float semitones) {
    return std::pow(2.0, semitones / 12.0);
}

std::uint64_t Stretcher::primings_on_this_thread() {
    return primings_here;
}

std::unique_ptr<Stretcher> Stretcher::create(std::size_t channels, float sample_rate) {
    return std::make_unique<RubberBandStretcher>(channels, sample_rate);
}

}  // namespace audio
