/*
 * Shades a four-channel picture as if its blurred alpha were a raised surface lit from one side.
 * The alpha is copied into a height plane of its own and blurred, and the slope of that plane
 * along the light direction then lightens or darkens red, green and blue.
 */
#include <algorithm>
#include <cmath>

#include "raster/blur/gaussian.hpp"
#include "raster/colour_look.hpp"
#include "raster/refine/refine_effects.hpp"

namespace raster {

void CpuKernel<BevelEffect>::apply(const BevelEffect& e, PictureData& picture,
                                   const EffectPlacement& placement) {
    // The negated comparisons also turn away NaN settings.
    if (!(e.intensity > 0) || !(e.thickness > 0) || picture.channels != 4) return;
    const std::size_t pixels = picture.width * picture.height;
    if (pixels == 0 || picture.samples.size() < 4 * pixels) return;
    const float theta = e.angle * 0.017453292f;
    const float sn = std::sin(theta), cs = std::cos(theta);
    // Thickness 10 at scale 0.5 gives sigma 2.5.
    const float sigma = std::max(
        static_cast<float>(static_cast<double>(e.thickness) * placement.scale) * 0.5f, 0.3f);
    // A wider blur flattens the slopes about in proportion, so the factor sigma keeps the contrast
    // similar across thicknesses and scales.
    const float depth = std::min(1.0f, e.intensity) * sigma * 2.5f;
    // Rows count downward, so angle 0 points up (0, -1) and angle 90 right (1, 0).
    const float lx = sn, ly = -cs;
    // the blurred alpha is the height of the surface
    PictureData height{std::vector<float>(pixels), picture.width, picture.height, 1};
    const std::size_t w = picture.width, last_row = picture.height - 1;
    for_each_row(picture.height, [&](std::size_t y) {
        for (std::size_t x = y * w; x < (y + 1) * w; ++x)
            height.samples[x] = picture.samples[4 * x + 3];
    });
    gaussian_blur(height, sigma);
    apply_look_planes(picture, [&](std::size_t y, float* r, float* g, float* b, std::size_t n) {
        const float* above = height.samples.data() + w * (y == 0 ? 0 : y - 1);
        const float* here = height.samples.data() + w * y;
        const float* below = height.samples.data() + w * (y == last_row ? y : y + 1);
        const auto shade = [&](std::size_t i, std::size_t left, std::size_t right) {
            const float gx = (here[right] - here[left]) * 0.5f;
            const float gy = (below[i] - above[i]) * 0.5f;
            const float s = std::clamp(-(ly * gy + lx * gx) * depth, -1.0f, 1.0f);
            // s = 0.5 takes 0.4 to 0.7, towards white; s = -0.5 takes it to 0.2, towards black.
            for (float* v : {r + i, g + i, b + i})
                *v = s >= 0 ? *v + (1.0f - *v) * s : *v * (1.0f + s);
        };
        // The end columns stand in for their missing neighbour; with n = 1 both indices are 0 and
        // gx is 0.
        shade(0, 0, std::min<std::size_t>(1, n - 1));
        for (std::size_t i = 1; i + 1 < n; ++i) shade(i, i - 1, i + 1);
        if (n > 1) shade(n - 1, n - 2, n - 1);
    });
}

}  // namespace raster
