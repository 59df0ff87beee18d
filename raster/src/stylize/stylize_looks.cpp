// Invert, sepia, black and white, posterize and noise.
#include <algorithm>
#include <cmath>

#include "raster/colour_look.hpp"
#include "raster/hash01.hpp"
#include "raster/stylize/pixel_looks.hpp"

namespace raster {

void CpuKernel<InvertEffect>::apply(const InvertEffect& e, PictureData& picture,
                                    const EffectPlacement&) {
    const float k = std::clamp(e.amount, 0.0f, 1.0f);
    apply_colour_look(picture, [k](std::size_t, std::size_t, Rgb& c, float&) {
        for (float& v : c) v = v + (1.0f - 2.0f * v) * k;
    });
}

void CpuKernel<SepiaEffect>::apply(const SepiaEffect& e, PictureData& picture,
                                   const EffectPlacement&) {
    const float k = std::clamp(e.amount, 0.0f, 1.0f);
    apply_colour_look(picture, [k](std::size_t, std::size_t, Rgb& c, float&) {
        const Rgb s{0.393f * c[0] + 0.769f * c[1] + 0.189f * c[2],
                    0.349f * c[0] + 0.686f * c[1] + 0.168f * c[2],
                    0.272f * c[0] + 0.534f * c[1] + 0.131f * c[2]};
        for (int i = 0; i < 3; ++i) c[i] = c[i] + (s[i] - c[i]) * k;
    });
}

void CpuKernel<BlackWhiteEffect>::apply(const BlackWhiteEffect& e, PictureData& picture,
                                        const EffectPlacement&) {
    const float k = std::clamp(e.amount, 0.0f, 1.0f);
    apply_colour_look(picture, [k](std::size_t, std::size_t, Rgb& c, float&) {
        const float l = look_luma(c);
        for (float& v : c) v = v + (l - v) * k;
    });
}

void CpuKernel<PosterizeEffect>::apply(const PosterizeEffect& e, PictureData& picture,
                                       const EffectPlacement&) {
    const float n = std::clamp(e.levels, 2.0f, 255.0f) - 1.0f;
    apply_colour_look(picture, [n](std::size_t, std::size_t, Rgb& c, float&) {
        for (float& v : c) v = std::round(v * n) / n;
    });
}

void CpuKernel<NoiseEffect>::apply(const NoiseEffect& e, PictureData& picture,
                                   const EffectPlacement&) {
    const float s = std::clamp(e.amount, 0.0f, 1.0f) * 0.5f;
    if (!(s > 0.0f)) return;
    const bool colour = e.color;
    const std::uint32_t seed = e.seed;
    apply_colour_look(picture, [=](std::size_t x, std::size_t y, Rgb& c, float&) {
        const auto xi = static_cast<std::int32_t>(static_cast<std::uint32_t>(x));
        const auto yi = static_cast<std::int32_t>(static_cast<std::uint32_t>(y));
        const float r = (hash01(xi, yi, seed) - 0.5f) * s;
        const float g = colour ? (hash01(xi, yi, seed + 1u) - 0.5f) * s : r;
        const float b = colour ? (hash01(xi, yi, seed + 2u) - 0.5f) * s : r;
        c = {c[0] + r, c[1] + g, c[2] + b};
    });
}

}  // namespace raster
