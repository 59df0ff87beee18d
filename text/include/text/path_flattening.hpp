#pragma once
// A path as closed straight segments, for finding where text may go on each line: curves are
// flattened to within 0.25 path units (quadratic curves by the parabola-integral estimate of
// their subdivision, cubic curves first replaced by quadratic ones within a tenth of that),
// each curve ending exactly on its end point, and every subpath is closed.

#include <span>
#include <vector>

#include "text/path.hpp"

namespace text {

struct LineSegment {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
    friend bool operator==(const LineSegment&, const LineSegment&) = default;
};

inline constexpr double flattening_tolerance = 0.25;

// The segments in path order. The pen starts at (0, 0); a move closes the subpath before it
// when the pen is away from that subpath's start, and so does the end of the path; a line to
// the pen's own place gives a zero-length segment. A path with a point that is not finite, or
// so large that its subdivision cannot be counted, gives no segments.
std::vector<LineSegment> flatten_to_segments(std::span<const PathElement> path);

}  // namespace text
