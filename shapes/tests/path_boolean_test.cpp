// Boost.Geometry's envelope and rescaling code trips g++ 12's uninitialised-use analysis.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "shapes/path_boolean.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/geometry.hpp>
#include <cmath>
#include <numbers>
#include <random>

#include "path_test_support.hpp"
#include "shapes/path_segments.hpp"

namespace shapes {
namespace {

using raster::PathElement;
using raster::PathVerb;
using testing::circle;
using testing::rect;
using testing::signed_area;
namespace bg = boost::geometry;
using BgPoint = bg::model::d2::point_xy<double>;
using BgPolygon = bg::model::polygon<BgPoint>;
using BgMulti = bg::model::multi_polygon<BgPolygon>;
constexpr double pi = std::numbers::pi;

// The first point becomes a Move because the path is still empty, and the rest become Lines. With
// `close` set and no points, the result is a lone Close.
Path line_path(std::initializer_list<Point2d> points, bool close) {
    Path p;
    for (Point2d q : points) p.push_back({p.empty() ? PathVerb::Move : PathVerb::Line, {q}});
    if (close) p.push_back({PathVerb::Close, {}});
    return p;
}

// A rejected path comes back as an empty optional, so EXPECT_FALSE tests for rejection, while the
// accepted cases compare the repaired path element by element.
TEST(SanitizePath, Cases) {
    const double nan = std::nan("");
    const auto m = [](double x, double y) { return PathElement{PathVerb::Move, {Point2d{x, y}}}; };
    const auto l = [](double x, double y) { return PathElement{PathVerb::Line, {Point2d{x, y}}}; };
    const PathElement c{PathVerb::Close, {}};
    // Drawing that starts without a Move gets one at the origin, so later code can rely on a
    // subpath opening with its start point.
    EXPECT_EQ(sanitize_path({l(10, 0), l(10, 10)}), (Path{m(0, 0), l(10, 0), l(10, 10)}));
    // The second close has nothing drawn since the first one, so it is dropped instead of opening
    // an empty subpath.
    EXPECT_EQ(sanitize_path({m(1, 1), c, c}), (Path{m(1, 1), c}));
    // after a close the pen is at the subpath's start and a new one opens there
    EXPECT_EQ(sanitize_path({m(1, 1), l(5, 1), c, l(3, 3)}),
              (Path{m(1, 1), l(5, 1), c, m(1, 1), l(3, 3)}));
    // Coordinates have a magnitude limit: 2e9 is refused here, while exactly 1e9, in either sign,
    // passes in the last case below.
    EXPECT_FALSE(sanitize_path({m(0, 0), l(2e9, 0)}));
    EXPECT_FALSE(sanitize_path({m(0, 0), l(nan, 0)}));
    // The infinity sits in the second handle while both ends of the cubic are finite, so a check
    // of end points alone would let it through.
    EXPECT_FALSE(sanitize_path(
        {m(0, 0), {PathVerb::Cubic, {Point2d{0, 0}, Point2d{0, INFINITY}, Point2d{1, 1}}}}));
    EXPECT_TRUE(sanitize_path({m(1e9, -1e9)}));
}

TEST(SplitSubpaths, Cases) {
    const PathElement m{PathVerb::Move, {Point2d{0, 0}}}, l{PathVerb::Line, {Point2d{1, 0}}};
    // Each Move opens a subpath even when nothing was drawn since the previous one, so three
    // elements split into a lone Move and a Move with a Line.
    const auto s = split_subpaths({m, m, l});
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0], (Path{m}));
    EXPECT_EQ(s[1], (Path{m, l}));
    EXPECT_TRUE(split_subpaths({}).empty());
}

// Boost.Geometry's area of the operation on the operands sampled 1024 times a curve.
BgMulti to_bg(const Path& path) {
    BgMulti out;
    for (const auto& poly : testing::sampled_contours(path)) {
        BgPolygon p;
        for (Point2d q : poly) p.outer().push_back({q[0], q[1]});
        // The sampled polygon neither repeats its first point nor has a fixed winding. Boost's
        // algorithms need closed rings in the polygon type's own orientation, which this call
        // sets.
        bg::correct(p);
        // The result goes to a separate geometry because `out` is itself an input of the
        // operation.
        BgMulti one{p}, merged;
        // Area covered twice cancels. A 100 by 100 square followed by a 50 by 50 one inside it
        // leaves 10000 - 2500 = 7500, whichever way the two wind.
        bg::sym_difference(out, one, merged);  // even-odd nesting for rings
        out = merged;
    }
    return out;
}

