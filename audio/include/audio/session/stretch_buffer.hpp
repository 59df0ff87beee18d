#pragma once
// A whole sound played in an exact number of frames at its own rate, its pitch moved.

#include <cstdint>
#include <expected>

#include "base/media_error.hpp"
#include "media/cache/audio_buffer.hpp"

namespace audio {

// No channels give no channels; empty channels give `frames` frames of silence. Otherwise the
// stretcher's one shot, aligned at both ends; Invalid "audio too short to stretch" for a sound
// shorter than the stretcher works on.
std::expected<media::AudioBuffer, base::AudioError> stretch_buffer(const media::AudioBuffer& buffer,
                                                                   std::uint64_t frames,
                                                                   float semitones);

}  // namespace audio
