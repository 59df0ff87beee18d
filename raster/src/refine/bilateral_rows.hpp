#pragma once
// The 5 × 5 bilateral mean of a row of four-channel pixels: pixel x becomes the sum over its
// window's taps, in reading order, of w × the tap's samples, over the sum of the w, where
// w = e^(spatial[tap] − dl² × inverse), dl being the tap's luminance less the pixel's.

#include <cstddef>

#include "lanes/lane_sets.hpp"

namespace raster::refine {

using lanes::LaneSet;

// The lanes a row is worked in at once, at most.
inline constexpr std::size_t bilateral_lanes = 16;

// out[4 x + c] for the `count` pixels x of one row, from rows[5 c + dy] (c = 0 .. 3 the red,
// green, blue and alpha planes, 4 the luminance, dy = 0 .. 4 the window's rows), where entry
// x + dx of a row is the value of tap dx of pixel x; each row has count + 4 + bilateral_lanes
// readable floats. spatial holds the 25 taps' spatial terms (all <= 0, the centre's 0).
void bilateral_row(const float* const* rows, const float* spatial, float inverse, std::size_t count,
                   float* out, LaneSet lanes);

}  // namespace raster::refine