// No fill rule is passed: both operands are read as even-odd. The reference therefore holds only
// for paths that fill alike under their own rule, such as a single circle or rectangle, or a ring
// given as EvenOdd.
double boost_area(BooleanOp op, const Path& a, const Path& b) {
    const BgMulti pa = to_bg(a), pb = to_bg(b);
    BgMulti r;
    switch (op) {
        case BooleanOp::Union:
            bg::union_(pa, pb, r);
            break;
        case BooleanOp::Difference:
            bg::difference(pa, pb, r);
            break;
        case BooleanOp::Intersection:
            bg::intersection(pa, pb, r);
            break;
    }
    return bg::area(r);
}

TEST(PathBoolean, AreasAgainstGeometryAndBoostGeometry) {
    const double r = 100;
    // Two circles of radius r whose centres are d apart share 2 r^2 acos(d / 2r) - d/2 sqrt(4 r^2
    // - d^2). With r = d = 100 that is 20943.95 - 8660.25 = 12283.70.
    const double lens = 2 * r * r * std::acos(0.5) - 50 * std::sqrt(4 * r * r - 100 * 100);
    const double disc = pi * r * r;
    // Both rectangles wind the same way, so NonZero would fill the hole as well. The ring cases
    // have to use EvenOdd to get the area 10000 - 2500 = 7500.
    const Path ring_outer = rect(0, 0, 100, 100), ring_inner = rect(25, 25, 75, 75);
    Path ring = ring_outer;
    ring.insert(ring.end(), ring_inner.begin(), ring_inner.end());
    struct Case {
        const char* name;
        Path a;
        FillRule rule_a;
        Path b;
        BooleanOp op;
        double area;
    };
    // The expected ring areas come from the square's 100 by 200 = 20000. It covers the ring's
    // right half, 50 * 100 - 25 * 50 = 3750, which leaves 3750 for the difference and 23750 for
    // the union. One circle is built in reverse, so the winding of an operand must not change the
    // result.
    const Case cases[] = {
        {"circles union", circle({0, 0}, r), FillRule::NonZero, circle({100, 0}, r),
         BooleanOp::Union, 2 * disc - lens},
        {"circles intersection", circle({0, 0}, r), FillRule::NonZero, circle({100, 0}, r, true),
         BooleanOp::Intersection, lens},
        {"circles difference", circle({0, 0}, r), FillRule::NonZero, circle({100, 0}, r),
         BooleanOp::Difference, disc - lens},
        {"circle and square union", circle({0, 0}, r), FillRule::NonZero, rect(0, 0, 200, 200),
         BooleanOp::Union, 40000 + 0.75 * disc},
        {"circle and square intersection", circle({0, 0}, r), FillRule::NonZero,
         rect(200, 200, 0, 0), BooleanOp::Intersection, 0.25 * disc},
        {"circle minus square", circle({0, 0}, r), FillRule::NonZero, rect(0, 0, 200, 200),
         BooleanOp::Difference, 0.75 * disc},
        {"ring and square intersection", ring, FillRule::EvenOdd, rect(50, -50, 150, 150),
         BooleanOp::Intersection, 3750},
        {"ring and square union", ring, FillRule::EvenOdd, rect(50, -50, 150, 150),
         BooleanOp::Union, 7500 + 20000 - 3750},
        {"ring minus square", ring, FillRule::EvenOdd, rect(50, -50, 150, 150),
         BooleanOp::Difference, 3750},
    };
    for (const Case& c : cases) {
        const PathOperand ops[] = {{c.a, c.rule_a}, {c.b, FillRule::NonZero}};
        const Path out = path_boolean(c.op, ops);
        // The sign follows the winding of the result, which is not part of what is tested. Holes
        // still count as negative within the sum, so a hole wound like its outer contour would
        // make the area too large.
        const double area = std::abs(signed_area(out));
        EXPECT_NEAR(area, c.area, 1e-4 * c.area) << c.name;
        // The second check uses an independent implementation and a tolerance a hundred times
        // tighter than the one against the formula.
        const double reference = boost_area(c.op, c.a, c.b);
        EXPECT_NEAR(area, reference, 1e-6 * reference) << c.name;
    }
}

