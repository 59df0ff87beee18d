#pragma once
// Synthetic bold of an outline given y up (font units), as FreeType's FT_Outline_EmboldenXY
// makes it: every point of every contour, control points included, moves outwards along the
// bisector of its two edges by half the strength (by less where a short edge would fold over),
// and the whole outline moves by half the strength right and up. An outline thus grows by the
// strength on each axis and keeps its lower left corner. Which side is outwards follows the
// outline's orientation, read from the signed area of all its points.

#include "raster/path.hpp"

namespace raster {

// The outline emboldened; unchanged when neither strength is above 0 or the outline has no
// orientation (no area, or all points on one line).
Path embolden_path(const Path& outline, double x_strength, double y_strength);

}  // namespace raster
