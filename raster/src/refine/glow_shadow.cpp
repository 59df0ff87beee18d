/*
 * Draws a glow and a drop shadow, each by way of a blurred helper picture. The glow keeps the
 * bright parts of a copy, blurs them and adds them on top; the shadow takes the shifted alpha,
 * blurs it and lays it, tinted, beneath. The helper is finished before the picture is written,
 * because it is made from the picture's own samples. Lengths are multiplied by the placement's
 * scale first.
 */
#include "raster/refine/glow_shadow.hpp"

#include <algorithm>
#include <cmath>

#include "raster/blur/gaussian.hpp"
#include "raster/rounding.hpp"
#include "raster/row_loop.hpp"

namespace raster {
namespace {

float narrowed(float v, double scale) {
    return static_cast<float>(static_cast<double>(v) * scale);
}

}  // namespace

void CpuKernel<GlowEffect>::apply(const GlowEffect& e, PictureData& picture,
                                  const EffectPlacement& placement) {
    if (!(e.intensity > 0) || picture.channels != 4) return;
    PictureData glow = picture;
    const float lo = e.threshold - 0.05f, hi = e.threshold + 0.05f;
    // At a very large threshold the 0.05 is lost to float rounding and lo equals hi; a plain step
    // then avoids dividing by zero.
    const bool hard = lo >= hi;
    for_each_picture_row(glow, [&](std::size_t, std::span<float> row) {
        for (std::size_t i = 0; i < row.size(); i += 4) {
            const float a = row[i + 3];
            // The luminance below is divided by alpha, so zero must not get through.
            if (a <= 0) continue;
            // Dividing by alpha undoes the premultiplication: white at half alpha measures 1, not
            // 0.5.
            const float l = std::max(
                (0.2126f * row[i] + 0.7152f * row[i + 1] + 0.0722f * row[i + 2]) / a, 0.0f);
            // The sRGB curve, so the threshold applies to encoded brightness: linear 0.5 compares
            // as about 0.735.
            const float enc =
                l <= 0.0031308f ? 12.92f * l : 1.055f * std::pow(l, 0.41666666f) - 0.055f;
            float k;
            if (hard) {
                k = enc >= lo ? 1.0f : 0.0f;
            } else {
                const float t = std::clamp((enc - lo) / (hi - lo), 0.0f, 1.0f);
                // Eases in over the band: with threshold 0.8, a value of 0.8 gives k = 0.5 and
                // 0.825 gives about 0.84.
                k = t * t * (3.0f - 2.0f * t);
            }
            for (int c = 0; c < 4; ++c)
                row[i + c] = e.color ? (*e.color)[c] * a * k : row[i + c] * k;
        }
    });
    gaussian_blur(glow, narrowed(e.radius, placement.scale));
    const float intensity = e.intensity;
    for_each_picture_row(picture, [&](std::size_t y, std::span<float> row) {
        const float* g = glow.samples.data() + y * row.size();
        for (std::size_t i = 0; i < row.size(); i += 4) {
            // Colour is added without an upper limit, while alpha only fills what is left: 0.5
            // under a glow alpha of 0.4 at intensity 1 becomes 0.7.
            for (int c = 0; c < 3; ++c) row[i + c] = row[i + c] + g[i + c] * intensity;
            row[i + 3] = std::min(row[i + 3] + (1.0f - row[i + 3]) * g[i + 3] * intensity, 1.0f);
        }
    });
}

void CpuKernel<DropShadowEffect>::apply(const DropShadowEffect& e, PictureData& picture,
                                        const EffectPlacement& placement) {
    if (picture.channels != 4) return;
    const float d = narrowed(e.distance, placement.scale);
    const float theta = e.direction * 0.017453292f;
    // Direction 0 moves the shadow up and 90 to the right; 180 with distance 10 gives dy = 10,
    // downward.
    const float dx = std::sin(theta) * d, dy = -std::cos(theta) * d;
    const std::size_t w = picture.width, h = picture.height;
    PictureData shape{std::vector<float>(w * h, 0.0f), w, h, 1};
    // Reads 0 outside the picture, so any index is allowed.
    const auto alpha = [&](std::int64_t i, std::int64_t j) {
        if (i < 0 || j < 0 || i >= static_cast<std::int64_t>(w) ||
            j >= static_cast<std::int64_t>(h))
            return 0.0f;
        return picture
            .samples[4 * (static_cast<std::size_t>(j) * w + static_cast<std::size_t>(i)) + 3];
    };
    for_each_picture_row(shape, [&](std::size_t row, std::span<float> out) {
        // Each output pixel looks back along the offset: row 10 with dy = 2.5 reads at 7.5 and
        // mixes rows 7 and 8 equally.
        const float sy = (static_cast<float>(row) + 0.5f - dy) - 0.5f;
        // Casting a float beyond the 64-bit range would be undefined, hence the saturation for
        // vast offsets.
        const auto y0 = saturate_to<std::int64_t>(std::floor(sy));
        const float fy = sy - static_cast<float>(y0);
        for (std::size_t col = 0; col < w; ++col) {
            const float sx = (static_cast<float>(col) + 0.5f - dx) - 0.5f;
            const auto x0 = saturate_to<std::int64_t>(std::floor(sx));
            const float fx = sx - static_cast<float>(x0);
            // neighbours one beyond a saturated index lie outside the picture anyway
            const std::int64_t x1 = x0 == INT64_MAX ? x0 : x0 + 1,
                               y1 = y0 == INT64_MAX ? y0 : y0 + 1;
            out[col] = (1.0f - fy) * (alpha(x0, y0) * (1.0f - fx) + alpha(x1, y0) * fx) +
                       fy * (alpha(x0, y1) * (1.0f - fx) + alpha(x1, y1) * fx);
        }
    });
    gaussian_blur(shape, narrowed(e.softness, placement.scale) * 0.5f);
    Rgba s;
    for (int c = 0; c < 4; ++c) s[c] = e.color[c] * e.opacity;
    for_each_picture_row(picture, [&](std::size_t y, std::span<float> row) {
        const float* m = shape.samples.data() + y * w;
        for (std::size_t x = 0; x < w; ++x) {
            float* p = row.data() + 4 * x;
            // The shadow shows only where the picture lets it: an opaque pixel is unchanged, and
            // one with alpha 0.25 takes 75 % of it.
            const float under = 1.0f - p[3];
            for (int c = 0; c < 4; ++c) p[c] = p[c] + s[c] * m[x] * under;
        }
    });
}

}  // namespace raster
