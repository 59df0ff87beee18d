#include <algorithm>

#include "raster/adjust/adjust_effects.hpp"
#include "raster/adjust/tone_lut.hpp"
#include "raster/row_loop.hpp"
#include "raster/srgb.hpp"

namespace raster {

void CpuKernel<LevelsEffect>::apply(const LevelsEffect& e, PictureData& picture,
                                    const EffectPlacement&) {
    if (picture.channels != 4) return;
    const ToneLut lut = ToneLut::build(
        LevelsTone{{e.input_black, e.input_white, e.gamma, e.output_black, e.output_white}});
    for_each_picture_row(picture, [&](std::size_t, std::span<float> row) {
        for (std::size_t i = 0; i + 4 <= row.size(); i += 4) {
            float* px = row.data() + i;
            const float a = px[3];
            for (int c = 0; c < 3; ++c)
                px[c] = a > 0.0f ? srgb_encode(std::max(px[c] / a, 0.0f)) : 0.0f;
            lut.apply_pixel(std::span<float, 3>(px, 3));
            for (int c = 0; c < 3; ++c) px[c] = srgb_decode(px[c]) * a;
        }
    });
}

}  // namespace raster
