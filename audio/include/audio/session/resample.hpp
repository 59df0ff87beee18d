#pragma once
// A sound moved to another sample rate, keeping its channels.

#include <cstdint>
#include <expected>

#include "base/media_error.hpp"
#include "media/cache/audio_buffer.hpp"

namespace audio {

// round(n x rate / the buffer's rate) frames per channel (a 128-bit product, halves up) at
// `rate`, by soxr's high-quality recipe on each channel; cut or padded with silence to that
// length. The same buffer at an equal rate. Invalid "sample rate 0" for a rate of 0; the
// resampler's own failure as Audio with its text.
std::expected<media::AudioBuffer, base::AudioError> resample_buffer(
    const media::AudioBuffer& buffer, std::uint32_t rate);

// round(frames x to / from) with a 128-bit product, halves up; `from` 0 counts as 1.
std::uint64_t resampled_frames(std::uint64_t frames, std::uint32_t from, std::uint32_t to);

}  // namespace audio
