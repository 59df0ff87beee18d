#pragma once
// What a stroke layer hands the rasteriser for a simple stroke, and the pieces of a stroke
// outline that depend on the path's shape: tangents, end markers and the width profile.

#include <vector>

#include "shapes/path_segments.hpp"
#include "shapes/shape_tree.hpp"

namespace shapes {

struct RasterStroke {
    double width = 0;
    LineJoin join = LineJoin::Miter;
    LineCap start_cap = LineCap::Butt;
    LineCap end_cap = LineCap::Butt;
    double miter_limit = 4;
    // Empty: solid.
    std::vector<double> dash_pattern;
    double dash_offset = 0;
};

// Dash patterns estimated to give more dashes than this are drawn solid.
inline constexpr double max_stroke_dashes = 100000;

// The width (NaN and negative as 0), the cap at both ends, the join, the miter limit held to
// 1..500 and the dashes: kept only when every entry is finite and not negative and their sum
// exceeds a thousandth of the width (at least 0.001), written twice when their count is odd, and
// dropped when the path's control-polygon length would need more than 100,000 of them.
RasterStroke stroke_settings(const StrokeLayer& layer, const Path& path);

// The unit direction of the segment at t; its chord where the derivative vanishes, else (1, 0).
Point2d segment_tangent(const Segment& segment, double t);

// A marker at `point` pointing along the unit `direction`, 3 * max(width, 0.5) long times the
// scale (held to 0.1..20), its base on the point.
Path marker_path(MarkerKind kind, Point2d point, Point2d direction, double scale, double width);

// The width factor at x (0 start .. 1 end of a subpath) from the finite pairs of the profile,
// sorted by position and interpolated linearly, never below 0; 1 without usable pairs.
double profile_factor(const std::vector<WidthStop>& profile, double x);

}  // namespace shapes
