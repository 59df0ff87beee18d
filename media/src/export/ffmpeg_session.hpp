#pragma once
// The encoder session of a movie export on FFmpeg: the muxer over a new file, the picture input
// (two passes of x264 or x265 for a multi-pass export at a bit rate, one pass otherwise) and the
// sound input, which runs at most half a second ahead of the pictures in the file.

#include <expected>
#include <filesystem>
#include <memory>

#include "base/media_error.hpp"
#include "export/encoder_session.hpp"
#include "media/movie_writer_settings.hpp"

namespace media {

// Creates `path`, which must not exist. A picture input comes with video in the settings, a
// sound input with `with_sound` and sound in the settings; two passes need `with_frames`.
// Failures: CodecUnavailable "{codec} is not available on this system", "this computer cannot
// encode the chosen format" and "... the chosen sound format"; Invalid "more than two sound
// channels cannot be exported yet"; the file's creation as Io.
std::expected<std::unique_ptr<EncoderSession>, base::MediaError> open_ffmpeg_session(
    const std::filesystem::path& path, const MovieWriterSettings& settings, bool with_frames,
    bool with_sound);

}  // namespace media
