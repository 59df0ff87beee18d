#pragma once
// A layer mask evaluated at one time: a Bezier outline in layer units and how its coverage
// combines with the masks before it.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "raster/vectors.hpp"

namespace raster {

enum class MaskMode : std::uint8_t { None, Add, Subtract, Intersect, Difference };

// The mode numbered `byte`; nothing for bytes above 4.
std::optional<MaskMode> mask_mode_from_byte(std::uint8_t byte);

// "none", "add", "subtract", "intersect", "difference"; a value outside the enumeration reads as
// "none".
std::string_view mask_mode_name(MaskMode mode);

// One point of an outline. The tangents are offsets from the point: the curve from vertex i to
// vertex i + 1 has the control points point i, point i + out_tangent i, point i+1 + in_tangent
// i+1 and point i+1.
struct MaskVertex {
    Point2d point{};
    Point2d in_tangent{};
    Point2d out_tangent{};
    friend bool operator==(const MaskVertex&, const MaskVertex&) = default;
};

struct MaskPath {
    bool closed = false;
    std::vector<MaskVertex> vertices;
    friend bool operator==(const MaskPath&, const MaskPath&) = default;
};

struct FrameMask {
    MaskPath path;
    MaskMode mode = MaskMode::Add;
    bool inverted = false;
    // Softening in layer units, 0 to 1000.
    float feather = 0;
    // Coverage multiplier, 0 to 1.
    float opacity = 1;
    // Grows (positive) or shrinks (negative) the outline, -1000 to 1000 layer units.
    float expansion = 0;
    friend bool operator==(const FrameMask&, const FrameMask&) = default;
};

}  // namespace raster
