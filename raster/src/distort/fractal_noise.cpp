#include "raster/distort/fractal_noise.hpp"

#include <algorithm>
#include <cmath>

#include "raster/hash01.hpp"
#include "raster/rounding.hpp"

namespace raster {
namespace {

float smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

// The lattice index after v, wrapping at the end of the 32-bit range.
std::int32_t next(std::int32_t v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) + 1u);
}

}  // namespace

float vnoise(float x, float y, std::uint32_t seed) {
    const float x0 = std::floor(x);
    const float y0 = std::floor(y);
    const float u = smooth(x - x0);
    const float v = smooth(y - y0);
    const std::int32_t xi = saturate_to<std::int32_t>(x0);
    const std::int32_t yi = saturate_to<std::int32_t>(y0);
    const float a = hash01(xi, yi, seed);
    const float b = hash01(next(xi), yi, seed);
    const float c = hash01(xi, next(yi), seed);
    const float d = hash01(next(xi), next(yi), seed);
    const float top = a + (b - a) * u;
    const float bottom = c + (d - c) * u;
    return top + (bottom - top) * v;
}

float evolving(float x, float y, std::uint32_t seed, float z) {
    const float z0 = std::floor(z);
    const float k = smooth(z - z0);
    const auto zi = static_cast<std::uint32_t>(saturate_to<std::int32_t>(z0));
    const std::uint32_t s0 = seed + 7919u * zi;
    const float a = vnoise(x, y, s0);
    const float b = vnoise(x, y, s0 + 7919u);
    return a + (b - a) * k;
}

float fractal(std::uint32_t seed, std::uint32_t octaves, float x, float y, float z) {
    const std::uint32_t n = std::clamp<std::uint32_t>(octaves, 1, 10);
    float sum = 0, norm = 0, amplitude = 1, frequency = 1;
    for (std::uint32_t o = 0; o < n; ++o) {
        sum += evolving(x * frequency, y * frequency, seed + 131u * o, z) * amplitude;
        norm += amplitude;
        amplitude *= 0.5f;
        frequency *= 2.0f;
    }
    return sum / norm;
}

}  // namespace raster
