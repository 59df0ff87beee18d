#include "media/tile_index_range.hpp"

#include <cmath>
#include <limits>

namespace media {
namespace {

// The conversion of a double to 64 bits that C++ leaves undefined outside the range: NaN is 0,
// everything beyond an end is that end.
std::int64_t saturating_int64(double v) {
    constexpr double bound = 9223372036854775808.0;  // 2^63, exact
    if (std::isnan(v)) return 0;
    if (v >= bound) return std::numeric_limits<std::int64_t>::max();
    if (v < -bound) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

double tile_seconds(std::int32_t level) {
    if (level >= 0) return static_cast<double>(std::uint64_t{1} << (level % 64));
    // -level in 64 bits, so INT32_MIN negates without overflow
    const auto shift = static_cast<unsigned>(-std::int64_t{level} % 64);
    return 1.0 / static_cast<double>(std::uint64_t{1} << shift);
}

}  // namespace

TileIndexRange tile_index_range(std::int32_t level, base::TimeRange range) {
    const double length = tile_seconds(level);
    const base::Time end = range.start + range.duration;
    const std::int64_t first = saturating_int64(std::floor(range.start.seconds() / length));
    const std::int64_t last = saturating_int64(std::floor(end.seconds() / length) + 1.0);
    TileIndexRange tiles{first < 0 ? 0 : first, 0};
    tiles.last = last < tiles.first ? tiles.first : last;
    return tiles;
}

}  // namespace media
