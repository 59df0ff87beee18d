/*
 * Paints a night sky with a glowing band, stars, a dark strip and a dim lower part as RGB bytes,
 * computed from the arguments alone. What depends only on the column is worked out once, then each
 * row combines it with its own tint. The shot number shifts the shapes and stars, while a and b
 * set the colours.
 */
#include "shell/selftest/aurora_picture.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace shell::selftest {
namespace {

std::uint8_t channel_byte(float value) {
    // Sums above 1 are cut to 1 before scaling, and the cast drops the fraction: 0.5 becomes 127.5
    // and then 127.
    const float scaled = std::clamp(std::clamp(value, 0.0f, 1.0f) * 255.0f, 0.0f, 255.0f);
    return static_cast<std::uint8_t>(scaled);
}

}  // namespace

std::vector<std::uint8_t> render_aurora_picture(std::uint32_t shot, float a, float b) {
    // Shot 0 gives 5 and shot 1 gives 36. The product is taken at 64 bits, so a large shot number
    // does not wrap.
    const std::int64_t seed = 31 * std::int64_t{shot} + 5;
    const float s = static_cast<float>(seed);
    const float glow_r = 0.1f + 0.6f * a, glow_g = 0.9f - 0.4f * a, glow_b = 0.4f + 0.5f * a;
    // The band's centre, its rays and the horizon depend on the column alone.
    std::array<float, aurora_width> centres, rays, horizons;
    // The sine amplitudes bound the shapes: the centre stays within 0.22 to 0.48, the rays within
    // 0.6 to 1.0 and the horizon within 0.53 to 0.71 of the height.
    for (std::uint32_t x = 0; x < aurora_width; ++x) {
        const float u = static_cast<float>(x) / static_cast<float>(aurora_width);
        centres[x] = sinf(9.0f * u + 0.7f * s) * 0.08f + 0.35f + sinf(21.0f * u) * 0.05f;
        rays[x] = std::fabs(sinf(40.0f * u)) * 0.4f + 0.6f;
        horizons[x] = sinf(7.0f * u + s) * 0.06f + 0.62f + sinf(23.0f * u) * 0.03f;
    }
    // Three bytes per pixel, row by row from the top. out moves on with each byte, so the loops
    // must visit each pixel once, in this order.
    std::vector<std::uint8_t> pixels(std::size_t{aurora_width} * aurora_height * 3);
    std::uint8_t* out = pixels.data();
    for (std::uint32_t y = 0; y < aurora_height; ++y) {
        const float v = static_cast<float>(y) / static_cast<float>(aurora_height);
        const float tint_r = 0.25f * b * v + 0.02f;
        const float tint_g = 0.15f * b * v + 0.03f;
        const float tint_b = 0.2f * (1.0f - v) + 0.08f;
        for (std::uint32_t x = 0; x < aurora_width; ++x) {
            const float d = (v - centres[x]) / 0.09f;
            // Brightness falls off smoothly from the centre: 1 on it, and about 0.37 at 0.09 of
            // the height away, where d is 1.
            const float band = expf(-(d * d));
            const float g = rays[x] * band;
            const float ar = glow_r * g, ag = glow_g * g, ab = glow_b * g;
            // 104729 * y passes the 24 bits a float holds exactly: the rule is on integers.
            const std::int64_t star_index =
                seed + 104729 * std::int64_t{y} + 7919 * std::int64_t{x};
            // For shot 0, y = 9 and x = 77 give 5 + 942561 + 609763 = 1552329 = 997 * 1557, a
            // star. Along a row the pattern repeats every 997 columns.
            const float star = star_index % 997 == 0 ? 0.8f : 0.0f;
            float r, gr, bl;
            if (v <= horizons[x]) {
                r = ar + tint_r;
                gr = ag + tint_g;
                bl = ab + tint_b;
                if (v < 0.5f) {
                    r += star;
                    gr += star;
                    bl += star;
                }
            } else if (v <= 0.8f) {
                // The horizon stays below 0.71 at most, so each column has some of this flat strip
                // before 0.8.
                r = gr = bl = 0.015f;
            } else {
                // Half the glow plus the tint, all dimmed to 30 percent.
                r = (0.5f * ar + tint_r) * 0.3f;
                gr = (0.5f * ag + tint_g) * 0.3f;
                bl = (0.5f * ab + tint_b) * 0.3f;
            }
            *out++ = channel_byte(r);
            *out++ = channel_byte(gr);
            *out++ = channel_byte(bl);
        }
    }
    return pixels;
}

}  // namespace shell::selftest
