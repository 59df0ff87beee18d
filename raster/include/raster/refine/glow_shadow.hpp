#pragma once
// Glow (the bright parts of the layer, or a colour in their shape, blurred and added on top) and
// drop shadow (the layer's alpha shifted, blurred and laid under the layer in a colour). Both
// draw into the margin the walk gives them.

#include "raster/cpu_effect_dispatch.hpp"

namespace raster {

template <>
struct CpuKernel<GlowEffect> {
    static void apply(const GlowEffect& effect, PictureData& picture,
                      const EffectPlacement& placement);
};

template <>
struct CpuKernel<DropShadowEffect> {
    static void apply(const DropShadowEffect& effect, PictureData& picture,
                      const EffectPlacement& placement);
};

}  // namespace raster
