#pragma once
// Writes one movie or sound file from the caller's frames and samples, under a temporary name
// beside the target that replaces the target only once the file is complete.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>

#include "base/media_error.hpp"
#include "media/movie_writer_settings.hpp"
#include "media/video_frame.hpp"

namespace media {

// The pictures of the export, asked for with indices from 0 upwards, once in each encoding pass.
class FrameSource {
  public:
    virtual ~FrameSource() = default;
    virtual std::expected<VideoFrame, base::MediaError> frame(std::int64_t index) = 0;
};

// The sound of the export: fills `out` (whole frames of interleaved f32 samples) from sample
// frame `first_frame` on and says how many frames it wrote; the rest is written as silence.
class SoundSource {
  public:
    virtual ~SoundSource() = default;
    virtual std::expected<std::size_t, base::MediaError> fill(std::uint64_t first_frame,
                                                              std::span<float> out) = 0;
};

class ProgressSink {
  public:
    virtual ~ProgressSink() = default;
    // 0 ... 0.98 while writing, then 1.0 once the file is complete.
    virtual void report(float fraction) = 0;
    virtual bool is_cancelled() = 0;
};

struct MovieWriterResult {
    std::filesystem::path path;
    std::uint32_t passes = 1;  // encoding passes that ran, at most 8
};

// Writes the target atomically; on success `result` holds the path written. Every failure
// leaves the target as it was and no temporary file behind. Without a frame source (or with
// no video in the settings) the file has no picture track, without a sound source (or sound)
// no sound track. With `multi_pass`, H.264 and HEVC at a bit rate take two passes over the
// frames, the encoder keeping its statistics in a folder ".passes-XXXXXX" beside the target
// until the export ends; the progress runs to 0.49 in the first pass and to 0.735 in the
// second; everything else takes one pass.
// Failures, beside those of the sources, returned unchanged, and of the file:
// - CodecUnavailable "{codec} is not available on this system" (no encoder for it),
//   "this computer cannot encode the chosen format" and "... the chosen sound format" (the encoder
//   or the container refuses it);
// - Invalid "more than two sound channels cannot be exported yet", "a frame is {w} x {h}, the
//   export {w} x {h}", "the frame is shorter than its size";
// - Encode with the encoder's text, Timeout "the encoder stopped accepting data" after 60 s
//   without progress, Cancelled when the sink says so.
// Of the pass loop: Timeout "the encoder did not start the next pass" after 60 s without it,
// Encode "the encoder went away" when no pass can come any more.
std::expected<void, base::MediaError> write_movie(const std::filesystem::path& target,
                                                  const MovieWriterSettings& settings,
                                                  ProgressSink& progress,
                                                  std::optional<MovieWriterResult>& result,
                                                  FrameSource* frames, SoundSource* sound);

}  // namespace media
