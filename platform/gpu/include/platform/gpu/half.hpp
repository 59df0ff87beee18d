#pragma once
// IEEE 754 binary16 conversions, exact in both directions where the value allows: signed
// zeros, subnormals, infinities and NaNs are kept; narrowing rounds to nearest, ties to even.

#include <cstdint>

namespace platform::gpu {

float half_to_float(std::uint16_t half);
std::uint16_t float_to_half(float value);

}  // namespace platform::gpu
