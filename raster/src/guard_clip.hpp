#pragma once
// Cutting a path down to a guard rectangle before the rasteriser sees it. The rasteriser keeps
// device coordinates in 24.8 fixed point and wraps beyond about 8,388,608 pixels, so a far vertex
// would land somewhere else entirely. Parts of the path outside the guard are pushed onto its
// edge (Sutherland-Hodgman with projection, one side after the other): under the nonzero rule
// that keeps every winding number inside the guard, so the fill inside it is unchanged, and
// strokes along the edge stay as far from the canvas as the guard's margin.

#include "raster/path.hpp"

namespace raster {

struct GuardRect {
    double x0, y0, x1, y1;
};

struct GuardedPaths {
    // every subpath closed, as a fill closes it
    Path fill;
    // open subpaths kept open, as a stroke draws them
    Path stroke;
};

// `path` holds moves, lines, cubics and closes with finite coordinates. Cubics that reach
// outside the guard are flattened (0.01 pixel) where they cross it; the rest stay curves.
GuardedPaths guard_paths(const Path& path, const GuardRect& guard);

}  // namespace raster
