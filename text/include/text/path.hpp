#pragma once
// Paths of the text engine's areas and exclusions (and of shapes): move, line, quadratic and
// cubic curve and close elements over points of 64-bit floats, y growing downwards.

#include <array>
#include <cstdint>
#include <vector>

namespace text {

struct PathPoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const PathPoint&, const PathPoint&) = default;
};

enum class PathVerb : std::uint8_t { move_to, line_to, quad_to, cubic_to, close };

struct PathElement {
    PathVerb verb = PathVerb::close;
    // A move or a line uses the first point, a quadratic curve two (control, end), a cubic
    // curve three (two controls, end), a close none.
    std::array<PathPoint, 3> points{};

    static PathElement move_to(PathPoint p) { return {PathVerb::move_to, {p}}; }
    static PathElement line_to(PathPoint p) { return {PathVerb::line_to, {p}}; }
    static PathElement quad_to(PathPoint c, PathPoint p) { return {PathVerb::quad_to, {c, p}}; }
    static PathElement cubic_to(PathPoint c1, PathPoint c2, PathPoint p) {
        return {PathVerb::cubic_to, {c1, c2, p}};
    }
    static PathElement close() { return {}; }

    // How many of `points` the verb uses.
    std::size_t point_count() const {
        switch (verb) {
            case PathVerb::move_to:
            case PathVerb::line_to:
                return 1;
            case PathVerb::quad_to:
                return 2;
            case PathVerb::cubic_to:
                return 3;
            case PathVerb::close:
                return 0;
        }
        return 0;
    }

    friend bool operator==(const PathElement&, const PathElement&) = default;
};

using Path = std::vector<PathElement>;

}  // namespace text
