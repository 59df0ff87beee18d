#pragma once
// The picture of a transition between the two sides of a transition layer at a progress.

#include "raster/picture.hpp"
#include "raster/transition.hpp"

namespace raster {

// A new four-channel picture of the from picture's size: from (A) at progress 0 becoming to (B)
// at 1. The progress is clamped to 0..1, and one that is NaN or infinite counts as 0. Pictures
// of other sides (or channel counts), or without columns, give a copy of the from picture.
// Cross-dissolve mixes; dip-to-color passes through an opaque colour at 0.5; a wipe moves a
// straight front (soft over `feather` pixels) across in the direction of its angle; push moves
// both pictures, slide only the incoming one, in the direction; iris opens B as a circle from the
// centre; zoom grows A about the centre to twice its size while fading to B. Moving pictures are
// sampled between pixel centres, transparent outside. Rows run on the pool.
PictureHandle render_transition(const Transition& transition, const PictureData& from,
                                const PictureData& to, float progress);

}  // namespace raster
