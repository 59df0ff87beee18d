#pragma once
// The displacement warps: turbulence (every sampling position pushed by two fractal noise
// fields, up to the amount on each axis) and wave warp (a sine wave travelling in a direction,
// displacing across it). Both anchor their pattern at the layer-unit origin, so padding does not
// move it, and read the unchanged source through bilinear.

#include "raster/cpu_effect_dispatch.hpp"

namespace raster {

template <>
struct CpuKernel<TurbulenceEffect> {
    static void apply(const TurbulenceEffect& effect, PictureData& picture,
                      const EffectPlacement& placement);
};

template <>
struct CpuKernel<WaveWarpEffect> {
    static void apply(const WaveWarpEffect& effect, PictureData& picture,
                      const EffectPlacement& placement);
};

}  // namespace raster
