#pragma once
// The ".cube" text form of colour lookup tables.

#include <cstdint>
#include <expected>
#include <string_view>

#include "color/colour_error.hpp"
#include "color/cube_lut.hpp"

namespace color {

// The longest text parse_lut_text reads: 96 MiB.
inline constexpr std::uint64_t lut_text_limit = 100663296;

// Reads a ".cube" text: TITLE, LUT_1D_SIZE, LUT_3D_SIZE, DOMAIN_MIN, DOMAIN_MAX,
// LUT_1D_INPUT_RANGE and LUT_3D_INPUT_RANGE lines, other keyword lines ignored, then the table
// rows (shaper first, then the cube red fastest); "#" starts a comment, one leading byte-order
// mark is skipped. Fails with LutTooLarge for a text above lut_text_limit, else with
// LutUnreadable naming the first fault in reading order. The result keeps a copy of every
// input byte and their BLAKE3 as its key. Pure; callable from any thread.
std::expected<CubeLut, ColourError> parse_lut_text(std::string_view bytes);

}  // namespace color