TEST(PathBoolean, LensJunctionsLieOnTheExactIntersections) {
    // The circles cross at x = 50, where y = +-sqrt(100^2 - 50^2) = +-86.60, the corners looked
    // for below.
    const PathOperand ops[] = {{circle({0, 0}, 100)}, {circle({100, 0}, 100)}};
    const Path lens = path_boolean(BooleanOp::Intersection, ops);
    const double tolerance = 0.03;  // 1e-4 of the 300-unit extent
    ASSERT_EQ(lens.back().verb, PathVerb::Close);
    // Only points the outline passes through are collected. The handles of a cubic lie off the
    // curve and a Close has no point of its own.
    std::vector<Point2d> ends;
    for (const PathElement& e : lens)
        if (e.verb == PathVerb::Cubic)
            ends.push_back(e.points[2]);
        else if (e.verb != PathVerb::Close)
            ends.push_back(e.points[0]);
    for (const Point2d corner :
         {Point2d{50, 50 * std::sqrt(3.0)}, Point2d{50, -50 * std::sqrt(3.0)}}) {
        double best = INFINITY;
        for (Point2d p : ends)
            best = std::min(best, std::hypot(p[0] - corner[0], p[1] - corner[1]));
        // The bound is 0.001 * 0.03 = 3e-5 units, so the junctions must be far more exact than the
        // tolerance for the curves.
        EXPECT_LT(best, 0.001 * tolerance);
    }
    // the lens is curves only: no straight edge survives
    for (const PathElement& e : lens) EXPECT_NE(e.verb, PathVerb::Line);
}

