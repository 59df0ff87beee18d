#pragma once
// Where an effect's picture lies, in layer units: the coordinates of the layer's content before
// the layer's matrix places it in the frame.

#include <cstdint>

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

// A point in layer units as a picture position: (point - picture_origin) x scale, in double
// precision, then narrowed.
inline Point2f picture_point(const EffectPlacement& placement, Point2d point) {
    return {static_cast<float>((point[0] - placement.picture_origin[0]) * placement.scale),
            static_cast<float>((point[1] - placement.picture_origin[1]) * placement.scale)};
}

// A rectangle in picture pixels: left, top, width, height.
struct PixelBox {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

// The layer's rectangle in the pixels of a width by height picture; the whole picture when the
// placement has no layer rectangle (a layer_size component not above 0). Unrounded: each kernel
// rounds it its own way.
inline PixelBox layer_box(const EffectPlacement& placement, std::uint64_t width,
                          std::uint64_t height) {
    if (!(placement.layer_size[0] > 0 && placement.layer_size[1] > 0))
        return {0, 0, static_cast<double>(width), static_cast<double>(height)};
    const double s = placement.scale;
    return {(placement.layer_origin[0] - placement.picture_origin[0]) * s,
            (placement.layer_origin[1] - placement.picture_origin[1]) * s,
            placement.layer_size[0] * s, placement.layer_size[1] * s};
}

}  // namespace raster
