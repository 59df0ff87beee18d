#pragma once
// Projective resampling of a layer picture (the reposition and corner pin effects): the map from
// output pixel centres to source positions is worked out once on the host in double precision,
// stored as three rows of single-precision numbers (the rows the GPU pass receives), and read
// per pixel through bilinear.

#include <array>
#include <cstdint>

#include "raster/cpu_effect_dispatch.hpp"

namespace raster {

// Row 0 = (a, b, c, opacity), row 1 = (d, e, f, valid), row 2 = (g, h, i, 0): the output centre
// (x, y) reads source ((a x + b y + c) / w, (d x + e y + f) / w), w = g x + h y + i, times
// opacity. A map that folds the layer flat is all zeros (valid 0).
using ProjectMap = std::array<Row4, 3>;

// The inverse of q -> position + scale R(rotation) (q - anchor), the points in picture pixels,
// R turning clockwise on screen for positive degrees; opacity clamped to 0 .. 1. All zeros when
// the determinant scale² is not finite or below 1e-12.
ProjectMap reposition_rows(const RepositionEffect& effect, const EffectPlacement& placement);

// The inverse of the map that takes the layer box (sides at least 1 pixel) onto the quadrilateral
// of the corners (top-left, top-right, bottom-left, bottom-right, layer units), projective where
// the corners are not a parallelogram. All zeros when that map is not invertible.
ProjectMap corner_pin_rows(const std::array<Point2f, 4>& corners, const EffectPlacement& placement,
                           std::uint64_t width, std::uint64_t height);

// Resamples a four-channel picture through the map, reading a private copy; pixels whose w is
// not above 1e-6 (beyond the horizon) become transparent. A map with valid exactly 0 clears the
// picture.
void project(PictureData& picture, const ProjectMap& map);

template <>
struct CpuKernel<RepositionEffect> {
    static void apply(const RepositionEffect& effect, PictureData& picture,
                      const EffectPlacement& placement);
};

template <>
struct CpuKernel<CornerPinEffect> {
    static void apply(const CornerPinEffect& effect, PictureData& picture,
                      const EffectPlacement& placement);
};

}  // namespace raster
