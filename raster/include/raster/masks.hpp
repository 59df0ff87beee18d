#pragma once
// A layer's list of masks as one coverage picture, which multiplies the layer's content (or
// bounds where an adjustment layer's effects apply).

#include <cstdint>
#include <span>

#include "raster/affine.hpp"
#include "raster/frame_mask.hpp"
#include "raster/picture.hpp"

namespace raster {

// The one-channel width by height coverage of the masks, in list order: each mask's path, in
// layer units, is mapped into target pixels by `mapping`, rasterised with its expansion x scale
// pixels, feathered by a Gaussian of sigma feather x scale / 2 pixels (at most 4096),
// optionally inverted, weighted by its opacity and combined into the result (add, subtract,
// intersect, difference; none leaves it). The result starts at 0 when the first mask adds or differs, else at 1.
// `scale` is how many target pixels one layer unit spans. Each mask is combined as soon as it is
// drawn, so at most one mask coverage (two for a shrinking one) is alive besides the result.
// A coverage of other sides (a request beyond 16384 pixels) is skipped. No masks: all 1.
PictureHandle rasterize_masks(std::span<const FrameMask> masks, std::uint64_t width,
                              std::uint64_t height, const Affine& mapping, double scale);

}  // namespace raster
