#pragma once
// A clip's transform as its layer's anchor, position, scale, rotation and opacity in pixels, and
// its crop as a rectangular mask. Keyframed properties become animations; a property whose
// stored value or keys cannot be used takes its default. Never fails.

#include <cstdint>

#include "compositor/composition.hpp"
#include "document/clip.hpp"

namespace compositor {

// Fw x Fh: the rendered frame; Sw: the sequence frame's width in sequence pixels (0 counts as 1);
// W x H: the picture the layer carries; Gw x Gh: the source's own size, in which the anchor is
// stored (below 1 counts as 1). Replaces the layer's five transform values and appends the crop
// mask when the clip is cropped.
void build_layer_transform(CompositionLayer& layer, const document::ClipBody& clip,
                           std::uint32_t Fw, std::uint32_t Fh, std::uint32_t Sw, double W, double H,
                           double Gw, double Gh);

}  // namespace compositor
