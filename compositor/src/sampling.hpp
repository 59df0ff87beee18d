#pragma once
// The rules that bring sampled values into the ranges of evaluated records.

#include <array>

#include "compositor/layer_value.hpp"
#include "raster/vectors.hpp"

namespace compositor {

// Sampled, then clamped to [low, high]; a sample that is not finite counts as 0 first.
float sample_clamped(const ScalarValue& value, double t, double low, double high);
// Degrees wrapped into [0, 360]; not finite gives 0.
float sample_angle(const ScalarValue& value, double t);
// Degrees clamped to [-36000, 36000]; not finite gives 0.
float sample_rotation(const ScalarValue& value, double t);
// Each coordinate clamped to [-1000000, 1000000]; not finite gives 0.
raster::Point2f sample_point_clamped(const PointValue& value, double t);
// Linear light, premultiplied: decode_colour of the sample.
raster::Rgba sample_linear_color(const ColourValue& value, double t);
// Red, green and blue as sampled (sRGB-encoded), each clamped to [0, 1]; alpha is ignored.
raster::Rgb sample_rgb(const ColourValue& value, double t);

// An sRGB-encoded colour with straight alpha in linear light, premultiplied: each channel
// clamped to [0, 1] (not finite gives 0), red, green and blue decoded in single precision, then
// multiplied by alpha.
raster::Rgba decode_colour(const std::array<double, 4>& encoded);

}  // namespace compositor
