#include <cmath>

#include "raster/adjust/adjust_effects.hpp"
#include "raster/row_loop.hpp"
#include "raster/srgb.hpp"

namespace raster {

ColorCorrectPlan color_correct_plan(const ColorCorrectEffect& e) {
    ColorCorrectPlan plan;
    const float exposure = std::exp2(e.exposure);
    plan.gain = {(1.0f + e.temperature / 100.0f * 0.25f) * exposure,
                 (1.0f - e.tint / 100.0f * 0.25f) * exposure,
                 (1.0f - e.temperature / 100.0f * 0.25f) * exposure};
    plan.contrast =
        e.contrast >= 0 ? 1.0f / (e.contrast * -0.9f / 100.0f + 1.0f) : e.contrast / 100.0f + 1.0f;
    plan.brightness = e.brightness / 100.0f * 0.5f;
    plan.saturation = e.saturation / 100.0f + 1.0f;
    plan.inverse_gamma = 1.0f / e.gamma;
    plan.rotates_hue = e.hue != 0;
    if (plan.rotates_hue) {
        const float t = e.hue * 0.017453292f, sn = std::sin(t), cs = std::cos(t);
        plan.hue = {
            Rgb{0.2126f + 0.7874f * cs - 0.2126f * sn, 0.7152f - 0.7152f * cs - 0.7152f * sn,
                0.0722f - 0.0722f * cs + 0.9278f * sn},
            Rgb{0.2126f - 0.2126f * cs + 0.143f * sn, 0.7152f + 0.2848f * cs + 0.14f * sn,
                0.0722f - 0.0722f * cs - 0.283f * sn},
            Rgb{0.2126f - 0.2126f * cs - 0.7874f * sn, 0.7152f - 0.7152f * cs + 0.7152f * sn,
                0.0722f + 0.9278f * cs + 0.0722f * sn}};
    }
    return plan;
}

void CpuKernel<ColorCorrectEffect>::apply(const ColorCorrectEffect& e, PictureData& picture,
                                          const EffectPlacement&) {
    if (picture.channels != 4) return;
    const ColorCorrectPlan plan = color_correct_plan(e);
    const bool power = !(plan.inverse_gamma == 1.0f);
    for_each_picture_row(picture, [&](std::size_t, std::span<float> row) {
        for (std::size_t i = 0; i + 4 <= row.size(); i += 4) {
            float* px = row.data() + i;
            const float a = px[3];
            if (!(a > 0.0f)) continue;
            Rgb v;
            for (int c = 0; c < 3; ++c) {
                float x = srgb_encode(std::max(px[c] / a * plan.gain[c], 0.0f));
                x = std::max((x - 0.5f) * plan.contrast + 0.5f + plan.brightness, 0.0f);
                v[c] = power ? std::pow(x, plan.inverse_gamma) : x;
            }
            const float l = 0.0722f * v[2] + (0.7152f * v[1] + 0.2126f * v[0]);
            for (float& x : v) x = (x - l) * plan.saturation + l;
            if (plan.rotates_hue) {
                const Rgb in = v;
                for (int r = 0; r < 3; ++r)
                    v[r] = plan.hue[r][0] * in[0] + plan.hue[r][1] * in[1] + plan.hue[r][2] * in[2];
            }
            for (int c = 0; c < 3; ++c) px[c] = srgb_decode(std::max(v[c], 0.0f)) * a;
        }
    });
}

}  // namespace raster
