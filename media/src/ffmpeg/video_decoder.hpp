#pragma once
// The video decoder of the platform layer: FFmpeg's software decoders, frames converted to
// packed BGRA or full-range NV12; a seek goes back to a key frame and decodes forward. Of the
// frames a read toward a time passes by, only those that others refer to are decoded. A seek
// that FFmpeg refuses fails with Decode "could not seek to {seconds} s", the time asked for.

#include <expected>
#include <filesystem>
#include <memory>

#include "base/media_limits.hpp"
#include "media/video_reader.hpp"

namespace media::ffmpeg {

std::expected<std::unique_ptr<VideoDecoder>, base::MediaError> open_video_decoder(
    const std::filesystem::path& path, const VideoReadOptions& options,
    const base::MediaLimits& limits);

}  // namespace media::ffmpeg
