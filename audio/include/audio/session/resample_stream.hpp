#pragma once
// A sound moved to another sample rate a window at a time, for a stream that plays it as it is
// converted. Windows asked for in order come from one resampler whose state carries from each
// window to the next, so they are `resample_buffer`'s frames of the whole sound to the bit. A
// window before what was made, or far past it, starts the resampler again a whole number of
// the two rates' common periods before it and drops the first `kWarmFrames` it makes: from
// there on the frames differ from the whole conversion by rounding only (below 1e-6 on sound
// within ±1). Its resamplers come from `stock` when one is given.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "audio/session/stream_stock.hpp"

namespace audio {

class ResampleStream {
  public:
    // Frames made and dropped after a start again, before the window asked for.
    static constexpr std::uint64_t kWarmFrames = 8192;

    // The channels (one or two spans of equal length, which must outlive the stream) at `from`
    // Hz, converted to `to` Hz (neither 0): resampled_frames(their length, from, to) frames.
    ResampleStream(std::vector<std::span<const float>> channels, std::uint32_t from,
                   std::uint32_t to, std::shared_ptr<StreamStock> stock = nullptr);
    ResampleStream(const ResampleStream&) = delete;
    ResampleStream& operator=(const ResampleStream&) = delete;

    std::uint64_t frames() const { return frames_; }

    // Converts until frames [first, last) (held to the length) are held; frames before
    // `first` are let go. Silence past what the resampler makes, as in the whole conversion.
    void make(std::uint64_t first, std::uint64_t last);
    // The held frames of channel 0 or 1 (a one-channel sound gives its one channel for both),
    // which start at frame `held_first()`.
    std::span<const float> held(std::size_t channel) const;
    std::uint64_t held_first() const { return held_first_; }

  private:
    void start_at(std::uint64_t frame);
    void convert_until(std::uint64_t frame);

    std::vector<std::span<const float>> in_;
    std::uint32_t from_, to_;
    std::uint64_t frames_;
    std::uint64_t in_period_, out_period_;  // the rates' common period in each one's frames
    std::shared_ptr<StreamStock> stock_;
    Resampler resampler_;
    std::uint64_t fed_ = 0;  // input frames given to the resampler
    bool flushed_ = false;   // the input's end was given
    std::uint64_t held_first_ = 0;
    std::uint64_t drop_ = 0;  // frames still to drop after a start again
    std::vector<std::vector<float>> held_;
    std::vector<std::vector<float>> scratch_;
};

}  // namespace audio
