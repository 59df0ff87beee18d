#pragma once
// Primitive figures as path elements (filled under the nonzero rule), and the outline of a node
// that serves as a clip.

#include <optional>
#include <utility>

#include "shapes/shape_tree.hpp"

namespace shapes {

// The handle factor of a quarter circle.
inline constexpr double quarter_circle_handle = 0.5522847498307935;

// The curve tolerance of an ellipse in a w by h rectangle: 1e-6 of its larger side, at least
// 0.01; the largest finite double when that side is not finite.
double ellipse_tolerance(double w, double h);

// A new path; never fails. Parameters that are not numbers propagate into the coordinates.
Path primitive_path(const PrimitiveShape& shape);

// The clip outline of a path (its own fill rule), primitive or image node (its placement
// rectangle as stored, both nonzero); nothing for any other kind.
std::optional<std::pair<Path, FillRule>> node_outline(const ShapeNode& node);

}  // namespace shapes
