#pragma once
// Where an effect's picture lies, in layer units: the coordinates of the layer's content before
// the layer's matrix places it in the frame.

#include "raster/vectors.hpp"

namespace raster {

struct EffectPlacement {
    // Top-left corner of the layer's rectangle (the area the picture covered before it was grown
    // by margins).
    Point2d layer_origin{};
    // Size of that rectangle; zero when the picture has no layer rectangle.
    Point2d layer_size{};
    // Where the picture's top-left pixel corner lies.
    Point2d picture_origin{};
    // Picture pixels per layer unit.
    double scale = 1;
};

}  // namespace raster
