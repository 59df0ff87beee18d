// Tone, photo filter, tone map, colorize, luma key and vignette.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "raster/colour_look.hpp"
#include "raster/effect_placement.hpp"
#include "raster/stylize/pixel_looks.hpp"
#include "stylize/uniform_look.hpp"

namespace raster {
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
    const float stretch = 1.0f + (e.whites - e.blacks) * 0.1f, lift = e.blacks * 0.1f;
    const float fade = 1.0f - 0.25f * e.faded, fade_lift = 0.12f * e.faded;
    apply_uniform_look(picture, [=](auto& r, auto& g, auto& b) {
        for (auto* c : {&r, &g, &b}) {
            auto& x = *c;
            const auto curve =
                x + e.highlights * x * x * (1.0f - x) + e.shadows * x * (1.0f - x) * (1.0f - x);
            x = (curve * stretch + lift) * fade + fade_lift;
        }
        if (e.vibrance != 0) {
            const auto l = 0.2126f * r + 0.7152f * g + 0.0722f * b;
            auto most = r, least = r;
            keep_larger(most, g);
            keep_larger(most, b);
            keep_smaller(least, g);
            keep_smaller(least, b);
            const auto k = 1.0f + e.vibrance * (1.0f - (most - least));
            r = l + (r - l) * k;
            g = l + (g - l) * k;
            b = l + (b - l) * k;
        }
    });
}

void CpuKernel<PhotoFilterEffect>::apply(const PhotoFilterEffect& e, PictureData& picture,
                                         const EffectPlacement&) {
    const float density = std::clamp(e.density, 0.0f, 1.0f);
    if (!(density > 0.0f)) return;
    const Rgb f = e.color;
    apply_uniform_look(picture, [=](auto& r, auto& g, auto& b) {
        const auto tr = f[0] * r, tg = f[1] * g, tb = f[2] * b;
        auto tl = 0.2126f * tr + 0.7152f * tg + 0.0722f * tb;
        auto least = tl;
        fill_lanes(least, 0.0001f);
        keep_larger(tl, least);
        const auto k = (0.2126f * r + 0.7152f * g + 0.0722f * b) / tl;
        r = r + (tr * k - r) * density;
        g = g + (tg * k - g) * density;
        b = b + (tb * k - b) * density;
    });
}

void CpuKernel<ToneMapEffect>::apply(const ToneMapEffect& e, PictureData& picture,
                                     const EffectPlacement&) {
    const float amount = std::clamp(e.amount, 0.0f, 1.0f);
    if (!(amount > 0.0f)) return;
    const std::vector<Rgb>& colours = e.colors;
    apply_uniform_look(picture, [&](auto& r, auto& g, auto& b) {
        auto l = 0.2126f * r + 0.7152f * g + 0.0722f * b;
        clamp_unit_lanes(l);
        const std::array c{&r, &g, &b};
        for (int k = 0; k < 3; ++k) {
            auto& v = *c[k];
            auto t = l;
            switch (colours.size()) {
                case 0:
                    break;
                case 1:
                    fill_lanes(t, colours[0][k]);
                    break;
                case 2:
                    t = colours[0][k] + (colours[1][k] - colours[0][k]) * l;
                    break;
                default: {
                    const auto dark = colours[0][k] + (colours[1][k] - colours[0][k]) * (2.0f * l);
                    const auto light =
                        colours[1][k] + (colours[2][k] - colours[1][k]) * (2.0f * l - 1.0f);
                    t = l < 0.5f ? dark : light;
                }
            }
            v = v + (t - v) * amount;
        }
    });
}

void CpuKernel<ColorizeEffect>::apply(const ColorizeEffect& e, PictureData& picture,
                                      const EffectPlacement&) {
    const float amount = std::clamp(e.amount, 0.0f, 1.0f);
    const Rgb tint = hue_rgb(e.hue);
    apply_uniform_look(picture, [=](auto& r, auto& g, auto& b) {
        const auto l = 1.4f * (0.2126f * r + 0.7152f * g + 0.0722f * b);
        r = r + (tint[0] * l - r) * amount;
        g = g + (tint[1] * l - g) * amount;
        b = b + (tint[2] * l - b) * amount;
    });
}

void CpuKernel<LumaKeyEffect>::apply(const LumaKeyEffect& e, PictureData& picture,
                                     const EffectPlacement&) {
    const float threshold = std::clamp(e.threshold, 0.0f, 1.0f);
    float softness = std::clamp(e.softness, 0.0f, 1.0f);
    if (softness <= 0.001f) softness = 0.001f;
    const bool invert = e.invert;
    // the key scales the pixel's own alpha
    apply_lanes_look(picture, [=](auto& p) {
        auto keep = (0.2126f * p.r + 0.7152f * p.g + 0.0722f * p.b - threshold) / softness;
        clamp_unit_lanes(keep);
        if (invert) keep = 1.0f - keep;
        p.alpha = p.a * keep;
        clamp_unit_lanes(p.alpha);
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
    // 1.4 d^2 for d = sqrt((u^2 + v^2) / 2) / size
    const float reach = 0.7f / (size * size);
    apply_lanes_look(picture, [=](auto& p) {
        const auto u = 2.0f * ((p.x + 0.5f - bx) / bw - 0.5f);
        const float v = 2.0f * ((static_cast<float>(p.y) + 0.5f - by) / bh - 0.5f);
        auto fall = (u * u + v * v) * reach;
        auto one = fall;
        fill_lanes(one, 1.0f);
        keep_smaller(fall, one);
        const auto m = 1.0f - fall * amount;
        p.r = p.r * m;
        p.g = p.g * m;
        p.b = p.b * m;
    });
}

}  // namespace raster
