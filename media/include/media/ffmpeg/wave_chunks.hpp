#pragma once
// The chunks of a WAV file, checked before FFmpeg's WAV reader reads them: that reader allocates
// what a tag chunk declares, bounded only by the declared size of the chunk around it, so a small
// file could make it take gigabytes.

#include <expected>
#include <string_view>

#include "base/io_error.hpp"
#include "media/media_file.hpp"

namespace media::ffmpeg {

// The detail of the refusal.
inline constexpr std::string_view chunk_past_end = "a chunk runs past the end of the file";

// For a "RIFF", "RIFX", "RF64" or "BW64" file of form "WAVE": false when a chunk that FFmpeg's WAV
// reader reaches declares a size running past the end of the file. The walk starts at offset 12
// and goes on after each chunk (sizes little-endian, big-endian in "RIFX"; a pad byte after an odd
// size, none after "RF64"'s and "BW64"'s leading "ds64"); it ends at a header that does not fit,
// at a chunk ending at the end of the file, and at a "data" chunk whose size is unknown (0 or
// 0xFFFFFFFF, or in "RF64" and "BW64" files the one "ds64" gives) or reaches the end of the file,
// since the sound of a cut recording may. Every other file: true. Fails only with a read error.
std::expected<bool, base::IoError> wave_chunks_fit(const MediaFile& file);

}  // namespace media::ffmpeg
