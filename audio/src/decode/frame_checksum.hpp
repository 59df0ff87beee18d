#pragma once
// The CRC-16 that closes each FLAC frame (polynomial 0x8005, most significant bit first, from 0),
// which comes to zero over a whole frame with its footer. Folded by carry-less multiplication
// where the processor has it, else by FFmpeg's table.

#include <cstdint>
#include <span>

namespace audio {

// The CRC-16 of `bytes` is zero.
bool frame_checksum_holds(std::span<const std::uint8_t> bytes);

}  // namespace audio
