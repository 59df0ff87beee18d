/*
 * Checks the paths that primitive_path builds from rectangles, ellipses, polygons, stars, arcs,
 * lines and spirals, and the outlines that node_outline gives for shape nodes. The tests build a
 * primitive by hand, convert it, and compare element counts, verbs and coordinates, so the order
 * of elements and the starting point are part of what is fixed here. Many cases feed values out of
 * range, which are expected to be limited or replaced rather than refused. Coordinates have y
 * pointing down, so the top left corner has the smallest x and y.
 */
#include "shapes/primitive_path.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace shapes {
namespace {

using raster::PathElement;
using raster::PathVerb;
constexpr double pi = std::numbers::pi;

std::size_t count(const Path& p, PathVerb verb) {
    return static_cast<std::size_t>(
        std::ranges::count_if(p, [&](const PathElement& e) { return e.verb == verb; }));
}

// The end of a curve follows its handles, so it is the second point of a Quad and the third of a
// Cubic. A Close has no end point, which is why the pie tests step back past it.
Point2d end_of(const PathElement& e) {
    switch (e.verb) {
        case PathVerb::Quad:
            return e.points[1];
        case PathVerb::Cubic:
            return e.points[2];
        default:
            return e.points[0];
    }
}

// Entry 0 of `radii` is the top left corner, as the single-corner tests below show. The points a
// and b may be any two opposite corners.
Rectangle rectangle(std::array<double, 4> radii, CornerStyle style, Point2d a, Point2d b) {
    Rectangle r;
    for (int i = 0; i < 4; ++i) r.corners[i] = {radii[i], style};
    r.rect = {a, b};
    return r;
}

TEST(PrimitivePath, SharpRectangleHasFiveElementsFromTheTopLeft) {
    // A negative radius has to give the same sharp corner as zero.
    for (double radius : {0.0, -3.0}) {
        // The corners are given bottom right first, yet the path must start at (10, 5), the
        // smaller x and y, and reach (30, 20) two elements later.
        const Path p = primitive_path(
            rectangle({radius, radius, radius, radius}, CornerStyle::Round, {30, 20}, {10, 5}));
        ASSERT_EQ(p.size(), 5u);
        EXPECT_EQ(p[0].verb, PathVerb::Move);
        EXPECT_EQ(p[0].points[0], (Point2d{10, 5}));
        EXPECT_EQ(p[2].points[0], (Point2d{30, 20}));
        EXPECT_EQ(p[4].verb, PathVerb::Close);
    }
}

TEST(PrimitivePath, RoundRectangleRadiiAreLimitedToHalfTheShorterSide) {
    // The radius of 50 is cut to 40 / 2 = 20. The left and right edges then shrink to nothing, but
    // their lines stay in the path, which keeps the count at 1 + 1 + 3 * 2 + 1 = 9.
    const Path p =
        primitive_path(rectangle({50, 50, 50, 50}, CornerStyle::Round, {0, 0}, {100, 40}));
    // move A0, cubic, then per corner line + cubic, close
    ASSERT_EQ(p.size(), 9u);
    EXPECT_EQ(p[0].points[0], (Point2d{0, 20}));
    EXPECT_EQ(end_of(p[1]), (Point2d{20, 0}));
    EXPECT_EQ(p[2].points[0], (Point2d{80, 0}));  // the top edge is 60 long
    EXPECT_EQ(end_of(p[3]), (Point2d{100, 20}));
    EXPECT_EQ(p[4].points[0], (Point2d{100, 20}));  // the right edge has no length
}

TEST(PrimitivePath, OneRoundedCornerAndCornerStyles) {
    const Path p = primitive_path(rectangle({10, 0, 0, 0}, CornerStyle::Round, {0, 0}, {50, 30}));
    ASSERT_GE(p.size(), 6u);
    EXPECT_EQ(p[0].points[0], (Point2d{0, 10}));
    EXPECT_EQ(p[1].verb, PathVerb::Cubic);
    EXPECT_EQ(p[1].points[2], (Point2d{10, 0}));
    EXPECT_EQ(count(p, PathVerb::Cubic), 1u);

    const double r = 10, k = quarter_circle_handle;
    // The handles leave A to the right and B downwards, so the arc is centred on the corner itself
    // and cuts into the rectangle.
    const Path concave =
        primitive_path(rectangle({r, 0, 0, 0}, CornerStyle::Concave, {0, 0}, {50, 30}));
    // A = (0, 10), B = (10, 0); a runs down the left edge, b along the top one
    EXPECT_EQ(concave[1].points[0], (Point2d{k * r, 10}));
    EXPECT_EQ(concave[1].points[1], (Point2d{10, k * r}));
    const Path chamfer =
        primitive_path(rectangle({r, 0, 0, 0}, CornerStyle::Chamfer, {0, 0}, {50, 30}));
    EXPECT_EQ(chamfer[1].verb, PathVerb::Line);
    EXPECT_EQ(chamfer[1].points[0], (Point2d{10, 0}));
}

TEST(PrimitivePath, DegenerateRoundedRectangleStaysFinite) {
    // With no width the radii are limited to 0 and the top and bottom edges have no length, so
    // dividing by an edge's length would yield values that are not numbers. The handles are
    // checked along with the ends.
    const Path p = primitive_path(rectangle({5, 5, 5, 5}, CornerStyle::Round, {0, 0}, {0, 10}));
    for (const PathElement& e : p)
        for (const Point2d& q : e.points) EXPECT_TRUE(std::isfinite(q[0]) && std::isfinite(q[1]));
}

TEST(PrimitivePath, CirclePieceCounts) {
    struct Case {
        double r;
        std::size_t pieces;
    };
    // The number of cubics grows slowly with the size: from radius 100 to 1e6 it only doubles,
    // from 5 to 10.
    for (const Case c : {Case{100, 5}, Case{1, 4}, Case{1e6, 10}}) {
        Ellipse e;
        e.rect = {Point2d{-c.r, -c.r}, Point2d{c.r, c.r}};
        const Path p = primitive_path(e);
        EXPECT_EQ(count(p, PathVerb::Cubic), c.pieces) << c.r;
        // A full ellipse returns to its start without a Close element, and the tests below use
        // this to tell it from a pie.
        EXPECT_EQ(count(p, PathVerb::Close), 0u);
        EXPECT_EQ(p[0].points[0], (Point2d{c.r, 0}));
        // every piece end lies on the circle
        for (const PathElement& el : p)
            EXPECT_NEAR(std::hypot(end_of(el)[0], end_of(el)[1]), c.r, 1e-9 * c.r);
    }
}

TEST(PrimitivePath, TallEllipseStartsAtItsLowestPoint) {
    Ellipse e;
    // The centre is (10, 30). An ellipse taller than wide starts at the bottom, (10, 60), and not
    // at its rightmost point as the circles above do.
    e.rect = {Point2d{0, 0}, Point2d{20, 60}};
    const Path p = primitive_path(e);
    EXPECT_EQ(p[0].points[0], (Point2d{10, 60}));
    EXPECT_NEAR(end_of(p.back())[0], 10, 1e-12);
    EXPECT_NEAR(end_of(p.back())[1], 60, 1e-12);
}

TEST(PrimitivePath, Pies) {
    Ellipse e;
    e.rect = {Point2d{0, 0}, Point2d{40, 20}};
    // The centre is (20, 10) and the radii are 20 and 10, so the arc runs from (40, 10) to (20,
    // 20). The path is centre, line to the arc's start, cubics, Close, which puts the last cubic
    // at size - 2.
    e.arc = EllipseArc{0, pi / 2};
    Path p = primitive_path(e);
    EXPECT_EQ(p[0].points[0], (Point2d{20, 10}));
    EXPECT_EQ(p[1].points[0], (Point2d{40, 10}));
    EXPECT_NEAR(end_of(p[p.size() - 2])[0], 20, 1e-12);
    EXPECT_NEAR(end_of(p[p.size() - 2])[1], 20, 1e-12);
    EXPECT_EQ(p.back().verb, PathVerb::Close);

    // An end angle below the start wraps past a full turn. The arc still ends at angle 0, which is
    // x = 40.
    e.arc = EllipseArc{1, 0};  // 2 pi - 1 from angle 1 onwards
    p = primitive_path(e);
    EXPECT_NEAR(p[1].points[0][0], 20 + 20 * std::cos(1.0), 1e-12);
    EXPECT_NEAR(end_of(p[p.size() - 2])[0], 40, 1e-9);
    EXPECT_EQ(p.back().verb, PathVerb::Close);

    e.arc = EllipseArc{0, 7};  // a full turn and more: the full ellipse
    p = primitive_path(e);
    EXPECT_EQ(count(p, PathVerb::Close), 0u);
    // An angle that is not a number falls back to the full ellipse, seen by the missing Close.
    e.arc = EllipseArc{0, std::numeric_limits<double>::quiet_NaN()};
    EXPECT_EQ(count(primitive_path(e), PathVerb::Close), 0u);
}

TEST(PrimitivePath, PolygonsAndStars) {
    Polygon poly{{0, 0}, 10, 0, 0, 0};
    // Fewer than three sides become a triangle: a Move, two Lines and a Close that draws the third
    // side.
    for (std::uint32_t sides : {0u, 1u, 2u}) {
        poly.sides = sides;
        EXPECT_EQ(count(primitive_path(poly), PathVerb::Line), 2u);
    }
    // The side count is limited to 1000, and the closing side is not a Line, hence 999.
    poly.sides = 5000;
    EXPECT_EQ(count(primitive_path(poly), PathVerb::Line), 999u);
    poly.sides = 4;
    const Path square = primitive_path(poly);
    EXPECT_NEAR(square[0].points[0][0], 0, 1e-12);
    EXPECT_NEAR(square[0].points[0][1], -10, 1e-12);

    // a huge corner radius trims every corner to half its shorter side: arcs meet at midpoints
    poly.corner_radius = 1e6;
    // The corners are (0, -10), (10, 0), (0, 10) and (-10, 0). The path starts where the first
    // corner's arc begins, halfway between (-10, 0) and (0, -10).
    const Path round = primitive_path(poly);
    ASSERT_EQ(count(round, PathVerb::Cubic), 4u);
    const Point2d first = round[0].points[0];
    EXPECT_NEAR(first[0], -5, 1e-9);
    EXPECT_NEAR(first[1], -5, 1e-9);

    Star star{{0, 0}, 10, 4, 0, 5};
    // Five tips and five inner corners make a Move and nine Lines, and the Close brings the count
    // to 11.
    const Path s = primitive_path(star);
    EXPECT_EQ(s.size(), 11u);
    EXPECT_NEAR(s[0].points[0][0], 0, 1e-12);
    EXPECT_NEAR(s[0].points[0][1], -10, 1e-12);
}

TEST(PrimitivePath, QuarterArcsAndLines) {
    QuarterArc q{{0, 0}, {100, 50}, true, false};
    Path p = primitive_path(q);
    ASSERT_EQ(p.size(), 2u);
    const double k = quarter_circle_handle;
    EXPECT_EQ(p[1].points[0], (Point2d{100 * k, 0}));
    EXPECT_EQ(p[1].points[1], (Point2d{100, 50 - 50 * k}));
    q.closed = true;
    p = primitive_path(q);
    // Closing adds a line to the centre of the arc's ellipse, so the result is a quarter pie and
    // not a chord.
    EXPECT_EQ(p[2].points[0], (Point2d{0, 50}));
    EXPECT_EQ(p[3].verb, PathVerb::Close);
    EXPECT_EQ(primitive_path(Line{{1, 2}, {3, 4}}).size(), 2u);
}

TEST(PrimitivePath, Spirals) {
    Spiral s{{0, 0}, 10, 0.5, 0, true};
    Path p = primitive_path(s);
    EXPECT_EQ(count(p, PathVerb::Cubic), 1u);
    EXPECT_NEAR(end_of(p[1])[1], 5, 1e-12);  // clockwise: a quarter turn down to radius 5

    struct Case {
        double ratio, used;
    };
    // The ratio is limited to 0.05 to 0.999, and one that is not a number becomes 0.8. Two quarter
    // turns end on the opposite side with the radius scaled twice, so 1.5 gives x = -10 * 0.999^2
    // = -9.98.
    for (const Case c : {Case{1.5, 0.999}, Case{std::nan(""), 0.8}, Case{0.01, 0.05}}) {
        s.ratio = c.ratio;
        s.quarter_turns = 2;
        p = primitive_path(s);
        EXPECT_NEAR(end_of(p[2])[0], -10 * c.used * c.used, 1e-9) << c.ratio;
    }
    s.quarter_turns = 5000;
    EXPECT_EQ(count(primitive_path(s), PathVerb::Cubic), 1000u);
}

TEST(NodeOutline, KindsAndRectangles) {
    // The outline keeps the corners in the order given, starting at (40, 40), whereas
    // primitive_path sorts a rectangle's corners first.
    const ShapeNode image = ShapeNode::of(ImageContent{NamedImage{"a"}, 40, 40, 0, 10});
    const auto o = node_outline(image);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->first[0].points[0], (Point2d{40, 40}));
    EXPECT_EQ(o->first[1].points[0], (Point2d{0, 40}));
    EXPECT_EQ(o->second, FillRule::NonZero);

    const ShapeNode path =
        ShapeNode::of(PathContent{primitive_path(Line{{0, 0}, {1, 1}}), FillRule::EvenOdd, {}});
    EXPECT_EQ(node_outline(path)->second, FillRule::EvenOdd);
    // Groups and symbol instances have no outline of their own, and callers must handle the empty
    // result.
    EXPECT_FALSE(node_outline(ShapeNode::of(GroupContent{})));
    EXPECT_FALSE(node_outline(ShapeNode::of(SymbolInstanceContent{3})));
}

}  // namespace
}  // namespace shapes
