#pragma once
// The warps about a centre point: twirl (turns the inside of a circle, most at the centre),
// bulge (magnifies or pinches the inside of a circle), mirror (reflects the picture across a
// line through the centre) and the radial blur (the mean of 32 samples along a zoom ray or a
// spin arc). Each reads its source positions through bilinear from a private copy, so sources
// outside the picture bring transparency in. None draws outside its picture.

#include "raster/cpu_effect_dispatch.hpp"

namespace raster {

#define LUMORA_CENTRE_WARP(Record)                                    \
    template <>                                                       \
    struct CpuKernel<Record> {                                        \
        static void apply(const Record& effect, PictureData& picture, \
                          const EffectPlacement& placement);          \
    }

LUMORA_CENTRE_WARP(TwirlEffect);
LUMORA_CENTRE_WARP(BulgeEffect);
LUMORA_CENTRE_WARP(MirrorEffect);
LUMORA_CENTRE_WARP(RadialBlurEffect);

#undef LUMORA_CENTRE_WARP

}  // namespace raster
