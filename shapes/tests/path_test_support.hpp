#pragma once
// Paths the shape tests build and measure: circles of many cubics, rectangles, and areas by
// fine sampling.

#include <cmath>
#include <numbers>
#include <vector>

#include "shapes/path_segments.hpp"

namespace shapes::testing {

using raster::PathVerb;

// A circle of 16 cubic pieces (radial error below 1e-9 of the radius), counter-clockwise on the
// canvas when `reverse`.
inline Path circle(Point2d c, double r, bool reverse = false) {
    constexpr int n = 16;
    const double delta = (reverse ? -2 : 2) * std::numbers::pi / n;
    const double h = 4.0 / 3 * std::tan(delta / 4);
    const auto at = [&](double t) {
        return Point2d{c[0] + r * std::cos(t), c[1] + r * std::sin(t)};
    };
    const auto d = [&](double t) { return Point2d{-r * std::sin(t), r * std::cos(t)}; };
    Path p{{PathVerb::Move, {at(0)}}};
    for (int i = 0; i < n; ++i) {
        const double t0 = i * delta, t1 = (i + 1) * delta;
        const Point2d a = at(t0), b = at(t1), da = d(t0), db = d(t1);
        p.push_back({PathVerb::Cubic,
                     {Point2d{a[0] + h * da[0], a[1] + h * da[1]},
                      Point2d{b[0] - h * db[0], b[1] - h * db[1]}, b}});
    }
    p.push_back({PathVerb::Close, {}});
    return p;
}

inline Path rect(double x0, double y0, double x1, double y1) {
    return {{PathVerb::Move, {Point2d{x0, y0}}},
            {PathVerb::Line, {Point2d{x1, y0}}},
            {PathVerb::Line, {Point2d{x1, y1}}},
            {PathVerb::Line, {Point2d{x0, y1}}},
            {PathVerb::Close, {}}};
}

// Each subpath as a closed polygon, curves sampled `samples` times.
inline std::vector<std::vector<Point2d>> sampled_contours(const Path& path, int samples = 1024) {
    std::vector<std::vector<Point2d>> out;
    for (const Path& sub : split_subpaths(path)) {
        std::vector<Point2d> poly;
        for (const Segment& s : subpath_segments(sub)) {
            const int n = s.kind == SegmentKind::Line ? 1 : samples;
            for (int i = 0; i < n; ++i) poly.push_back(s.at(static_cast<double>(i) / n));
        }
        if (!poly.empty()) out.push_back(std::move(poly));
    }
    return out;
}

// The sum of the contours' signed areas: the filled area of a path without overlaps.
inline double signed_area(const Path& path, int samples = 1024) {
    double sum = 0;
    for (const auto& poly : sampled_contours(path, samples))
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const Point2d a = poly[i], b = poly[(i + 1) % poly.size()];
            sum += a[0] * b[1] - b[0] * a[1];
        }
    return sum / 2;
}

}  // namespace shapes::testing
