#include "platform/gpu/half.hpp"

#include <bit>

namespace platform::gpu {

float half_to_float(std::uint16_t h) {
    const std::uint32_t sign = std::uint32_t(h & 0x8000u) << 16;
    const std::uint32_t exponent = (h >> 10) & 0x1fu;
    std::uint32_t mantissa = h & 0x3ffu;
    if (exponent == 0x1f)  // infinity or NaN, payload kept
        return std::bit_cast<float>(sign | 0x7f800000u | (mantissa << 13));
    if (exponent != 0) return std::bit_cast<float>(sign | ((exponent + 112) << 23) | (mantissa << 13));
    if (mantissa == 0) return std::bit_cast<float>(sign);
    // Subnormal: normalise into the float's wider exponent range.
    std::uint32_t e = 113;
    while (!(mantissa & 0x400u)) {
        mantissa <<= 1;
        --e;
    }
    return std::bit_cast<float>(sign | (e << 23) | ((mantissa & 0x3ffu) << 13));
}

std::uint16_t float_to_half(float value) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    const std::uint16_t sign = std::uint16_t((bits >> 16) & 0x8000u);
    const std::uint32_t exponent = (bits >> 23) & 0xffu;
    const std::uint32_t mantissa = bits & 0x7fffffu;
    if (exponent == 0xff)  // infinity, or NaN kept quiet with its top payload bits
        return std::uint16_t(sign | 0x7c00u | (mantissa ? 0x200u | (mantissa >> 13) : 0u));
    const int e = int(exponent) - 127 + 15;
    if (e >= 31) return std::uint16_t(sign | 0x7c00u);  // beyond the range: infinity
    std::uint32_t m;
    int shift;
    if (e <= 0) {
        if (e < -10) return sign;  // below half the smallest subnormal: zero
        m = mantissa | 0x800000u;
        shift = 14 - e;
    } else {
        m = mantissa;
        shift = 13;
    }
    std::uint32_t result = m >> shift;
    const std::uint32_t rest = m & ((1u << shift) - 1);
    const std::uint32_t halfway = 1u << (shift - 1);
    if (rest > halfway || (rest == halfway && (result & 1u))) ++result;
    if (e > 0) result += std::uint32_t(e) << 10;  // a carry out of the mantissa lifts the exponent
    return std::uint16_t(sign | result);
}

}  // namespace platform::gpu
