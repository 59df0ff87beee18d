#pragma once
// The blur effect: a Gaussian of standard deviation radius x scale pixels (narrowed to single
// precision) over the layer picture.

#include "raster/cpu_effect_dispatch.hpp"

namespace raster {

template <>
struct CpuKernel<BlurEffect> {
    static void apply(const BlurEffect& effect, PictureData& picture,
                      const EffectPlacement& placement);
};

}  // namespace raster
