/*
 * Computes the box that a path's curves really reach, which can be smaller than the box around
 * their control points. path_bounds first rejects paths with non-finite points, then walks the
 * elements with a pen, adding end points directly and leaving the turning points inside curves to
 * quad_extrema and cubic_extrema. Both feed the same Bounds, which only ever grows.
 */
#include "text/path_bounds.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace text {
namespace {

// Stays empty until the first point, which then sets all four sides, so the origin does not slip
// into the box.
class Bounds {
  public:
    void add(PathPoint p) {
        if (!box_) {
            box_ = PathBox{p.x, p.y, p.x, p.y};
            return;
        }
        box_->x0 = std::min(box_->x0, p.x);
        box_->y0 = std::min(box_->y0, p.y);
        box_->x1 = std::max(box_->x1, p.x);
        box_->y1 = std::max(box_->y1, p.y);
    }
    std::optional<PathBox> box() const { return box_; }

  private:
    std::optional<PathBox> box_;
};

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

void quad_extrema(PathPoint p0, PathPoint c, PathPoint p1, Bounds& bounds) {
    const auto axis = [](double a, double b, double d) -> std::optional<double> {
        const double denominator = a - 2 * b + d;
        if (denominator == 0) return std::nullopt;
        // The derivative along one axis is zero at this t. For 0, 10, 0 the denominator is -20 and
        // t is 0.5, where the curve reaches 5, not the control's 10.
        const double t = (a - b) / denominator;
        // The ends are left out because path_bounds adds them itself.
        if (t > 0 && t < 1) return t;
        return std::nullopt;
    };
    for (const auto t : {axis(p0.x, c.x, p1.x), axis(p0.y, c.y, p1.y)}) {
        if (!t) continue;
        const double u = *t;
        // The whole point is added though only one axis turns here. It lies on the curve, so the
        // other coordinate cannot widen the box wrongly.
        bounds.add({lerp(lerp(p0.x, c.x, u), lerp(c.x, p1.x, u), u),
                    lerp(lerp(p0.y, c.y, u), lerp(c.y, p1.y, u), u)});
    }
}

PathPoint cubic_at(PathPoint p0, PathPoint c1, PathPoint c2, PathPoint p1, double t) {
    const double u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p0.x + b * c1.x + c * c2.x + d * p1.x, a * p0.y + b * c1.y + c * c2.y + d * p1.y};
}

void cubic_extrema(PathPoint p0, PathPoint c1, PathPoint c2, PathPoint p1, Bounds& bounds) {
    const auto roots = [&](double a0, double a1, double a2, double a3) {
        // The derivative, over 3: a t^2 + b t + c.
        const double a = -a0 + 3 * a1 - 3 * a2 + a3;
        const double b = 2 * (a0 - 2 * a1 + a2);
        const double c = a1 - a0;
        const auto take = [&](double t) {
            if (t > 0 && t < 1) bounds.add(cubic_at(p0, c1, c2, p1, t));
        };
        // When the square term is negligible, the quadratic formula would divide by almost zero,
        // so b t + c = 0 is solved instead. The tiny constant lets the strict comparison hold even
        // when a, b and c are all zero.
        if (std::abs(a) < 1e-12 * (std::abs(b) + std::abs(c) + 1e-300)) {
            if (b != 0) take(-c / b);
            return;
        }
        const double discriminant = b * b - 4 * a * c;
        // Without real roots the curve never turns along this axis, and its ends bound it.
        if (discriminant < 0) return;
        const double root = std::sqrt(discriminant);
        take((-b + root) / (2 * a));
        take((-b - root) / (2 * a));
    };
    roots(p0.x, c1.x, c2.x, p1.x);
    roots(p0.y, c1.y, c2.y, p1.y);
}

}  // namespace

std::optional<PathBox> path_bounds(std::span<const PathElement> path) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    bool any = false;
    for (const PathElement& e : path) {
        for (std::size_t i = 0; i < e.point_count(); ++i) {
            any = true;
            // Checked for the whole path up front, because std::min and std::max give results that
            // depend on argument order once a NaN is involved.
            if (!std::isfinite(e.points[i].x) || !std::isfinite(e.points[i].y))
                return PathBox{nan, nan, nan, nan};
        }
    }
    // An empty path, or one made only of closes, has no box.
    if (!any) return std::nullopt;
    Bounds bounds;
    PathPoint pen{0, 0}, subpath{0, 0};
    bool pen_counted = false;
    // Counts the starting point of a path that draws before any move_to, which is the origin. Once
    // is enough, since each later pen position has already been added.
    const auto from_pen = [&] {
        if (!pen_counted) bounds.add(pen);
        pen_counted = true;
    };
    for (const PathElement& e : path) {
        switch (e.verb) {
            case PathVerb::move_to:
                pen = subpath = e.points[0];
                bounds.add(pen);
                pen_counted = true;
                break;
            case PathVerb::line_to:
                from_pen();
                bounds.add(e.points[0]);
                pen = e.points[0];
                break;
            case PathVerb::quad_to:
                from_pen();
                bounds.add(e.points[1]);
                quad_extrema(pen, e.points[0], e.points[1], bounds);
                pen = e.points[1];
                break;
            case PathVerb::cubic_to:
                from_pen();
                bounds.add(e.points[2]);
                cubic_extrema(pen, e.points[0], e.points[1], e.points[2], bounds);
                pen = e.points[2];
                break;
            case PathVerb::close:
                // The closing line joins two points already in the box, so it cannot widen it.
                pen = subpath;
                break;
        }
    }
    return bounds.box();
}

}  // namespace text
