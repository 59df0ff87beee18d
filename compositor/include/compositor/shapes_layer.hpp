#pragma once
// A shapes layer's pixels: its shape trees drawn over the viewport at a scale held within the
// picture limits, converted to premultiplied linear float.

#include <array>
#include <optional>

#include "compositor/frame_description.hpp"
#include "compositor/picture_cache.hpp"

namespace compositor {

// The largest picture a vector layer gives, in pixels.
inline constexpr double max_vector_layer_pixels = 67'108'864;

// The scale lowered from s0 until a w by h layer-unit area fits 16384 a side and 67,108,864
// pixels.
double fit_vector_scale(double w, double h, double s0);

// The roots of every tree, in order, drawn over the viewport (x0, y0, x1, y1 in shape units) at
// pixels per unit `s0` (lowered to fit). The picture's origin is the viewport's (x0, y0); a
// viewport that gives a side below one pixel or not finite gives nothing.
std::optional<PlacedPicture> render_shapes_layer(const ShapeTrees& trees,
                                                 const std::array<double, 4>& viewport, double s0);

}  // namespace compositor
