#include <algorithm>

#include "color/cube_lut.hpp"
#include "raster/adjust/adjust_effects.hpp"
#include "raster/row_loop.hpp"
#include "raster/srgb.hpp"

namespace raster {

void CpuKernel<LutEffect>::apply(const LutEffect& e, PictureData& picture, const EffectPlacement&) {
    if (!(e.amount > 0.0f) || e.table == nullptr || picture.channels != 4) return;
    const color::CubeLutData& table = *e.table;
    const float amount = e.amount;
    const bool perceptual = e.perceptual;
    for_each_picture_row(picture, [&](std::size_t, std::span<float> row) {
        for (std::size_t i = 0; i + 4 <= row.size(); i += 4) {
            float* px = row.data() + i;
            const float a = px[3];
            if (!(a > 0.0f)) continue;
            if (perceptual) {
                color::Rgb c;
                for (int k = 0; k < 3; ++k) c[k] = srgb_encode(std::max(px[k] / a, 0.0f));
                const color::Rgb t = table.map_color(c);
                for (int k = 0; k < 3; ++k)
                    px[k] = srgb_decode(std::max(c[k] + (t[k] - c[k]) * amount, 0.0f)) * a;
            } else {
                const color::Rgb c{px[0] / a, px[1] / a, px[2] / a};
                const color::Rgb t = table.map_color(c);
                for (int k = 0; k < 3; ++k) px[k] = (c[k] + (t[k] - c[k]) * amount) * a;
            }
        }
    });
}

}  // namespace raster
