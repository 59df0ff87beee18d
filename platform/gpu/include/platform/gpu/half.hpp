#pragma once
// IEEE 754 binary16 conversions, exact in both directions where the value allows: signed
// zeros, subnormals, infinities and NaNs are kept; narrowing rounds to nearest, ties to even.

#include <cstdint>
#include <span>

namespace platform::gpu {

float half_to_float(std::uint16_t half);
std::uint16_t float_to_half(float value);

// True when the processor has the F16C conversion instructions.
bool has_f16c();
// out[i] = float_to_half(in[i]) for the first min(in.size(), out.size()) values, eight at a time
// with F16C when the processor has it and `hardware` allows; the two paths give the same bits.
void floats_to_halves(std::span<const float> in, std::span<std::uint16_t> out,
                      bool hardware = true);

}  // namespace platform::gpu
