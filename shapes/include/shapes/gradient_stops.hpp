#pragma once
// A gradient's stops as the rasteriser takes them: clamped, sorted and with an extra stop where
// a midpoint moves the even mix away from halfway.

#include <span>
#include <vector>

#include "shapes/shape_tree.hpp"

namespace shapes {

// sRGB-encoded, interpolated in that encoding; alpha straight.
struct RasterStop {
    float offset = 0;
    Rgba colour{};
    friend bool operator==(const RasterStop&, const RasterStop&) = default;
};

// Offsets held to 0..1 and sorted stably; between a stop whose midpoint lies more than 0.001
// from 0.5 and the next, the mean colour at the midpoint's share (held to 0.05..0.95) of the
// way. No stops give opaque black. Every alpha is multiplied by opacity and held to 0..1.
std::vector<RasterStop> expand_gradient_stops(std::span<const GradientStop> stops, float opacity);

}  // namespace shapes
