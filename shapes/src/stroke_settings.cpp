#include "shapes/stroke_settings.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <numbers>

namespace shapes {
namespace {

using raster::PathElement;
using raster::PathVerb;

double dist(Point2d a, Point2d b) {
    return std::hypot(b[0] - a[0], b[1] - a[1]);
}

// The path's length along its control polygons, closing chords included.
double control_polygon_length(const Path& path) {
    double sum = 0;
    Point2d current{0, 0}, start{0, 0};
    for (const PathElement& e : path) {
        switch (e.verb) {
            case PathVerb::Move:
                current = start = e.points[0];
                break;
            case PathVerb::Line:
                sum += dist(current, e.points[0]);
                current = e.points[0];
                break;
            case PathVerb::Quad:
                sum += dist(current, e.points[0]) + dist(e.points[0], e.points[1]);
                current = e.points[1];
                break;
            case PathVerb::Cubic:
                sum += dist(current, e.points[0]) + dist(e.points[0], e.points[1]) +
                       dist(e.points[1], e.points[2]);
                current = e.points[2];
                break;
            case PathVerb::Close:
                sum += dist(current, start);
                current = start;
                break;
        }
    }
    return sum;
}

}  // namespace

RasterStroke stroke_settings(const StrokeLayer& layer, const Path& path) {
    RasterStroke s;
    s.width = layer.width > 0 ? layer.width : 0;
    s.start_cap = s.end_cap = layer.cap;
    s.join = layer.join;
    s.miter_limit = std::isnan(layer.miter_limit) ? 1 : std::clamp(layer.miter_limit, 1.0, 500.0);

    const std::vector<double>& dashes = layer.dash_pattern;
    if (dashes.empty() ||
        !std::ranges::all_of(dashes, [](double d) { return std::isfinite(d) && d >= 0; }))
        return s;
    double sum = 0;
    for (double d : dashes) sum += d;
    const double width = std::isnan(layer.width) ? 0.001 : std::max(layer.width, 0.001);
    if (!(sum > width * 0.001)) return s;
    std::vector<double> pattern = dashes;
    if (pattern.size() % 2 == 1) pattern.insert(pattern.end(), dashes.begin(), dashes.end());
    const double repeats = control_polygon_length(path) / sum;
    if (!std::isfinite(repeats) ||
        repeats * static_cast<double>(pattern.size()) > max_stroke_dashes)
        return s;
    s.dash_pattern = std::move(pattern);
    s.dash_offset = layer.dash_offset;
    return s;
}

Point2d segment_tangent(const Segment& segment, double t) {
    const Point2d d = segment.derivative(t);
    const double len = std::hypot(d[0], d[1]);
    if (len > 1e-12) return {d[0] / len, d[1] / len};
    const Point2d a = segment.start(), b = segment.end();
    const double chord = dist(a, b);
    if (chord > 1e-12) return {(b[0] - a[0]) / chord, (b[1] - a[1]) / chord};
    return {1, 0};
}

Path marker_path(MarkerKind kind, Point2d point, Point2d direction, double scale, double width) {
    const double D = std::max(width, 0.5);
    const double L = 3 * D * (std::isnan(scale) ? 0.1 : std::clamp(scale, 0.1, 20.0));
    Path local;
    const auto poly = [&](std::initializer_list<Point2d> points) {
        for (Point2d p : points)
            local.push_back({local.empty() ? PathVerb::Move : PathVerb::Line, {p}});
        local.push_back({PathVerb::Close, {}});
    };
    switch (kind) {
        case MarkerKind::Triangle:
            poly({{L, 0}, {0, -L / 2}, {0, L / 2}});
            break;
        case MarkerKind::OpenArrow:
            poly({{L, 0},
                  {0, -L / 2},
                  {0, -L / 2 + D},
                  {L - 1.8 * D, 0},
                  {0, L / 2 - D},
                  {0, L / 2}});
            break;
        case MarkerKind::Circle: {
            const double r = 0.4 * L;
            int n = 4;
            double h = 0.551915024494;
            if (!(r / 0.01 < 5099.959200326397)) {
                n = static_cast<int>(std::ceil(std::pow(1.1163 * r / 0.01, 1.0 / 6)));
                h = 4.0 / 3 * std::tan(std::numbers::pi / (2 * n));
            }
            const auto at = [&](double t) { return Point2d{r + r * std::cos(t), r * std::sin(t)}; };
            const auto d = [&](double t) { return Point2d{-r * std::sin(t), r * std::cos(t)}; };
            local.push_back({PathVerb::Move, {at(0)}});
            for (int i = 0; i < n; ++i) {
                const double t0 = 2 * std::numbers::pi * i / n,
                             t1 = 2 * std::numbers::pi * (i + 1) / n;
                const Point2d a = at(t0), b = at(t1), da = d(t0), db = d(t1);
                local.push_back({PathVerb::Cubic,
                                 {Point2d{a[0] + h * da[0], a[1] + h * da[1]},
                                  Point2d{b[0] - h * db[0], b[1] - h * db[1]}, b}});
            }
            local.push_back({PathVerb::Close, {}});
            break;
        }
        case MarkerKind::Square:
            poly({{0, -0.4 * L}, {0.8 * L, -0.4 * L}, {0.8 * L, 0.4 * L}, {0, 0.4 * L}});
            break;
        case MarkerKind::Bar:
            poly({{-width / 2, -L / 2},
                  {width / 2, -L / 2},
                  {width / 2, L / 2},
                  {-width / 2, L / 2}});
            break;
        case MarkerKind::Diamond:
            poly({{L, 0}, {L / 2, -0.4 * L}, {0, 0}, {L / 2, 0.4 * L}});
            break;
    }
    const double phi = std::atan2(direction[1], direction[0]);
    const double c = std::cos(phi), s = std::sin(phi);
    for (PathElement& e : local) {
        const int used = e.verb == PathVerb::Cubic ? 3 : e.verb == PathVerb::Close ? 0 : 1;
        for (int i = 0; i < used; ++i) {
            const Point2d q = e.points[i];
            e.points[i] = {point[0] + q[0] * c - q[1] * s, point[1] + q[0] * s + q[1] * c};
        }
    }
    return local;
}

double profile_factor(const std::vector<WidthStop>& profile, double x) {
    std::vector<WidthStop> pairs;
    for (const WidthStop& w : profile)
        if (std::isfinite(w.position) && std::isfinite(w.factor)) pairs.push_back(w);
    if (pairs.empty()) return 1.0;
    std::ranges::stable_sort(pairs, [](const WidthStop& a, const WidthStop& b) {
        return std::strong_order(a.position, b.position) < 0;
    });
    const double xc = std::min(x, 1.0);
    double f = pairs.back().factor;
    if (xc <= pairs.front().position) {
        f = pairs.front().factor;
    } else {
        for (std::size_t j = 1; j < pairs.size(); ++j)
            if (xc <= pairs[j].position) {
                const WidthStop a = pairs[j - 1], b = pairs[j];
                f = b.position > a.position ? a.factor + (b.factor - a.factor) * (xc - a.position) /
                                                             (b.position - a.position)
                                            : b.factor;
                break;
            }
    }
    return f > 0 ? f : 0;
}

}  // namespace shapes
