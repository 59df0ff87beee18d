#pragma once
// The number and size tokens of the ".cube" text form.

#include <cstdint>
#include <optional>
#include <string_view>

namespace color {

// A decimal number read as the nearest float: an optional sign, digits with an optional point
// (not both sides empty), an optional exponent; or "inf", "infinity", "nan" in any letter case
// with an optional sign. Magnitudes beyond the float range read as infinity, below its smallest
// step as zero. Nothing for any other token.
std::optional<float> read_number_token(std::string_view token);

// An unsigned decimal integer: an optional "+", then digits only, within 64 bits. Nothing for
// any other token.
std::optional<std::uint64_t> read_size_token(std::string_view token);

}  // namespace color
