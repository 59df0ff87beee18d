#include "raster/path_embolden.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace raster {
namespace {

// The points of each contour, in order, as places in the path to move.
std::vector<std::vector<Point2d*>> contours_of(Path& path) {
    std::vector<std::vector<Point2d*>> contours;
    bool open = false;
    for (PathElement& e : path) {
        if (e.verb == PathVerb::Close) {
            open = false;
            continue;
        }
        if (e.verb == PathVerb::Move || !open) contours.emplace_back();
        open = true;
        for (int i = 0; i < path_point_count(e.verb); ++i) contours.back().push_back(&e.points[i]);
    }
    return contours;
}

enum class Orientation { none, clockwise, anticlockwise };

// Clockwise (y up) when the points' signed area is negative.
Orientation orientation_of(const std::vector<std::vector<Point2d*>>& contours) {
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    double area = 0;
    for (const auto& contour : contours) {
        if (contour.empty()) continue;
        const Point2d* prev = contour.back();
        for (const Point2d* p : contour) {
            area += ((*p)[1] - (*prev)[1]) * ((*p)[0] + (*prev)[0]);
            prev = p;
            x0 = std::min(x0, (*p)[0]);
            x1 = std::max(x1, (*p)[0]);
            y0 = std::min(y0, (*p)[1]);
            y1 = std::max(y1, (*p)[1]);
        }
    }
    if (!(x0 < x1) || !(y0 < y1)) return Orientation::none;
    return area > 0   ? Orientation::anticlockwise
           : area < 0 ? Orientation::clockwise
                      : Orientation::none;
}

struct Unit {
    double x = 0, y = 0;
};

// Moves the contour's points; x and y are half the strengths. The walk keeps FreeType's order:
// a point moves once the next distinct point is known, points in one place move together, and
// the edge into the first moved point is kept for the end.
void embolden_contour(std::span<Point2d* const> p, double x, double y, bool clockwise) {
    if (p.empty()) return;
    constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
    const std::size_t last = p.size() - 1;
    const auto next = [&](std::size_t n) { return n < last ? n + 1 : 0; };
    std::vector<Point2d> at;
    for (const Point2d* q : p) at.push_back(*q);
    Unit in, out, anchor;
    double l_in = 0, l_out = 0, l_anchor = 0;
    for (std::size_t i = last, j = 0, k = none; j != i && i != k; j = next(j)) {
        if (j != k) {
            const double dx = at[j][0] - at[i][0], dy = at[j][1] - at[i][1];
            l_out = std::hypot(dx, dy);
            if (l_out == 0) continue;
            out = {dx / l_out, dy / l_out};
        } else {
            out = anchor;
            l_out = l_anchor;
        }
        if (l_in != 0) {
            if (k == none) {
                k = i;
                anchor = in;
                l_anchor = l_in;
            }
            double d = in.x * out.x + in.y * out.y;
            Unit shift;
            // no shift where the contour turns back by more than about 160 degrees
            if (d > -0.9375) {
                d += 1;
                shift = {in.y + out.y, in.x + out.x};
                double q = out.x * in.y - out.y * in.x;
                if (clockwise) {
                    shift.x = -shift.x;
                    q = -q;
                } else {
                    shift.y = -shift.y;
                }
                // a short edge bounds the shift
                const double l = std::min(l_in, l_out);
                shift.x = x * q <= l * d ? shift.x * x / d : shift.x * l / q;
                shift.y = y * q <= l * d ? shift.y * y / d : shift.y * l / q;
            }
            for (; i != j; i = next(i)) {
                (*p[i])[0] += x + shift.x;
                (*p[i])[1] += y + shift.y;
            }
        } else {
            i = j;
        }
        in = out;
        l_in = l_out;
    }
}

}  // namespace

Path embolden_path(const Path& outline, double x_strength, double y_strength) {
    Path out = outline;
    const double x = x_strength / 2, y = y_strength / 2;
    if (!(x > 0) && !(y > 0)) return out;
    const auto contours = contours_of(out);
    const Orientation orientation = orientation_of(contours);
    if (orientation == Orientation::none) return out;
    for (const auto& contour : contours)
        embolden_contour(contour, x, y, orientation == Orientation::clockwise);
    return out;
}

}  // namespace raster
