#pragma once
// The passes behind the median and denoise kernels, on the lanes given, for four-channel
// pictures (others, and pictures without pixels, are left alone).

#include <cstddef>

#include "raster/picture.hpp"
#include "lanes/lane_sets.hpp"

namespace raster::refine {

using lanes::LaneSet;

// Every pixel becomes the whole pixel of its (2 k + 1)² window (k 1 or 2, edges held) whose key
// 0.0722 b + (0.7152 g + 0.2126 r) is the median, as median_choices picks it; a pixel whose
// window has no median entry (NaN keys) stays as it is.
void median_pass(PictureData& picture, std::size_t k, LaneSet lanes);

// Every pixel becomes the 5 × 5 bilateral mean of its window (edges held), with the spatial
// weights e^(-(dx² + dy²) / 4.5) and the range weights e^(-dl² / (2 sigma²)) of the luminance
// difference dl.
void bilateral_pass(PictureData& picture, float sigma, LaneSet lanes);

}  // namespace raster::refine
