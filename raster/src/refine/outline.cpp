#include <algorithm>

#include "raster/blur/gaussian.hpp"
#include "raster/refine/refine_effects.hpp"
#include "raster/row_loop.hpp"

namespace raster {

void outline_at(PictureData& picture, const PictureData& blurred, const Rgba& colour, float ramp) {
    if (picture.channels != 4 || blurred.channels != 4 || picture.width != blurred.width) return;
    const std::size_t rows = std::min(picture.height, blurred.height);
    const std::size_t row_len = picture.width * 4;
    for_each_row(rows, [&](std::size_t y) {
        float* o = picture.samples.data() + y * row_len;
        const float* b = blurred.samples.data() + y * row_len;
        for (std::size_t i = 0; i < row_len; i += 4) {
            const float k = std::clamp((b[i + 3] - 0.0228f) / ramp + 0.5f, 0.0f, 1.0f);
            const float clear = 1.0f - o[i + 3];
            for (int c = 0; c < 4; ++c) o[i + c] = o[i + c] + colour[c] * k * clear;
        }
    });
}

void CpuKernel<OutlineEffect>::apply(const OutlineEffect& e, PictureData& picture,
                                     const EffectPlacement& placement) {
    const double wpx = static_cast<double>(e.width) * placement.scale;
    if (!(wpx >= 0.2499999925494194) || !(e.color[3] > 0) || picture.channels != 4) return;
    const float sigma = std::max(static_cast<float>(wpx) * 0.5f, 0.3f);
    const float ramp = std::min(0.054f / sigma, 0.0456f);
    PictureData blurred = picture;
    gaussian_blur(blurred, sigma);
    outline_at(picture, blurred, e.color, ramp);
}

}  // namespace raster
