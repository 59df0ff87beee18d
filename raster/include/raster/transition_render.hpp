#pragma once
// The picture of a transition between the two sides of a transition layer at a progress.

#include <array>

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
// The numbers the transition works from at a progress over a width x height picture, shared
// with the GPU pass: row 0 (kind number, progress clamped as above, width, height), row 1 by
// kind: the dip's decoded opaque colour; a wipe's (cos, sin, edge, feather); push and slide
// (dx, dy, travel, 0); iris (feather, radius, 0, 0); zeros for the others.
std::array<std::array<float, 4>, 2> transition_rows(const Transition& transition, float progress,
                                                    float width, float height);

PictureHandle render_transition(const Transition& transition, const PictureData& from,
                                const PictureData& to, float progress);

}  // namespace raster
