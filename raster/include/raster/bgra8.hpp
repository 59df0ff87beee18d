#pragma once
// Row conversions between 8-bit B, G, R, A bytes and premultiplied linear RGBA floats, one row
// per work item on the data-parallel pool.

#include <array>
#include <cstdint>
#include <span>

#include "raster/srgb.hpp"

namespace raster {

// Premultiplied sRGB-encoded BGRA rows into premultiplied linear RGBA samples. Output row k
// (width x 4 floats of `out`) comes from source row k; a row converts as many pixels as both the
// output row and the source slice hold, the rest of the output row is left as it was. Colour
// bytes above their alpha byte decode as full intensity.
void premul_bgra8_to_linear_par(std::span<const std::span<const std::uint8_t>> rows,
                                std::span<float> out, std::uint64_t width,
                                const std::array<float, 256>& decode);

// Premultiplied linear RGBA samples into straight sRGB-encoded BGRA bytes through the encoding
// table. Output row k (width x 4 bytes) comes from sample row k (width x 4 floats), as many
// pixels as both rows hold. Alpha at or below 0 gives four zero bytes; alpha above 1 counts as 1.
void linear_to_bgra8_par(std::span<std::uint8_t> out, std::span<const float> samples,
                         std::uint64_t width, const SrgbByteTable& encode);

}  // namespace raster
