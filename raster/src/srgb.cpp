#include "raster/srgb.hpp"

#include <cmath>

namespace raster {

float srgb_encode(float linear) {
    if (linear <= 0.0031308f) return 12.92f * linear;
    return 1.055f * std::pow(linear, 0.41666666f) - 0.055f;
}

float srgb_decode(float encoded) {
    // In double precision, so that the single-precision result is the exact curve's rounded
    // value: the single-precision quotient raised to 2.4 strays up to 4 units in the last place.
    const double e = encoded;
    if (encoded <= 0.04045f) return static_cast<float>(e / 12.92);
    return static_cast<float>(std::pow((e + 0.055) / 1.055, 2.4));
}

std::uint8_t saturate_byte(float v) {
    if (!(v > 0.0f)) return 0;  // NaN too
    if (v >= 255.0f) return 255;
    return static_cast<std::uint8_t>(v);
}

const std::array<float, 256>& srgb8_to_linear() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i) t[i] = srgb_decode(static_cast<float>(i) / 255.0f);
        return t;
    }();
    return table;
}

SrgbByteTable build_srgb_lut() {
    SrgbByteTable table{};
    for (int i = 0; i < 8192; ++i) {
        const float x = static_cast<float>(i) * 0x1p-13f;
        table[i] = saturate_byte(srgb_encode(x * x) * 255.0f + 0.5f);
    }
    table[8192] = 255;
    return table;
}

const SrgbByteTable& srgb_byte_table() {
    static const SrgbByteTable table = build_srgb_lut();
    return table;
}

}  // namespace raster
