#include "raster/adjust/adjust_effects.hpp"
#include "raster/adjust/tone_lut.hpp"

namespace raster {

void CpuKernel<CurvesEffect>::apply(const CurvesEffect& e, PictureData& picture,
                                    const EffectPlacement&) {
    // an absent channel curve is the diagonal; the master goes as given
    const Curve diagonal{{0, 0}, {1, 1}};
    ToneLut::build(CurvesTone{e.master, e.red.value_or(diagonal), e.green.value_or(diagonal),
                              e.blue.value_or(diagonal)})
        .apply_premultiplied(picture);
}

}  // namespace raster
