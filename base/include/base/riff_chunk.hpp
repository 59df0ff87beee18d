#pragma once
// Appending a chunk of a RIFF file (WAV): its four-character identifier, its length as a
// little-endian 32-bit number, its bytes, and a zero byte after an odd length, so that the next
// chunk starts at an even offset.

#include <cstdint>
#include <span>
#include <vector>

namespace base {

// `id` is four characters, such as "fmt ". The length field counts `bytes` without the pad byte.
void append_riff_chunk(std::vector<std::uint8_t>& out, const char (&id)[5],
                       std::span<const std::uint8_t> bytes);

}  // namespace base
