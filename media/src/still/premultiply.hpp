#pragma once
// Undoing premultiplied alpha in interleaved RGBA samples, alpha left unchanged.

#include <cstdint>
#include <span>

namespace media::still {

// 8-bit: for 0 < a < 255 each colour c becomes min(255, (255 c + a/2) / a).
void unpremultiply_rgba8(std::span<std::uint8_t> rgba);

// 16-bit: for 0 < a/65535 < 1 each colour c becomes (c / 65535 / alpha) x 65535 + 0.5, limited
// to 65535 and truncated.
void unpremultiply_rgba16(std::span<std::uint16_t> rgba);

}  // namespace media::still
