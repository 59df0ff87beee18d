#pragma once
// The bounding box of a path: the points it passes through, with the extrema of its curves
// (not their control points). Areas and exclusions of text layout and the shapes library use
// it.

#include <optional>
#include <span>

#include "text/path.hpp"

namespace text {

struct PathBox {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
    friend bool operator==(const PathBox&, const PathBox&) = default;
};

// Nothing for a path without points. The pen starts at (0, 0) and counts once something is
// drawn from it; a move counts its point. A point that is not finite, control points included,
// gives a box of NaN.
std::optional<PathBox> path_bounds(std::span<const PathElement> path);

}  // namespace text
