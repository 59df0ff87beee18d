#pragma once
// Which tiles of a fixed length a time range touches, for views that draw a time line in tiles.

#include <cstdint>

#include "base/time.hpp"

namespace media {

struct TileIndexRange {
    // The first tile, and the one past the last.
    std::int64_t first = 0;
    std::int64_t last = 0;

    friend bool operator==(const TileIndexRange&, const TileIndexRange&) = default;
};

// Tiles are 2^level seconds long, the level taken modulo 64 (a negative level gives 1/2^-level).
// The range holds the tile of the range's end even when the end lies on a tile boundary; first
// is at least 0 and last at least first, so only a range wholly before time 0 is empty.
// Computed in double precision, saturated to 64 bits, a NaN counting as 0.
TileIndexRange tile_index_range(std::int32_t level, base::TimeRange range);

}  // namespace media
