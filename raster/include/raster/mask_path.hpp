#pragma once
// A mask's outline as a path, the check that drops paths that would land absurdly far away, and
// its coverage on the vector rasteriser, grown or shrunk by an expansion.

#include <cstdint>
#include <span>

#include "raster/affine.hpp"
#include "raster/frame_mask.hpp"
#include "raster/path.hpp"
#include "raster/picture.hpp"

namespace raster {

// A move to the first vertex, then a segment to each following vertex (and back to the first
// when closed, followed by a close): a line when the previous vertex's out tangent and this
// one's in tangent are all zero, otherwise a cubic with the control points point + tangent.
Path mask_path(std::span<const MaskVertex> vertices, bool closed);

// The path unchanged when its outline mapped by `transform` has finite bounds below 10,000,000
// in magnitude; otherwise an empty path, so the mask covers nothing.
Path validate_mask_path(const Path& path, const Affine& transform);

// The coverage (one channel, 0..1 in 256 levels) of the path mapped by `transform`, filled under
// the nonzero rule on a width by height canvas. A positive expansion (pixels) adds a stroke of
// twice its width with round joins and caps (miter limit 4), so the shape grows by it on every
// side with rounded corners; a negative one takes such a stroke away, shrinking the shape; 0 or
// NaN leaves the plain fill. Sides outside 1 .. 16384 give min(side, 16384) zeros; a path with
// a point that is not finite covers nothing. Expansions are held to 4,000,000 pixels, which
// keeps every coordinate the rasteriser sees within its fixed-point range; parts of the path
// beyond |expansion| + 2 pixels of the canvas are pushed onto that guard (they change nothing
// on the canvas).
PictureHandle rasterize_mask_path(std::uint64_t width, std::uint64_t height, const Path& path,
                                  const Affine& transform, double expansion);

}  // namespace raster
