#pragma once
// The parameters of a shape tree's simple figures: rectangles with styled corners, ellipses and
// pies, regular polygons, stars, lines, quarter arcs and spirals. Angles are radians on the y-down
// canvas: 0 points to +x, pi/2 to +y.

#include <array>
#include <cstdint>
#include <optional>
#include <variant>

#include "raster/vectors.hpp"

namespace shapes {

using raster::Point2d;

enum class CornerStyle : std::uint8_t { Round = 0, Concave = 1, Chamfer = 2 };

struct Corner {
    double radius = 0;
    CornerStyle style = CornerStyle::Round;
};

// Corners belong, in order, to the top-left, top-right, bottom-right and bottom-left corner of
// the normalised rectangle; `rect` holds two opposite points in any order.
struct Rectangle {
    std::array<Corner, 4> corners{};
    std::array<Point2d, 2> rect{};
};

struct EllipseArc {
    double start_angle = 0;
    double end_angle = 0;
};

struct Ellipse {
    std::array<Point2d, 2> rect{};
    std::optional<EllipseArc> arc;
};

struct Polygon {
    Point2d center{};
    double radius = 0;
    double rotation = 0;
    double corner_radius = 0;
    std::uint32_t sides = 3;
};

struct Star {
    Point2d center{};
    double outer_radius = 0;
    double inner_radius = 0;
    double rotation = 0;
    std::uint32_t points = 5;
};

struct Line {
    Point2d start{};
    Point2d end{};
};

struct QuarterArc {
    Point2d start{};
    Point2d end{};
    bool bulge = false;
    bool closed = false;
};

struct Spiral {
    Point2d center{};
    double start_radius = 0;
    double ratio = 0.8;
    std::uint32_t quarter_turns = 1;
    bool clockwise = false;
};

using PrimitiveShape = std::variant<Rectangle, Ellipse, Polygon, Star, Line, QuarterArc, Spiral>;

}  // namespace shapes
