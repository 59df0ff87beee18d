#pragma once
// Where an area of a canvas is cut into column strips that the raster's threads draw side by
// side: each strip, drawn under its own clip, gives the pixels of the area drawn whole.

#include <QRegion>
#include <vector>

#include "scene_marks.hpp"

namespace platform::ui {

// The device columns that cut the area into at most `pieces` strips of about equal cost (the
// pixels and primitives each draws), from its left column to one past its right column (empty
// for an empty area). A cut never runs through a primitive that rounds at cuts and meets the area: the
// nearest column within half a strip that none spans takes its place, else the cut is left out.
std::vector<int> piece_columns(const QRegion& area, const std::vector<PrimitiveMark>& marks, int pieces);

}  // namespace platform::ui
