#pragma once
// Which entry of each pixel's window holds the window's median luminance key: the entry j whose
// position, the number of entries i with key_i < key_j plus those before it (i < j) with
// key_i == key_j, is n / 2 for the n = side × side entries in reading order, the first such j.
// NaN keys compare neither less nor equal, so a window may have no such entry.

#include <cstddef>
#include <cstdint>

#include "lanes/lane_sets.hpp"

namespace raster::refine {

using lanes::LaneSet;

// The lanes a row of choices is worked out in at once, at most: choice buffers have room for
// `count` rounded up to it.
inline constexpr std::size_t median_lanes = 16;

// choice[x] for x in 0 .. count - 1: the window index dy × side + dx of the median of the keys
// rows[dy][x + dx] (dx, dy in 0 .. side - 1), or -1 where no entry takes the middle position.
// side is 3 or 5; each row has side - 1 + count + median_lanes readable floats.
void median_choices(const float* const* rows, std::size_t side, std::size_t count,
                    std::int32_t* choice, LaneSet lanes);

}  // namespace raster::refine
