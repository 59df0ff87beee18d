#pragma once
// How a layer's effects run on its content picture: every kernel is asked for its margin for the
// same placement, the picture grows by the sum (within a limit on its pixels) and the effects are
// applied in order to that one picture.

#include <cstdint>
#include <span>

#include "raster/cpu_effect.hpp"
#include "raster/effect_placement.hpp"
#include "raster/picture.hpp"

namespace raster {

// Effect padding never makes a picture larger than this many pixels.
inline constexpr std::uint64_t max_padded_pixels = 16777216;

// The largest p with (width + 2p) x (height + 2p) at most max_padded_pixels; 0 when the picture
// is already that large.
std::uint64_t padding_limit(std::uint64_t width, std::uint64_t height);

// The placement of a content picture of width by height pixels whose top-left corner lies at
// `origin` in layer units, at `scale` pixels per layer unit: its rectangle is the whole picture.
EffectPlacement content_placement(Point2d origin, std::uint64_t width, std::uint64_t height,
                                  double scale);

// The sum of the effects' margins for the placement, held at the largest value on overflow.
std::uint64_t chain_margin(std::span<const CpuEffect> effects, const EffectPlacement& placement);

// The placement after the picture grew by `padding` pixels on every side: the picture origin
// moves up and left by padding / scale, the layer rectangle stays.
EffectPlacement padded_placement(const EffectPlacement& placement, std::uint64_t padding);

// Applies the effects in order, each to writable samples (Picture::make_mut before each), so a
// picture held elsewhere is copied first and the other holders keep theirs.
void apply_chain(PictureHandle& picture, std::span<const CpuEffect> effects,
                 const EffectPlacement& placement);

}  // namespace raster
