// Invert, sepia, black and white, posterize and noise.
#include <algorithm>
#include <array>
#include <cmath>

#include "raster/colour_look.hpp"
#include "raster/hash01.hpp"
#include "raster/stylize/pixel_looks.hpp"
#include "stylize/uniform_look.hpp"

namespace raster {

// Moves each channel towards 1 minus itself by k. With k = 1, 0.8 becomes 0.8 + (1 - 1.6) = 0.2;
// with k = 0.5 every channel ends at 0.5, so the picture is flat grey.
void CpuKernel<InvertEffect>::apply(const InvertEffect& e, PictureData& picture,
                                    const EffectPlacement&) {
    const float k = std::clamp(e.amount, 0.0f, 1.0f);
    apply_uniform_look(picture, [k](auto& r, auto& g, auto& b) {
        r = r + (1.0f - 2.0f * r) * k;
        g = g + (1.0f - 2.0f * g) * k;
        b = b + (1.0f - 2.0f * b) * k;
    });
}

void CpuKernel<SepiaEffect>::apply(const SepiaEffect& e, PictureData& picture,
                                   const EffectPlacement&) {
    const float k = std::clamp(e.amount, 0.0f, 1.0f);
    apply_uniform_look(picture, [k](auto& r, auto& g, auto& b) {
        // All three sums are taken before r, g and b change, since these are references and each
        // sum needs the original colour. White gives 1.351, 1.203 and 0.937; the look leaves
        // values above 1 to the clamp that comes before decoding.
        const auto sr = 0.393f * r + 0.769f * g + 0.189f * b;
        const auto sg = 0.349f * r + 0.686f * g + 0.168f * b;
        const auto sb = 0.272f * r + 0.534f * g + 0.131f * b;
        r = r + (sr - r) * k;
        g = g + (sg - g) * k;
        b = b + (sb - b) * k;
    });
}

void CpuKernel<BlackWhiteEffect>::apply(const BlackWhiteEffect& e, PictureData& picture,
                                        const EffectPlacement&) {
    const float k = std::clamp(e.amount, 0.0f, 1.0f);
    apply_uniform_look(picture, [k](auto& r, auto& g, auto& b) {
        // The weights add up to 1, so greys keep their value. They are applied to encoded values,
        // not to linear light.
        const auto l = 0.2126f * r + 0.7152f * g + 0.0722f * b;
        r = r + (l - r) * k;
        g = g + (l - g) * k;
        b = b + (l - b) * k;
    });
}

void CpuKernel<PosterizeEffect>::apply(const PosterizeEffect& e, PictureData& picture,
                                       const EffectPlacement&) {
    // n counts the steps between levels, and the lower bound of 2 keeps it at 1 or more, so the
    // division below is never by zero. With 4 levels n is 3, and 0.4 goes to 1.2, rounds to 1 and
    // comes back as 0.333.
    const float n = std::clamp(e.levels, 2.0f, 255.0f) - 1.0f;
    apply_uniform_look(picture, [n](auto& r, auto& g, auto& b) {
        for (auto* c : {&r, &g, &b}) {
            auto& v = *c;
            v = v * n;
            round_lanes(v);
            v = v / n;
        }
    });
}

void CpuKernel<NoiseEffect>::apply(const NoiseEffect& e, PictureData& picture,
                                   const EffectPlacement&) {
    const float s = std::clamp(e.amount, 0.0f, 1.0f) * 0.5f;
    // Written as a negation so that a NaN amount returns too. Returning here also spares the
    // samples the encoding and decoding.
    if (!(s > 0.0f)) return;
    const bool colour = e.color;
    const std::uint32_t seed = e.seed;
    apply_lanes_look(picture, [=](auto& p) {
        const auto y = static_cast<std::uint32_t>(p.y);
        LaneUintsOf<decltype(p.x)> column;
        truncate_to_uints(p.x, column);
        const std::array c{&p.r, &p.g, &p.b};
        // Copied only for its type, one float or a vector; the value is replaced at k = 0 before
        // it is used.
        auto shift = p.x;
        for (std::uint32_t k = 0; k < 3; ++k) {
            // Without colour the shift made at k = 0 serves all three channels, which gives grey
            // noise. With colour, green and blue hash with seed + 1 and seed + 2, so green under
            // seed 5 has the same pattern as red under seed 6.
            if (k == 0 || colour) {
                auto bits = column;
                hash01_bits(bits, y, seed + k);
                uints_to_floats(bits, shift);
                shift = (shift * 0x1p-24f - 0.5f) * s;
            }
            *c[k] = *c[k] + shift;
        }
    });
}

}  // namespace raster
