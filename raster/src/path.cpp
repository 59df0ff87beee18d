/*
 * Transforms paths, rewrites quadratic segments as cubics and measures tight bounds. path_bounds
 * works on the output of cubics_only, so it has one kind of curve to solve, and widens its box by
 * the turning points cubic_extremes finds on each axis. Both walks track the current point, since
 * an element does not store where it starts.
 */
#include "raster/path.hpp"

#include <algorithm>
#include <cmath>

namespace raster {
namespace {

// Parameters in (0, 1) where a cubic coordinate has a zero derivative: roots of
// a t^2 + b t + c with a = -p0 + 3 p1 - 3 p2 + p3, b = 2 (p0 - 2 p1 + p2), c = p1 - p0.
void cubic_extremes(double p0, double p1, double p2, double p3, double& lo, double& hi) {
    const double a = -p0 + 3 * p1 - 3 * p2 + p3;
    const double b = 2 * (p0 - 2 * p1 + p2);
    const double c = p1 - p0;
    const auto at = [&](double t) {
        const double u = 1 - t;
        return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
    };
    const auto consider = [&](double t) {
        // The caller adds the ends itself; the test also drops NaN and infinite parameters from
        // the divisions.
        if (t > 0 && t < 1) {
            const double v = at(t);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    };
    if (a == 0) {
        // The derivative is linear here: 0, 10, 10, 0 gives b = -20 and c = 10, so t = 0.5 and hi
        // rises to 7.5.
        if (b != 0) consider(-c / b);
        return;
    }
    const double disc = b * b - 4 * a * c;
    if (disc < 0) return;
    // the cancellation-free pair of roots
    const double q = -0.5 * (b + std::copysign(std::sqrt(disc), b));
    consider(q / a);
    // A zero q means b and disc are zero too, a double root at 0, which lies outside the open
    // range anyway.
    if (q != 0) consider(c / q);
}

}  // namespace

int path_point_count(PathVerb verb) {
    switch (verb) {
        case PathVerb::Move:
        case PathVerb::Line:
            return 1;
        case PathVerb::Quad:
            return 2;
        case PathVerb::Cubic:
            return 3;
        case PathVerb::Close:
            return 0;
    }
    return 0;
}

Path transform_path(const Path& path, const Affine& transform) {
    Path out = path;
    for (PathElement& e : out)
        for (int i = 0; i < path_point_count(e.verb); ++i) e.points[i] = apply_affine(transform, e.points[i]);
    return out;
}

Path cubics_only(const Path& path) {
    Path out;
    out.reserve(path.size());
    Point2d current{}, start{};
    for (const PathElement& e : path) {
        PathElement c = e;
        // Each control point lies two thirds of the way from an end to q, which traces the same
        // curve: ends 0 and 6 with q = 3 give 2 and 4.
        if (e.verb == PathVerb::Quad) {
            const Point2d q = e.points[0], p = e.points[1];
            c = {PathVerb::Cubic,
                 {Point2d{current[0] + 2.0 / 3 * (q[0] - current[0]),
                          current[1] + 2.0 / 3 * (q[1] - current[1])},
                  Point2d{p[0] + 2.0 / 3 * (q[0] - p[0]), p[1] + 2.0 / 3 * (q[1] - p[1])}, p}};
        }
        out.push_back(c);
        switch (e.verb) {
            case PathVerb::Move:
                current = start = e.points[0];
                break;
            case PathVerb::Close:
                current = start;
                break;
            default:
                // Move and Close are handled above, so the count is at least 1 here.
                current = e.points[path_point_count(e.verb) - 1];
        }
    }
    return out;
}

std::optional<PathBounds> path_bounds(const Path& path) {
    std::optional<PathBounds> box;
    bool nan = false;
    const auto add = [&](Point2d p) {
        // std::min and std::max below would keep the old bound and hide a NaN, so it is remembered
        // apart.
        nan = nan || std::isnan(p[0]) || std::isnan(p[1]);
        if (!box) {
            box = PathBounds{p[0], p[1], p[0], p[1]};
            return;
        }
        box->x0 = std::min(box->x0, p[0]);
        box->y0 = std::min(box->y0, p[1]);
        box->x1 = std::max(box->x1, p[0]);
        box->y1 = std::max(box->y1, p[1]);
    };
    Point2d current{}, start{};
    for (const PathElement& e : cubics_only(path)) {
        switch (e.verb) {
            case PathVerb::Move:
                current = start = e.points[0];
                add(current);
                break;
            case PathVerb::Line:
                add(current);
                current = e.points[0];
                add(current);
                break;
            case PathVerb::Cubic:
                // Also makes sure the box exists before it is dereferenced below, even when a path
                // starts without a Move.
                add(current);
                add(e.points[2]);
                // Control points may lie outside the curve's bounds, so they are checked but not
                // added.
                for (int k = 0; k < 2; ++k)
                    nan = nan || std::isnan(e.points[k][0]) || std::isnan(e.points[k][1]);
                cubic_extremes(current[0], e.points[0][0], e.points[1][0], e.points[2][0],
                               box->x0, box->x1);
                cubic_extremes(current[1], e.points[0][1], e.points[1][1], e.points[2][1],
                               box->y0, box->y1);
                current = e.points[2];
                break;
            case PathVerb::Close:
                current = start;
                break;
            case PathVerb::Quad:
                break;
        }
    }
    // NaN bounds tell such a path from an empty one, which has no box.
    if (box && nan) box = PathBounds{NAN, NAN, NAN, NAN};
    return box;
}

}  // namespace raster
