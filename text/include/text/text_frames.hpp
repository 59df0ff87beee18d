#pragma once
// The frames of a text area: one per column, each with the area's outline and exclusion
// shapes as closed segments. An area that is not finite within ±1e8, has no width, has no
// height without growing, or has a gap or inset that is not a number gives no frames.

#include <vector>

#include "text/layout_records.hpp"

namespace text {

// Coordinates of areas and exclusions beyond this are refused.
inline constexpr double largest_area_coordinate = 100'000'000;

std::vector<TextFrame> area_frames(const TextArea& area);

}  // namespace text
