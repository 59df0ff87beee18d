#pragma once
// The program's primary sound reader: one media file on disk into planar 32-bit float sound
// held wholly in memory, with its codec, bit depth, tags, cover and chapters. Every channel and
// the file's own rate are kept: nothing is mixed down or resampled.
//
// FFmpeg demuxes and decodes (its own trimming of encoder delay and padding stays on); libopus
// decodes Opus packets. Sound that FFmpeg's own decoders refuse in the system's formats (AAC in
// MP4 and friends, CAF) goes through the platform sound reader instead. Media files are hostile:
// memory is taken only for samples actually decoded, within AudioLimits. Blocks until the whole
// file is decoded; safe on any thread.

#include <expected>
#include <filesystem>
#include <string_view>

#include "audio/audio_limits.hpp"
#include "audio/decode/decoded_audio.hpp"
#include "base/media_error.hpp"

namespace audio {

// Failures, besides those of FFmpeg, libopus and the system codec in their own words:
//   Io: the file cannot be opened or read;
//   Limit "{n} channels", Damaged "{n} bits per sample", Damaged "short format chunk" or
//     "short COMM chunk": a WAV or AIFF header, and Damaged "a chunk runs past the end of the
//     file" (media::ffmpeg::chunks_fit), checked before FFmpeg reads the file;
//   Unsupported "no audio track", "audio track without codec parameters", "Opus files with
//     more than two channels";
//   the format check of AudioLimits on the stated format and on the first decoded block;
//   Limit "too much audio to hold in memory": a stated length or the decoded samples past
//     max_samples; Limit "too many packets" past max_packets;
//   Damaged "too many damaged packets", "channel count or sample rate changes inside the
//     file", "no audio could be decoded", "Opus track without channels".
std::expected<DecodedAudio, base::AudioError> decode_audio_file(const std::filesystem::path& path,
                                                                const AudioLimits& limits);

// The extensions (lower-case, without the dot) whose sound the system codec may read when
// FFmpeg's decoders cannot: m4a, m4b, aac, mp4, m4v, mov, 3gp and caf.
bool is_system_codec_extension(std::string_view extension);

}  // namespace audio
