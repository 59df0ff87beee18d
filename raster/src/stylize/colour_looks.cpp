// Tone, photo filter, tone map, colorize, luma key and vignette.
#include <algorithm>
#include <cmath>
#include <vector>

#include "raster/colour_look.hpp"
#include "raster/effect_placement.hpp"
#include "raster/stylize/pixel_looks.hpp"

namespace raster {
namespace {

Rgb mix(const Rgb& p, const Rgb& q, float k) {
    return {p[0] + (q[0] - p[0]) * k, p[1] + (q[1] - p[1]) * k, p[2] + (q[2] - p[2]) * k};
}

}  // namespace

Rgb hue_rgb(float hue) {
    float h = std::fmod(hue, 360.0f);
    if (h < 0.0f) h += 360.0f;
    h /= 60.0f;
    const float x = 1.0f - std::abs(h - 2.0f * std::trunc(h / 2.0f) - 1.0f);
    switch (static_cast<int>(h)) {
        case 0:
            return {1, x, 0};
        case 1:
            return {x, 1, 0};
        case 2:
            return {0, 1, x};
        case 3:
            return {0, x, 1};
        case 4:
            return {x, 0, 1};
        default:
            return {1, 0, x};
    }
}

void CpuKernel<ToneEffect>::apply(const ToneEffect& e, PictureData& picture,
                                  const EffectPlacement&) {
    if (e.highlights == 0 && e.shadows == 0 && e.whites == 0 && e.blacks == 0 && e.vibrance == 0 &&
        e.faded == 0)
        return;
    apply_colour_look(picture, [e](std::size_t, std::size_t, Rgb& c) {
        for (float& x : c) {
            const float curve =
                x + e.highlights * x * x * (1.0f - x) + e.shadows * x * (1.0f - x) * (1.0f - x);
            float y = curve * (1.0f + (e.whites - e.blacks) * 0.1f) + e.blacks * 0.1f;
            x = y * (1.0f - 0.25f * e.faded) + 0.12f * e.faded;
        }
        if (e.vibrance != 0) {
            const float l = look_luma(c);
            const float spread = std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]});
            const float g = 1.0f + e.vibrance * (1.0f - spread);
            for (float& y : c) y = l + (y - l) * g;
        }
    });
}

void CpuKernel<PhotoFilterEffect>::apply(const PhotoFilterEffect& e, PictureData& picture,
                                         const EffectPlacement&) {
    const float density = std::clamp(e.density, 0.0f, 1.0f);
    if (!(density > 0.0f)) return;
    const Rgb filter = e.color;
    apply_colour_look(picture, [=](std::size_t, std::size_t, Rgb& c) {
        const Rgb t{filter[0] * c[0], filter[1] * c[1], filter[2] * c[2]};
        const float k = look_luma(c) / std::max(look_luma(t), 0.0001f);
        c = mix(c, {t[0] * k, t[1] * k, t[2] * k}, density);
    });
}

void CpuKernel<ToneMapEffect>::apply(const ToneMapEffect& e, PictureData& picture,
                                     const EffectPlacement&) {
    const float amount = std::clamp(e.amount, 0.0f, 1.0f);
    if (!(amount > 0.0f)) return;
    const std::vector<Rgb>& colours = e.colors;
    apply_colour_look(picture, [&](std::size_t, std::size_t, Rgb& c) {
        const float l = clamp_unit(look_luma(c));
        Rgb t;
        switch (colours.size()) {
            case 0:
                t = {l, l, l};
                break;
            case 1:
                t = colours[0];
                break;
            case 2:
                t = mix(colours[0], colours[1], l);
                break;
            default:
                t = l < 0.5f ? mix(colours[0], colours[1], 2.0f * l)
                             : mix(colours[1], colours[2], 2.0f * l - 1.0f);
        }
        c = mix(c, t, amount);
    });
}

void CpuKernel<ColorizeEffect>::apply(const ColorizeEffect& e, PictureData& picture,
                                      const EffectPlacement&) {
    const float amount = std::clamp(e.amount, 0.0f, 1.0f);
    const Rgb tint = hue_rgb(e.hue);
    apply_colour_look(picture, [=](std::size_t, std::size_t, Rgb& c) {
        const float l = 1.4f * look_luma(c);
        c = mix(c, {tint[0] * l, tint[1] * l, tint[2] * l}, amount);
    });
}

void CpuKernel<LumaKeyEffect>::apply(const LumaKeyEffect& e, PictureData& picture,
                                     const EffectPlacement&) {
    const float threshold = std::clamp(e.threshold, 0.0f, 1.0f);
    float softness = std::clamp(e.softness, 0.0f, 1.0f);
    if (softness <= 0.001f) softness = 0.001f;
    const bool invert = e.invert;
    if (picture.channels != 4) return;
    // The colours go through the planes' encoding and decoding as every look's do; the key
    // scales the pixel's own alpha, so the way back is its own.
    const std::size_t n = picture.width;
    for_each_picture_row(picture, [&](std::size_t, std::span<float> row) {
        std::vector<float> planes(4 * n);
        const std::span<float> colours(planes.data(), 3 * n);
        float* const r = planes.data();
        float* const g = r + n;
        float* const b = g + n;
        float* const alphas = b + n;
        straight_planes(row.data(), n, Straight::look, planes.data());
        srgb_encode_span(colours);
        for (std::size_t x = 0; x < n; ++x) {
            float keep = clamp_unit((look_luma({r[x], g[x], b[x]}) - threshold) / softness);
            if (invert) keep = 1.0f - keep;
            alphas[x] = clamp_unit(row[4 * x + 3] * keep);
        }
        clamp_unit_span(colours.data(), colours.size());
        srgb_decode_span(colours);
        for (std::size_t x = 0; x < n; ++x) {
            float* px = row.data() + 4 * x;
            if (!(px[3] > look_alpha_floor)) continue;
            px[0] = r[x] * alphas[x];
            px[1] = g[x] * alphas[x];
            px[2] = b[x] * alphas[x];
            px[3] = alphas[x];
        }
    });
}

void CpuKernel<VignetteEffect>::apply(const VignetteEffect& e, PictureData& picture,
                                      const EffectPlacement& placement) {
    const float amount = std::clamp(e.amount, 0.0f, 1.0f);
    if (!(amount > 0.0f)) return;
    const float size = std::clamp(e.size, 0.05f, 4.0f);
    const PixelBox box = layer_box(placement, picture.width, picture.height);
    const float bx = static_cast<float>(box.x), by = static_cast<float>(box.y);
    const float bw = std::max(static_cast<float>(box.width), 1.0f);
    const float bh = std::max(static_cast<float>(box.height), 1.0f);
    apply_colour_look(picture, [=](std::size_t x, std::size_t y, Rgb& c) {
        const float u = 2.0f * ((static_cast<float>(x) + 0.5f - bx) / bw - 0.5f);
        const float v = 2.0f * ((static_cast<float>(y) + 0.5f - by) / bh - 0.5f);
        const float d = std::sqrt((u * u + v * v) * 0.5f) / size;
        const float m = 1.0f - std::min(1.4f * d * d, 1.0f) * amount;
        for (float& k : c) k *= m;
    });
}

}  // namespace raster
