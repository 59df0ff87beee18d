#pragma once
// The system codec: Linux has no system audio file service, so the platform's sound reader
// stands in for it. It serves the sound that FFmpeg's own decoders refuse in the system's
// formats, six-channel Opus in an MP4 or QuickTime file for one.

#include <expected>
#include <filesystem>

#include "audio/audio_limits.hpp"
#include "audio/decode/decoded_audio.hpp"
#include "base/media_error.hpp"

namespace audio {

// The sound of the file's first sound track, with the codec "aac" for AAC and "system" for the
// others, no bit depth, tags or chapters. Invalid "path cannot be passed to the system" for a
// path that is not UTF-8; a failing step of the reader is Unsupported "system codec could not
// {open the file, read the format, decode} ({the reader's error})"; the limits as for
// decode_audio_file.
std::expected<DecodedAudio, base::AudioError> decode_with_system_codec(
    const std::filesystem::path& path, const AudioLimits& limits);

}  // namespace audio
