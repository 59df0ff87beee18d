#pragma once
// Vector paths in double precision: move, line, quadratic, cubic and close elements, as the
// mask and glyph outlines give them to the rasteriser.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "raster/affine.hpp"
#include "raster/vectors.hpp"

namespace raster {

enum class PathVerb : std::uint8_t { Move, Line, Quad, Cubic, Close };

// points[0] is the end of a move or line; a quadratic has its control point, then its end; a
// cubic its two control points, then its end; a close has none.
struct PathElement {
    PathVerb verb = PathVerb::Move;
    std::array<Point2d, 3> points{};
    friend bool operator==(const PathElement&, const PathElement&) = default;
};

using Path = std::vector<PathElement>;

// How many of an element's points its verb uses: 1 for a move or line, 2 for a quadratic, 3
// for a cubic, 0 for a close.
int path_point_count(PathVerb verb);

// Every point mapped by the affine (which maps Bezier curves exactly).
Path transform_path(const Path& path, const Affine& transform);

// The same path with every quadratic raised exactly to a cubic.
Path cubics_only(const Path& path);

struct PathBounds {
    double x0, y0, x1, y1;
};

// The smallest rectangle holding every point of the path's outline (curves by their extremes,
// not their control points); nothing for a path without points.
std::optional<PathBounds> path_bounds(const Path& path);

}  // namespace raster
