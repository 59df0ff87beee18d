/*
 * Gives the extra pixels an effect needs around its picture, from its parameters and the
 * placement's scale. layer_effect_margin picks the overload for the effect held in the variant.
 * Where a margin is taken with ceil, a fraction of a pixel still gets a whole one.
 */
#include "raster/effect_margins.hpp"

#include <algorithm>
#include <cmath>
#include <variant>

#include "raster/rounding.hpp"

namespace raster {
namespace {

// A parameter times the scale, formed in double precision and narrowed.
float scaled(float value, const EffectPlacement& p) {
    return static_cast<float>(static_cast<double>(value) * p.scale);
}

// ceil of a single-precision product as a saturating count.
std::uint64_t ceil_count(float v) {
    return ceil_to<std::uint64_t>(static_cast<double>(v));
}

std::uint64_t three_sigma(float radius, const EffectPlacement& p) {
    return ceil_count(3.0f * scaled(radius, p));
}

}  // namespace

std::uint64_t effect_margin(const BlurEffect& e, const EffectPlacement& p) {
    return three_sigma(e.radius, p);
}

std::uint64_t effect_margin(const DirectionalBlurEffect& e, const EffectPlacement& p) {
    // Half the length on each side plus 2 pixels: length 10 at scale 2 gives 10 + 2 = 12.
    return saturating_add(ceil_count(0.5f * scaled(e.length, p)), 2);
}

std::uint64_t effect_margin(const DropShadowEffect& e, const EffectPlacement& p) {
    // The distance counts in full whatever the shadow's direction, plus one and a half times the
    // softness: 10 and 8 at scale 1 give 22.
    return saturating_add(ceil_count(scaled(e.distance, p)),
                          ceil_count(scaled(e.softness, p) * 0.5f * 3.0f));
}

std::uint64_t effect_margin(const GlowEffect& e, const EffectPlacement& p) {
    return three_sigma(e.radius, p);
}

std::uint64_t effect_margin(const BoxBlurEffect& e, const EffectPlacement& p) {
    // Rounds to nearest, so 2.4 pixels give 2 and not 3.
    return round_to<std::uint64_t>(static_cast<double>(e.radius) * p.scale);
}

std::uint64_t effect_margin(const MotionTileEffect& e, const EffectPlacement& p) {
    // Sizes count in layers, held to 1 .. 5. A width of 3 on a layer 100 wide adds 100 units on
    // each side, and the larger axis serves both.
    const double w = std::clamp(static_cast<double>(e.width), 1.0, 5.0);
    const double h = std::clamp(static_cast<double>(e.height), 1.0, 5.0);
    // std::max keeps its first argument when the second is NaN
    const double half = std::max((w - 1) * 0.5 * p.layer_size[0], (h - 1) * 0.5 * p.layer_size[1]);
    return ceil_to<std::uint64_t>(half * p.scale);
}

std::uint64_t effect_margin(const OutlineEffect& e, const EffectPlacement& p) {
    return ceil_count(scaled(e.width, p) + 2.0f);
}

std::uint64_t effect_margin(const WaveWarpEffect& e, const EffectPlacement& p) {
    return ceil_to<std::uint64_t>(std::abs(static_cast<double>(e.height)) * p.scale);
}

std::uint64_t effect_margin(const TurbulenceEffect& e, const EffectPlacement& p) {
    return ceil_to<std::uint64_t>(std::abs(static_cast<double>(e.amount)) * p.scale);
}

std::uint64_t effect_margin(const ParticlesEffect& e, const EffectPlacement& p) {
    return ceil_to<std::uint64_t>(static_cast<double>(std::max(e.size, 0.0f)) * p.scale);
}

std::uint64_t effect_margin(const ChokerEffect& e, const EffectPlacement& p) {
    // Only a negative amount needs room, up to 64 pixels; zero, positive and NaN amounts get none.
    if (!(e.amount < 0)) return 0;
    return round_to<std::uint64_t>(
        std::min(std::abs(static_cast<double>(e.amount)) * p.scale, 64.0));
}

std::uint64_t layer_effect_margin(const LayerEffect& effect, const EffectPlacement& placement) {
    // An alternative with no matching effect_margin fails to compile here.
    return std::visit([&](const auto& record) { return effect_margin(record, placement); }, effect);
}

}  // namespace raster
