/*
 * Divides colour by alpha in place, pixel by pixel; an incomplete pixel at the end of the span
 * stays untouched.
 */
#include "premultiply.hpp"

#include <algorithm>

namespace media::still {

void unpremultiply_rgba8(std::span<std::uint8_t> rgba) {
    for (std::size_t i = 0; i + 4 <= rgba.size(); i += 4) {
        const unsigned a = rgba[i + 3];
        // Zero alpha would divide by zero, and full alpha changes nothing. Otherwise a = 128 and c
        // = 64 give (16320 + 64) / 128 = 128.
        if (a == 0 || a == 255) continue;
        for (std::size_t c = 0; c < 3; ++c)
            rgba[i + c] = static_cast<std::uint8_t>(std::min(255u, (255u * rgba[i + c] + a / 2) / a));
    }
}

void unpremultiply_rgba16(std::span<std::uint16_t> rgba) {
    for (std::size_t i = 0; i + 4 <= rgba.size(); i += 4) {
        const float alpha = static_cast<float>(rgba[i + 3]) / 65535.0f;
        if (!(alpha > 0.0f && alpha < 1.0f)) continue;
        for (std::size_t c = 0; c < 3; ++c) {
            const float v = static_cast<float>(rgba[i + c]) / 65535.0f / alpha * 65535.0f + 0.5f;
            rgba[i + c] = static_cast<std::uint16_t>(std::clamp(std::min(v, 65535.0f), 0.0f, 65535.0f));
        }
    }
}

}  // namespace media::still
