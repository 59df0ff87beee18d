#pragma once
// The finest level of a waveform: per channel the lowest and highest sample of each run of 256.

#include <cstddef>
#include <span>
#include <vector>

#include "media/waveform.hpp"

namespace audio {

constexpr std::size_t waveform_peak_samples = media::WaveformBuilder::block_frames;

// One list per channel, in channel order: a channel of n samples gets ceil(n / 256) peaks, the
// last over the remainder. NaN samples are left out, so a run of NaN alone gives min 32767 and
// max -32767; infinities clamp to the ends. The channels are split in halves over oneTBB's
// pool; the result is the one a single thread gives.
std::vector<std::vector<media::Peak>> compute_waveform_peaks(
    std::span<const std::vector<float>> channels);

}  // namespace audio
