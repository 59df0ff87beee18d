#pragma once
// How many pixels each layer effect kind may draw beyond its picture, on every side, for a
// placement: the one table that both the processor walk and the GPU walk read (through
// CpuEffect::margin). Products with the scale are formed in double precision and narrowed to
// single precision where a kind says so; every conversion to a count saturates (negative or NaN
// gives 0, beyond the range the largest count). Kinds not listed here answer 0.

#include <cstdint>

#include "raster/effect_placement.hpp"
#include "raster/layer_effect.hpp"

namespace raster {

// ceil(3 σ) with σ = radius × scale narrowed to single precision.
std::uint64_t effect_margin(const BlurEffect& e, const EffectPlacement& p);
// ceil(0.5 L) + 2 with L = length × scale narrowed.
std::uint64_t effect_margin(const DirectionalBlurEffect& e, const EffectPlacement& p);
// ceil(distance × scale) + ceil(softness × scale × 0.5 × 3), each narrowed, each at least 0.
std::uint64_t effect_margin(const DropShadowEffect& e, const EffectPlacement& p);
// ceil(3 σ) with σ = radius × scale narrowed.
std::uint64_t effect_margin(const GlowEffect& e, const EffectPlacement& p);
// radius × scale rounded half away from zero, in double precision.
std::uint64_t effect_margin(const BoxBlurEffect& e, const EffectPlacement& p);
// ceil(max((w − 1) / 2 × layer width, (h − 1) / 2 × layer height) × scale), w and h the tile
// counts held to 1 .. 5; a NaN height term leaves the width term.
std::uint64_t effect_margin(const MotionTileEffect& e, const EffectPlacement& p);
// ceil(width × scale + 2), the product narrowed.
std::uint64_t effect_margin(const OutlineEffect& e, const EffectPlacement& p);
// ceil(|height| × scale).
std::uint64_t effect_margin(const WaveWarpEffect& e, const EffectPlacement& p);
// ceil(|amount| × scale).
std::uint64_t effect_margin(const TurbulenceEffect& e, const EffectPlacement& p);
// ceil(max(size, 0) × scale).
std::uint64_t effect_margin(const ParticlesEffect& e, const EffectPlacement& p);
// For a negative amount (spread), min(|amount| × scale, 64) rounded half away from zero; else 0.
std::uint64_t effect_margin(const ChokerEffect& e, const EffectPlacement& p);

// Every other kind draws only within its picture.
template <class Record>
constexpr std::uint64_t effect_margin(const Record&, const EffectPlacement&) {
    return 0;
}

// The margin of one effect of any kind.
std::uint64_t layer_effect_margin(const LayerEffect& effect, const EffectPlacement& placement);

}  // namespace raster
