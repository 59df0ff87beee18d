#pragma once
// The check of a WAV or AIFF header made on the file's first bytes before FFmpeg reads them, so
// that impossible channel counts and bit depths are refused with their own texts.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>

#include "audio/audio_limits.hpp"
#include "base/media_error.hpp"

namespace audio {

// How much of the file's start the check reads.
constexpr std::size_t header_check_bytes = 262144;

// For a RIFF/RF64 "WAVE" file the "fmt " chunk (Damaged "short format chunk" when its first 16
// bytes are not all in `head`), for a "FORM" "AIFF"/"AIFC" file the "COMM" chunk (Damaged
// "short COMM chunk" when its first 8 bytes are not) through check_header_format. Other files,
// and files without the chunk in `head`, pass.
std::expected<void, base::AudioError> check_file_header(std::span<const std::uint8_t> head,
                                                        const AudioLimits& limits);

// Limit "{n} channels" for 0 or above max_channels; Damaged "{n} bits per sample" outside 1 ... 64.
std::expected<void, base::AudioError> check_header_format(const AudioLimits& limits,
                                                          std::uint64_t channels,
                                                          std::uint64_t bits_per_sample);

}  // namespace audio
