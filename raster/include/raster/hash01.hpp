#pragma once
// The position hash that noise, dissolve, grain, block wipes and value noise share on both
// renderers: a pixel or cell position and a seed to a value in [0, 1).

#include <cstdint>

namespace raster {

// Wrapping 32-bit arithmetic on the bit patterns of x and y, in place on x (one value or a vector
// of unsigned lanes, in a row y): x becomes the top 24 bits of the mixed hash.
template <class Uints>
constexpr void hash01_bits(Uints& x, std::uint32_t y, std::uint32_t seed) {
    Uints h = (x * 0x9E3779B1u) ^ (y * 0x85EBCA77u) ^ (seed * 0xC2B2AE3Du);
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    x = h >> 8;
}

// hash01_bits as a fraction.
constexpr float hash01(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    auto h = static_cast<std::uint32_t>(x);
    hash01_bits(h, static_cast<std::uint32_t>(y), seed);
    return static_cast<float>(h) * 0x1p-24f;
}

}  // namespace raster
