#pragma once
// What a track's parameters state about its format before anything is decoded.

#include <cstdint>
#include <expected>
#include <optional>

#include "audio/audio_limits.hpp"
#include "base/media_error.hpp"

struct AVCodecParameters;
struct AVFormatContext;
struct AVStream;

namespace audio {

// The channel count, or none for an unspecified layout without channels.
std::optional<std::uint64_t> track_channels(const AVCodecParameters& parameters);

// The length in frames when the container states it; none when FFmpeg only estimated it from
// the bit rate, which can be far off.
std::optional<std::uint64_t> stated_frames(const AVFormatContext& input, const AVStream& stream);

// The format check on the stated rate and channels, and Limit "too much audio to hold in
// memory" for a stated length over max_samples; what is not stated is not checked.
std::expected<void, base::AudioError> check_stated_format(const AVFormatContext& input,
                                                          const AVStream& stream,
                                                          const AudioLimits& limits);

}  // namespace audio
