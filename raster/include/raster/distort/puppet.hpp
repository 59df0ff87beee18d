#pragma once
// The puppet warp: the rigid moving-least-squares deformation with inverse-square weights,
// evaluated backwards. Every pin of the description is used, however many there are.

#include <optional>
#include <span>
#include <vector>

#include "raster/cpu_effect_dispatch.hpp"

namespace raster {

// The pins in picture pixels as rows (rest x, rest y, now x, now y), in list order; none when
// there are no pins or no pin has moved by 1e-4 layer units or more on either axis.
std::optional<std::vector<Row4>> puppet_pins(std::span<const PuppetPinPair> pins,
                                             const EffectPlacement& placement);

// Every output pixel of a four-channel picture samples (bilinear, from a private copy) the point
// that the deformation fixed by the pin rows carries onto it.
void puppet_warp(PictureData& picture, std::span<const Row4> pins);

template <>
struct CpuKernel<PuppetEffect> {
    static void apply(const PuppetEffect& effect, PictureData& picture,
                      const EffectPlacement& placement);
};

}  // namespace raster
