#pragma once
// Colour fill (the layer's shape in a flat colour, mixed in by opacity x the colour's alpha) and
// chroma key (alpha removed where the BT.709 colour difference lies near the key's, with a soft
// edge and spill suppression of the key's dominant channel). Neither draws outside its picture.

#include <cstdint>

#include "raster/cpu_effect_dispatch.hpp"

namespace raster {

// What the chroma key derives once per application; the GPU kernel receives the same.
struct ChromaKeyPlan {
    float key_cb = 0;
    float key_cr = 0;
    // Fully removed below `inner` in chroma distance, kept from `outer` on.
    float inner = 0;
    float outer = 0;
    float spill = 0;
    // The key's strongest channel: 0 red, 1 green, 2 blue.
    std::uint32_t dominant = 0;
    friend bool operator==(const ChromaKeyPlan&, const ChromaKeyPlan&) = default;
};
ChromaKeyPlan chroma_key_plan(const ChromaKeyEffect& effect);

template <>
struct CpuKernel<FillEffect> {
    static void apply(const FillEffect& effect, PictureData& picture, const EffectPlacement&);
};

template <>
struct CpuKernel<ChromaKeyEffect> {
    static void apply(const ChromaKeyEffect& effect, PictureData& picture, const EffectPlacement&);
};

}  // namespace raster
