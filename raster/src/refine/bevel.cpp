#include <algorithm>
#include <cmath>

#include "raster/blur/gaussian.hpp"
#include "raster/colour_look.hpp"
#include "raster/refine/refine_effects.hpp"

namespace raster {

void CpuKernel<BevelEffect>::apply(const BevelEffect& e, PictureData& picture,
                                   const EffectPlacement& placement) {
    if (!(e.intensity > 0) || !(e.thickness > 0) || picture.channels != 4) return;
    const float theta = e.angle * 0.017453292f;
    const float sn = std::sin(theta), cs = std::cos(theta);
    const float sigma = std::max(
        static_cast<float>(static_cast<double>(e.thickness) * placement.scale) * 0.5f, 0.3f);
    const float depth = std::min(1.0f, e.intensity) * sigma * 2.5f;
    const float lx = sn, ly = -cs;
    PictureData height = picture;
    gaussian_blur(height, sigma);
    const auto w = static_cast<std::int64_t>(picture.width);
    const auto h = static_cast<std::int64_t>(picture.height);
    const auto b = [&](std::int64_t x, std::int64_t y) {
        x = std::clamp<std::int64_t>(x, 0, w - 1);
        y = std::clamp<std::int64_t>(y, 0, h - 1);
        return height.samples[4 * static_cast<std::size_t>(y * w + x) + 3];
    };
    for_each_picture_row(picture, [&](std::size_t row_index, std::span<float> row) {
        const auto y = static_cast<std::int64_t>(row_index);
        for (std::int64_t x = 0; x < w; ++x) {
            const std::span<float, 4> px(row.data() + 4 * x, 4);
            std::optional<Rgb> c = straight(px);
            if (!c) continue;
            const float gx = (b(x + 1, y) - b(x - 1, y)) * 0.5f;
            const float gy = (b(x, y + 1) - b(x, y - 1)) * 0.5f;
            const float shade = std::clamp(-(ly * gy + lx * gx) * depth, -1.0f, 1.0f);
            for (float& v : *c) v = shade >= 0 ? v + (1.0f - v) * shade : v * (1.0f + shade);
            rejoin(px, *c, rejoined_alpha(px[3]));
        }
    });
}

}  // namespace raster
