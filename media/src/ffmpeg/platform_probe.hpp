#pragma once
// The platform layer's part of a probe: tracks, their facts and the duration as FFmpeg's
// demuxers see them.

#include <expected>
#include <filesystem>

#include "base/media_error.hpp"
#include "base/media_limits.hpp"
#include "media/media_probe.hpp"

namespace media::ffmpeg {

// The answer with path, tracks in container order, duration and reader "FFmpeg". Unsupported
// "the system cannot read this file" when no allowed demuxer finds a picture or sound track;
// Limit "too many streams" above max_streams.
std::expected<MediaProbe, base::MediaError> platform_probe(const std::filesystem::path& path,
                                                           const base::MediaLimits& limits);

}  // namespace media::ffmpeg