// Largest distance from the rebuilt curves' samples to the source outline, taken as a polyline
// of 20,000 pieces a curve (chord error far below the tolerance checked).
double max_distance_to(const Path& rebuilt, const Path& source) {
    // The distance is measured one way, from the rebuilt outline to the source, so a piece missing
    // from the rebuilt path would not raise it. The caller compares areas as well.
    const auto reference = testing::sampled_contours(source, 20000);
    double worst = 0;
    for (const auto& poly : testing::sampled_contours(rebuilt, 64))
        for (Point2d p : poly) {
            double best = INFINITY;
            for (const auto& ref : reference)
                for (std::size_t i = 0; i < ref.size(); ++i) {
                    // The index wraps so that the edge from the last sample back to the first is
                    // tested too.
                    const Point2d a = ref[i], b = ref[(i + 1) % ref.size()];
                    const double dx = b[0] - a[0], dy = b[1] - a[1], len2 = dx * dx + dy * dy;
                    // This is the position of the nearest point along the edge, clamped to its
                    // ends. For p = (3, 4) and the edge (0, 0) to (10, 0), t = 30 / 100 = 0.3 and
                    // the distance is 4. Two equal samples give an edge of no length, where t = 0
                    // avoids a division by zero.
                    const double t =
                        len2 > 0
                            ? std::clamp(((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / len2, 0.0, 1.0)
                            : 0;
                    best = std::min(best, std::hypot(a[0] + t * dx - p[0], a[1] + t * dy - p[1]));
                }
            worst = std::max(worst, best);
        }
    return worst;
}

TEST(PathBoolean, UnionOfOneClosedPathIsItsOwnOutline) {
    // lines, a cubic and a quadratic; the quadratic must come back raised to a cubic
    Path p = line_path({{0, 0}, {100, 0}}, false);
    p.push_back({PathVerb::Cubic, {Point2d{130, 30}, Point2d{130, 70}, Point2d{100, 100}}});
    p.push_back({PathVerb::Quad, {Point2d{50, 140}, Point2d{0, 100}}});
    p.push_back({PathVerb::Close, {}});
    const PathOperand ops[] = {{p}};
    const Path out = path_boolean(BooleanOp::Union, ops);
    std::size_t cubics = 0, lines = 0;
    for (const PathElement& e : out) {
        EXPECT_NE(e.verb, PathVerb::Quad);
        cubics += e.verb == PathVerb::Cubic;
        lines += e.verb == PathVerb::Line;
    }
    // one cubic per curve (the contour may start inside one, splitting it in two)
    EXPECT_GE(cubics, 2u);
    EXPECT_LE(cubics, 3u);
    EXPECT_LE(lines, 3u);
    // The path is 140 units in scale, so eps is 140 / 2^22, about 3.3e-5, and the distance allowed
    // is four times that, about 1.3e-4.
    const double eps = 140 * std::ldexp(1.0, -22);
    EXPECT_LT(max_distance_to(out, p), std::max(eps, 1e-6) * 4);
    EXPECT_NEAR(std::abs(signed_area(out)), std::abs(signed_area(p)),
                1e-6 * std::abs(signed_area(p)));
}

TEST(PathBoolean, EmptyAndDegenerateOperands) {
    EXPECT_TRUE(path_boolean(BooleanOp::Union, {}).empty());
    // An operand with a refused coordinate counts as empty. It does not make the whole operation
    // fail.
    const PathOperand empties[] = {{Path{}}, {line_path({{0, 0}, {2e9, 0}, {0, 5}}, true)}};
    EXPECT_TRUE(path_boolean(BooleanOp::Union, empties).empty());
    const PathOperand disjoint[] = {{rect(0, 0, 10, 10)}, {rect(20, 0, 30, 10)}};
    EXPECT_TRUE(path_boolean(BooleanOp::Intersection, disjoint).empty());
    // difference with an empty second operand keeps the first; an empty first gives nothing
    const PathOperand keep[] = {{rect(0, 0, 10, 10)}, {Path{}}};
    EXPECT_NEAR(std::abs(signed_area(path_boolean(BooleanOp::Difference, keep))), 100, 1e-9);
    const PathOperand none[] = {{Path{}}, {rect(0, 0, 10, 10)}};
    EXPECT_TRUE(path_boolean(BooleanOp::Difference, none).empty());
    // a zero-area contour vanishes
    const PathOperand flat[] = {{line_path({{0, 0}, {10, 0}, {20, 0}}, true)}};
    EXPECT_TRUE(path_boolean(BooleanOp::Union, flat).empty());
}

TEST(PathBoolean, RingIntersectedWithALargeSquareKeepsBothContours) {
    Path ring = rect(0, 0, 100, 100);
    const Path hole = rect(25, 25, 75, 75);
    ring.insert(ring.end(), hole.begin(), hole.end());
    const PathOperand ops[] = {{ring, FillRule::EvenOdd}, {rect(-10, -10, 110, 110)}};
    // The square leaves a margin of 10 around the ring, so no edges cross and both contours must
    // be carried over whole.
    const Path out = path_boolean(BooleanOp::Intersection, ops);
    EXPECT_EQ(split_subpaths(out).size(), 2u);
    EXPECT_NEAR(std::abs(signed_area(out)), 7500, 1e-6);
}

TEST(PathBoolean, OnlyTheFirst500OperandsTakePart) {
    std::vector<PathOperand> ops;
    // Squares 5 wide at a spacing of 10 never touch, so each operand that takes part yields one
    // contour and the subpath count equals the number of operands used.
    for (int i = 0; i < 600; ++i) ops.push_back({rect(i * 10.0, 0, i * 10.0 + 5, 5)});
    const Path out = path_boolean(BooleanOp::Union, ops);
    EXPECT_EQ(split_subpaths(out).size(), 500u);
    EXPECT_NEAR(std::abs(signed_area(out)), 500 * 25, 1e-6);
}

TEST(PathBoolean, RandomCircleUnionsMatchBoostGeometry) {
    // The fixed seed repeats the same circles on each run, so a failing round can be reproduced.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> pos(0, 400), rad(5, 80);
    for (int round = 0; round < 5; ++round) {
        const Path a = circle({pos(rng), pos(rng)}, rad(rng));
        const Path b = circle({pos(rng), pos(rng)}, rad(rng));
        for (BooleanOp op : {BooleanOp::Union, BooleanOp::Intersection, BooleanOp::Difference}) {
            const PathOperand ops[] = {{a}, {b}};
            const double area = std::abs(signed_area(path_boolean(op, ops)));
            const double reference = boost_area(op, a, b);
            // Circles that do not meet have an intersection of area 0, where a purely relative
            // tolerance would be 0 too. The floor of 1 keeps at least 1e-6.
            EXPECT_NEAR(area, reference, 1e-6 * std::max(reference, 1.0)) << round;
        }
    }
}

}  // namespace
}  // namespace shapes
