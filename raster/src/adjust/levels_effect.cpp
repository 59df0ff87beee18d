/*
 * Packs the five levels settings, in the order input, gamma, output, into a tone that
 * apply_tone_premultiplied applies to the picture.
 */
#include "raster/adjust/adjust_effects.hpp"
#include "raster/adjust/tone_lut.hpp"

namespace raster {

void CpuKernel<LevelsEffect>::apply(const LevelsEffect& e, PictureData& picture,
                                    const EffectPlacement&) {
    apply_tone_premultiplied(
        LevelsTone{{e.input_black, e.input_white, e.gamma, e.output_black, e.output_white}},
        picture);
}

}  // namespace raster
