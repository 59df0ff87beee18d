#pragma once
// The lens flare: the light of a bright source seen through a lens added to the layer (a soft
// core, a thin ring, a horizontal streak and four ghost discs on the line from the source
// through the middle of the layer box). The light is added to the premultiplied colour, the
// alpha rises to cover it (up to 1), and no channel exceeds the new alpha.

#include "raster/cpu_effect_dispatch.hpp"

namespace raster {

template <>
struct CpuKernel<LensFlareEffect> {
    static void apply(const LensFlareEffect& effect, PictureData& picture,
                      const EffectPlacement& placement);
};

}  // namespace raster
