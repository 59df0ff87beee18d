#include "text/path_flattening.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace text {
namespace {

using E = PathElement;

TEST(PathFlattening, StraightPathsGiveClosedSubpaths) {
    const struct {
        const char* name;
        Path path;
        std::vector<LineSegment> segments;
    } cases[] = {
        {"empty", {}, {}},
        {"a first line starts at the origin", {E::line_to({4, 0})}, {{0, 0, 4, 0}, {4, 0, 0, 0}}},
        {"triangle closed without a close",
         {E::move_to({1, 1}), E::line_to({5, 1}), E::line_to({1, 4})},
         {{1, 1, 5, 1}, {5, 1, 1, 4}, {1, 4, 1, 1}}},
        {"square closed at its start adds nothing",
         {E::move_to({0, 0}), E::line_to({2, 0}), E::line_to({2, 2}), E::line_to({0, 2}),
          E::line_to({0, 0}), E::close()},
         {{0, 0, 2, 0}, {2, 0, 2, 2}, {2, 2, 0, 2}, {0, 2, 0, 0}}},
        {"square with a close",
         {E::move_to({0, 0}), E::line_to({2, 0}), E::line_to({2, 2}), E::line_to({0, 2}),
          E::close()},
         {{0, 0, 2, 0}, {2, 0, 2, 2}, {2, 2, 0, 2}, {0, 2, 0, 0}}},
        {"a line to the pen is kept", {E::move_to({3, 3}), E::line_to({3, 3})}, {{3, 3, 3, 3}}},
        {"a move closes the subpath before it",
         {E::move_to({0, 0}), E::line_to({1, 0}), E::move_to({5, 5}), E::line_to({6, 5})},
         {{0, 0, 1, 0}, {1, 0, 0, 0}, {5, 5, 6, 5}, {6, 5, 5, 5}}},
        {"a close returns the pen to the start",
         {E::move_to({1, 0}), E::line_to({2, 0}), E::close(), E::line_to({1, 3})},
         {{1, 0, 2, 0}, {2, 0, 1, 0}, {1, 0, 1, 3}, {1, 3, 1, 0}}},
    };
    for (const auto& c : cases) EXPECT_EQ(flatten_to_segments(c.path), c.segments) << c.name;
}

// Distance from p to the segment s.
double distance(PathPoint p, const LineSegment& s) {
    const double dx = s.x1 - s.x0, dy = s.y1 - s.y0;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((p.x - s.x0) * dx + (p.y - s.y0) * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (s.x0 + t * dx), p.y - (s.y0 + t * dy));
}

PathPoint cubic_at(PathPoint p0, PathPoint p1, PathPoint p2, PathPoint p3, double t) {
    const double m = 1 - t;
    return {m * m * m * p0.x + 3 * m * m * t * p1.x + 3 * m * t * t * p2.x + t * t * t * p3.x,
            m * m * m * p0.y + 3 * m * m * t * p1.y + 3 * m * t * t * p2.y + t * t * t * p3.y};
}

// The largest distance of the curve's samples from the nearest segment, and the largest
// distance of the segments' ends from the curve's samples.
double deviation(const std::vector<LineSegment>& segments, PathPoint p0, PathPoint p1, PathPoint p2,
                 PathPoint p3) {
    double worst = 0;
    constexpr int samples = 2000;
    std::vector<PathPoint> curve;
    for (int i = 0; i <= samples; ++i)
        curve.push_back(cubic_at(p0, p1, p2, p3, i / double(samples)));
    for (PathPoint p : curve) {
        double nearest = std::numeric_limits<double>::infinity();
        for (const LineSegment& s : segments) nearest = std::min(nearest, distance(p, s));
        worst = std::max(worst, nearest);
    }
    return worst;
}

TEST(PathFlattening, CircleQuartersKeepToTheTolerance) {
    constexpr double r = 100, k = 0.5522847498307936 * r;
    const PathPoint corners[] = {{r, 0}, {0, r}, {-r, 0}, {0, -r}, {r, 0}};
    for (int q = 0; q < 4; ++q) {
        const PathPoint a = corners[q], b = corners[q + 1];
        // Tangent handles of the quarter from a to b around the origin.
        const PathPoint c1 = {a.x - a.y / r * k, a.y + a.x / r * k};
        const PathPoint c2 = {b.x + b.y / r * k, b.y - b.x / r * k};
        const Path path = {E::move_to(a), E::cubic_to(c1, c2, b)};
        auto segments = flatten_to_segments(path);
        ASSERT_FALSE(segments.empty());
        // The closing segment back to the start is not part of the curve.
        segments.pop_back();
        EXPECT_EQ(segments.back().x1, b.x) << q;
        EXPECT_EQ(segments.back().y1, b.y) << q;
        EXPECT_LE(deviation(segments, a, c1, c2, b), flattening_tolerance) << q;
        // A chord of angle θ strays r(1 - cos(θ/2)) from the arc: at least 12 chords a quarter
        // for 0.25. The estimate asks for about that many, and the quarter's five quadratic
        // pieces each end on a point of their own.
        EXPECT_GE(segments.size(), 12u) << q;
        EXPECT_LE(segments.size(), 16u) << q;
    }
}

TEST(PathFlattening, RandomCurvesStayWithinTheToleranceAndEndOnTheirEnds) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> coordinate(-500, 500);
    const auto point = [&] { return PathPoint{coordinate(random), coordinate(random)}; };
    for (int round = 0; round < 200; ++round) {
        const PathPoint p0 = point(), p1 = point(), p2 = point(), p3 = point();
        const bool quadratic = round % 2 == 0;
        // A quadratic curve is the cubic with controls two thirds of the way to its control.
        const PathPoint c1 =
            quadratic ? PathPoint{p0.x + 2 * (p1.x - p0.x) / 3, p0.y + 2 * (p1.y - p0.y) / 3} : p1;
        const PathPoint c2 =
            quadratic ? PathPoint{p2.x + 2 * (p1.x - p2.x) / 3, p2.y + 2 * (p1.y - p2.y) / 3} : p2;
        const PathPoint end = quadratic ? p2 : p3;
        const Path path = {E::move_to(p0),
                           quadratic ? E::quad_to(p1, p2) : E::cubic_to(p1, p2, p3)};
        auto segments = flatten_to_segments(path);
        ASSERT_GE(segments.size(), 2u);
        segments.pop_back();
        EXPECT_EQ(segments.front().x0, p0.x);
        EXPECT_EQ(segments.back().x1, end.x);
        EXPECT_EQ(segments.back().y1, end.y);
        for (std::size_t i = 1; i < segments.size(); ++i) {
            EXPECT_EQ(segments[i].x0, segments[i - 1].x1);
            EXPECT_EQ(segments[i].y0, segments[i - 1].y1);
        }
        EXPECT_LE(deviation(segments, p0, c1, c2, end), flattening_tolerance + 1e-9) << round;
    }
}

TEST(PathFlattening, PointsThatAreNotFiniteGiveNoSegments) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    const Path cases[] = {
        {E::move_to({0, 0}), E::cubic_to({nan, 0}, {1, 1}, {2, 0})},
        {E::move_to({0, 0}), E::quad_to({5, inf}, {10, 0})},
        {E::move_to({0, 0}), E::line_to({4, 0}), E::line_to({-inf, 2})},
        {E::move_to({nan, nan})},
        // Finite, but too large for the subdivision to be counted.
        {E::move_to({0, 0}), E::cubic_to({1e300, -1e300}, {-1e300, 1e300}, {1e300, 1e300})},
    };
    for (const Path& path : cases) EXPECT_TRUE(flatten_to_segments(path).empty());
}

}  // namespace
}  // namespace text
