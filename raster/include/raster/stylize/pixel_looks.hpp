#pragma once
// The per-pixel looks on straight sRGB-encoded colour (colour_look.hpp's conversion): invert,
// sepia, black and white, posterize and noise, and tone, photo filter, tone map, colorize, luma
// key and vignette. Each clamps copies of its parameters, returns at once where the effect is
// invisible, and changes every pixel above the alpha floor from its own colour (the vignette
// also from its position in the layer box). None draws outside its picture.

#include "raster/cpu_effect_dispatch.hpp"

namespace raster {

// The fully saturated colour of a hue in degrees (any value, negative included).
Rgb hue_rgb(float hue);

#define LUMORA_PIXEL_LOOK(Record)                                     \
    template <>                                                       \
    struct CpuKernel<Record> {                                        \
        static void apply(const Record& effect, PictureData& picture, \
                          const EffectPlacement& placement);          \
    }

LUMORA_PIXEL_LOOK(InvertEffect);
LUMORA_PIXEL_LOOK(SepiaEffect);
LUMORA_PIXEL_LOOK(BlackWhiteEffect);
LUMORA_PIXEL_LOOK(PosterizeEffect);
LUMORA_PIXEL_LOOK(NoiseEffect);
LUMORA_PIXEL_LOOK(ToneEffect);
LUMORA_PIXEL_LOOK(PhotoFilterEffect);
LUMORA_PIXEL_LOOK(ToneMapEffect);
LUMORA_PIXEL_LOOK(ColorizeEffect);
LUMORA_PIXEL_LOOK(LumaKeyEffect);
LUMORA_PIXEL_LOOK(VignetteEffect);

#undef LUMORA_PIXEL_LOOK

}  // namespace raster
