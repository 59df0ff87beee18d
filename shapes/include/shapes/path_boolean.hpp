#pragma once
// Boolean operations on paths with curves: the curves are flattened with a record of where each
// piece came from, the polygons combined, and every result edge that still lies on an input
// curve rebuilt as a cubic, so the result is as smooth as its operands.

#include <span>

#include "shapes/shape_tree.hpp"

namespace shapes {

struct PathOperand {
    Path elements;
    FillRule fill_rule = FillRule::NonZero;
};

// Union of all operands, the first minus all others, or the intersection of all.
enum class BooleanOp : std::uint8_t { Union, Difference, Intersection };

// Only the first this many operands take part.
inline constexpr std::size_t max_boolean_operands = 500;

// Closed contours only (move, line, cubic, close), to fill under the nonzero rule. An operand
// with a point that is not finite or beyond 1e9 in magnitude counts as empty; no operands give
// the empty path.
Path path_boolean(BooleanOp op, std::span<const PathOperand> operands);

}  // namespace shapes
