#include "raster/adjust/adjust_effects.hpp"
#include "raster/adjust/tone_lut.hpp"

namespace raster {

void CpuKernel<CurvesEffect>::apply(const CurvesEffect& e, PictureData& picture,
                                    const EffectPlacement&) {
    // an absent channel curve is the diagonal, which changes nothing: no table for it (the
    // diagonal's table reads each value back exactly); the master goes as given
    apply_tone_premultiplied(CurvesTone{e.master, e.red.value_or(Curve{}),
                                        e.green.value_or(Curve{}), e.blue.value_or(Curve{})},
                             picture);
}

}  // namespace raster
