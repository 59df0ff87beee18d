#pragma once
// The sRGB transfer curve and its two process-wide lookup tables.

#include <array>
#include <cstdint>
#include <span>

namespace raster {

// Linear light to the sRGB encoding (0.0031308, 12.92, 1.055, 0.055, exponent 1/2.4).
float srgb_encode(float linear);
// The sRGB encoding to linear light (the single-precision threshold 0.04045, then 12.92, 1.055,
// 0.055, exponent 2.4), within a unit in the last place of the exact curve.
float srgb_decode(float encoded);

// srgb_encode and srgb_decode of every value in place, for the per-pixel looks: the power curves
// are read from single-precision tables, by each value's exponent and leading mantissa bits,
// with linear interpolation between entries, within two units in the last place of
// srgb_decode and four of srgb_encode (whose own last subtraction rounds away digits near its
// threshold). The linear segments, and values past the tables (2 and above, NaN), go
// through the functions themselves.
void srgb_encode_span(std::span<float> values);
void srgb_decode_span(std::span<float> values);

// Entry b is the linear value of the 8-bit sRGB code b; built once, on first use.
const std::array<float, 256>& srgb8_to_linear();

// Entry i is the 8-bit sRGB code of the linear value (i / 8192)^2, so the table is read at
// sqrt(linear) x 8192.
using SrgbByteTable = std::array<std::uint8_t, 8193>;
SrgbByteTable build_srgb_lut();
// build_srgb_lut's table, built once per process by the first caller.
const SrgbByteTable& srgb_byte_table();

// A float to a byte: truncated after clamping to 0 ... 255, NaN giving 0.
std::uint8_t saturate_byte(float v);

}  // namespace raster
