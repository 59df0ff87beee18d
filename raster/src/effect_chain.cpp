/*
 * Works out how much room a chain of effects needs around a picture, shifts the placement to
 * match, and runs the effects in order, each on the result of the one before.
 */
#include "raster/effect_chain.hpp"

#include <algorithm>
#include <cmath>

#include "raster/rounding.hpp"

namespace raster {

std::uint64_t padding_limit(std::uint64_t width, std::uint64_t height) {
    const double w = static_cast<double>(width);
    const double h = static_cast<double>(height);
    // The positive root of (w + 2p)(h + 2p) = max_padded_pixels, or 0 when the picture is already
    // over; the loop below steps down if rounding made it too large.
    const double guess = std::floor(
        std::max(0.0, (std::sqrt((w - h) * (w - h) + 4.0 * max_padded_pixels) - w - h) / 4.0));
    std::uint64_t p = saturate_to<std::uint64_t>(guess);
    while (p > 0 && (width + 2 * p) * (height + 2 * p) > max_padded_pixels) --p;
    return p;
}

EffectPlacement content_placement(Point2d origin, std::uint64_t width, std::uint64_t height,
                                  double scale) {
    return {origin,
            {static_cast<double>(width) / scale, static_cast<double>(height) / scale},
            origin,
            scale};
}

std::uint64_t chain_margin(std::span<const CpuEffect> effects, const EffectPlacement& placement) {
    std::uint64_t sum = 0;
    // Margins add up because each effect can spread what the one before has spread; saturating
    // stops a huge sum from wrapping to a small one.
    for (const CpuEffect& effect : effects) sum = saturating_add(sum, effect.margin(placement));
    return sum;
}

EffectPlacement padded_placement(const EffectPlacement& placement, std::uint64_t padding) {
    EffectPlacement out = placement;
    // 30 pixels at scale 2 move the origin by 15 layer units.
    const double shift = static_cast<double>(padding) / placement.scale;
    out.picture_origin = {placement.picture_origin[0] - shift,
                          placement.picture_origin[1] - shift};
    return out;
}

void apply_chain(PictureHandle& picture, std::span<const CpuEffect> effects,
                 const EffectPlacement& placement) {
    for (const CpuEffect& effect : effects) effect.apply(Picture::make_mut(picture), placement);
}

}  // namespace raster
