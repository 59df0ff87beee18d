#pragma once
// The box blur and sharpen effects: the (2r + 1)² mean of edge-held neighbours with
// r = radius x scale rounded, and unsharp masking with a Gaussian of radius x scale pixels at
// amount x 100 percent and threshold 0.

#include "raster/cpu_effect_dispatch.hpp"

namespace raster {

template <>
struct CpuKernel<BoxBlurEffect> {
    static void apply(const BoxBlurEffect& effect, PictureData& picture,
                      const EffectPlacement& placement);
};

template <>
struct CpuKernel<SharpenEffect> {
    static void apply(const SharpenEffect& effect, PictureData& picture,
                      const EffectPlacement& placement);
};

}  // namespace raster
