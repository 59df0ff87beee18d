#pragma once
// The directional and unsharp blurs, and the directional-blur effect. Both blurs read their
// source through copies and hold the picture's edges.

#include "raster/cpu_effect_dispatch.hpp"

namespace raster {

// The mean of n + 1 bilinear samples (n = max(ceil(length), 1)) spaced evenly on a segment of
// `length` pixels centred on each pixel along (cos, -sin) of angle degrees, in pixel-index
// coordinates (pixel (i, j) sits at (i, j)) with the positions held to the picture; length held
// to 0 .. 1000. The samples' offsets are the same for every pixel, so the mean is a fixed
// weighted sum of the pixels they touch.
void directional_blur(PictureData& picture, float angle, float length);

// Unsharp masking of the colour channels (the last channel is alpha): amount in percent
// (0 .. 1000), sigma in pixels (0 .. 1000), threshold on 0 .. 255. A value moves away from the
// Gaussian-blurred one by amount / 100 of their difference where that difference is at least
// max(alpha, 1e-6) x threshold / 255, held to 0 .. max(alpha, value).
void unsharp_blur(PictureData& picture, float amount, float sigma, float threshold);

template <>
struct CpuKernel<DirectionalBlurEffect> {
    static void apply(const DirectionalBlurEffect& effect, PictureData& picture,
                      const EffectPlacement& placement);
};

}  // namespace raster
