#pragma once
// The small fixed vectors of the frame records: points and colours.

#include <array>

namespace raster {

// x, y in single precision.
using Point2f = std::array<float, 2>;
// x, y in double precision.
using Point2d = std::array<double, 2>;
// Red, green, blue.
using Rgb = std::array<float, 3>;
// Red, green, blue, alpha.
using Rgba = std::array<float, 4>;
// Four numbers of a parameter row, as kernels on both renderers receive them.
using Row4 = std::array<float, 4>;

}  // namespace raster
