#include "shapes/stroke_settings.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "path_test_support.hpp"

namespace shapes {
namespace {

using raster::PathElement;
using raster::PathVerb;

Path line_to(double length) {
    return {{PathVerb::Move, {Point2d{0, 0}}}, {PathVerb::Line, {Point2d{length, 0}}}};
}

TEST(StrokeSettings, WidthCapsJoinsAndMiterLimits) {
    StrokeLayer layer;
    layer.cap = LineCap::Round;
    layer.join = LineJoin::Bevel;
    struct Case {
        double width, width_out, miter, miter_out;
    };
    for (const Case c : {Case{2, 2, 0.5, 1}, Case{-3, 0, 4, 4}, Case{std::nan(""), 0, 1000, 500}}) {
        layer.width = c.width;
        layer.miter_limit = c.miter;
        const RasterStroke s = stroke_settings(layer, line_to(10));
        EXPECT_EQ(s.width, c.width_out);
        EXPECT_EQ(s.miter_limit, c.miter_out);
        EXPECT_EQ(s.start_cap, LineCap::Round);
        EXPECT_EQ(s.end_cap, LineCap::Round);
        EXPECT_EQ(s.join, LineJoin::Bevel);
    }
}

TEST(StrokeSettings, Dashes) {
    struct Case {
        const char* name;
        std::vector<double> pattern;
        double width, length;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {"odd count written twice", {5}, 1, 100, {5, 5}},
        {"negative entry", {5, -1}, 1, 100, {}},
        {"negative zero accepted", {5, -0.0}, 1, 100, {5, -0.0}},
        {"sum too small for the width", {1e-6, 1e-6}, 2, 100, {}},
        {"infinite entry", {5, INFINITY}, 1, 100, {}},
        {"over the dash budget", {0.001, 0.001}, 1, 1000, {}},
        {"within the dash budget", {0.01, 0.01}, 1, 1000, {0.01, 0.01}},
        {"empty", {}, 1, 100, {}},
    };
    for (const Case& c : cases) {
        StrokeLayer layer;
        layer.width = c.width;
        layer.dash_pattern = c.pattern;
        layer.dash_offset = 3;
        const RasterStroke s = stroke_settings(layer, line_to(c.length));
        EXPECT_EQ(s.dash_pattern, c.expected) << c.name;
        EXPECT_EQ(s.dash_offset, c.expected.empty() ? 0 : 3) << c.name;
    }
}

TEST(SegmentTangent, DerivativeChordOrX) {
    const Segment line{SegmentKind::Line, {Point2d{0, 0}, Point2d{0, 5}}};
    EXPECT_EQ(segment_tangent(line, 0.3), (Point2d{0, 1}));
    // a cubic whose first control point sits on its start: the derivative at 0 vanishes
    const Segment cubic{SegmentKind::Cubic,
                        {Point2d{0, 0}, Point2d{0, 0}, Point2d{3, 4}, Point2d{3, 4}}};
    const Point2d t = segment_tangent(cubic, 0);
    EXPECT_NEAR(t[0], 0.6, 1e-12);
    EXPECT_NEAR(t[1], 0.8, 1e-12);
    const Segment point{SegmentKind::Line, {Point2d{2, 2}, Point2d{2, 2}}};
    EXPECT_EQ(segment_tangent(point, 0.5), (Point2d{1, 0}));
}

TEST(MarkerPath, TriangleSizes) {
    struct Case {
        double width, scale, length;
    };
    for (const Case c : {Case{2, 1, 6}, Case{0.2, 1, 1.5}, Case{2, 0, 0.6}, Case{2, 50, 120}}) {
        const Path m = marker_path(MarkerKind::Triangle, {10, 0}, {1, 0}, c.scale, c.width);
        ASSERT_EQ(m.size(), 4u);
        EXPECT_NEAR(m[0].points[0][0], 10 + c.length, 1e-12) << c.width << " " << c.scale;
        EXPECT_NEAR(m[1].points[0][1], -c.length / 2, 1e-12);
        EXPECT_NEAR(m[2].points[0][1], c.length / 2, 1e-12);
        EXPECT_NEAR(m[1].points[0][0], 10, 1e-12);
    }
    // pointing towards -x, as a line's start marker does
    const Path back = marker_path(MarkerKind::Triangle, {0, 0}, {-1, 0}, 1, 2);
    EXPECT_NEAR(back[0].points[0][0], -6, 1e-12);
}

TEST(MarkerPath, KindsAreClosedFiguresOfTheirArea) {
    const double L = 6, D = 2;
    struct Case {
        MarkerKind kind;
        double area;
    };
    const double pi = 3.141592653589793;
    for (const Case c :
         {Case{MarkerKind::Triangle, L * L / 2}, Case{MarkerKind::Square, 0.64 * L * L},
          Case{MarkerKind::Bar, D * L}, Case{MarkerKind::Diamond, 0.4 * L * L},
          Case{MarkerKind::Circle, pi * 0.16 * L * L}}) {
        const Path m = marker_path(c.kind, {5, 5}, {0, 1}, 1, D);
        EXPECT_EQ(m.back().verb, PathVerb::Close);
        EXPECT_NEAR(std::abs(testing::signed_area(m)), c.area, 1e-3 * c.area) << int(c.kind);
    }
    // a huge circle takes more pieces
    const Path big = marker_path(MarkerKind::Circle, {0, 0}, {1, 0}, 20, 1000);
    EXPECT_GT(big.size(), 6u);
}

TEST(ProfileFactor, Cases) {
    EXPECT_DOUBLE_EQ(profile_factor({{1, 2}, {0, 1}}, 0.25), 1.25);
    EXPECT_DOUBLE_EQ(profile_factor({{0.5, 3}}, 0), 3);
    EXPECT_DOUBLE_EQ(profile_factor({{0.5, 3}}, 1), 3);
    EXPECT_DOUBLE_EQ(profile_factor({{0, 1}, {0.5, std::nan("")}, {1, 3}}, 0.5), 2);
    EXPECT_DOUBLE_EQ(profile_factor({{0, -1}}, 0.5), 0);
    EXPECT_DOUBLE_EQ(profile_factor({}, 0.5), 1);
    EXPECT_DOUBLE_EQ(profile_factor({{0, 1}, {1, 3}}, 7), 3);
    // two pairs at one position: the later one's factor
    EXPECT_DOUBLE_EQ(profile_factor({{0, 1}, {0.5, 2}, {0.5, 4}, {1, 4}}, 0.5), 2);
}

}  // namespace
}  // namespace shapes
