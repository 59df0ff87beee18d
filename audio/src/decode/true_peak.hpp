#pragma once
// The true peak of a stretch of one channel, as the EBU R128 meter finds it: the largest
// magnitude of the sound oversampled four times below 96 kHz and twice below 192 kHz through a
// 49-tap sinc interpolator under a Hann window, the interpolator starting from silence at the
// start of the span. A piece of a span gives the peak of its own frames with the history
// before it, so pieces measured apart give the whole span's peak.

#include <cstdint>
#include <span>

namespace audio {

// The largest magnitude over the oversampled sound of frames [first, end) of `channel`, whose
// span starts at `span_first` (silence before it); at 192 kHz and up, the largest sample.
float true_peak(std::span<const float> channel, std::uint32_t sample_rate, std::uint64_t span_first,
                std::uint64_t first, std::uint64_t end);

}  // namespace audio
