#include <algorithm>

#include "raster/row_loop.hpp"
#include "raster/stylize/area_effects.hpp"

namespace raster {
namespace {

using i128 = __int128;

// floor(a / b) for b > 0.
i128 floor_div(i128 a, i128 b) {
    const i128 q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

std::int64_t clamp64(i128 v, std::int64_t lo, std::int64_t hi) {
    return static_cast<std::int64_t>(v < lo ? i128(lo) : (v > hi ? i128(hi) : v));
}

}  // namespace

CellSpan block_of(std::int64_t v, std::int64_t o, std::int64_t c, std::int64_t len) {
    if (c < 2) c = 1;
    const i128 k = floor_div(i128(v) - o, c);
    const std::int64_t start = clamp64(i128(o) + k * c, 0, INT64_MAX);
    std::int64_t end = clamp64(i128(o) + (k + 1) * c, INT64_MIN, len);
    if (end < start + 1) end = start + 1;
    return {start, end, std::min<std::int64_t>(end - start, 16)};
}

void pixelate_area(PictureData& picture, const std::array<std::int64_t, 4>& area,
                   const std::array<std::int64_t, 2>& origin, std::int64_t cell) {
    if (picture.channels != 4) return;
    const auto w = static_cast<std::int64_t>(picture.width);
    const auto h = static_cast<std::int64_t>(picture.height);
    const std::int64_t ax0 = std::max<std::int64_t>(area[0], 0),
                       ay0 = std::max<std::int64_t>(area[1], 0);
    const std::int64_t ax1 = std::min(area[2], w), ay1 = std::min(area[3], h);
    if (ax0 >= ax1 || ay0 >= ay1) return;
    // the bands of cell rows that cross the area, top to bottom
    std::vector<CellSpan> bands;
    for (std::int64_t y = ay0; y < ay1;) {
        const CellSpan band = block_of(y, origin[1], cell, h);
        bands.push_back(band);
        y = band.end;
    }
    // in place: a cell reads only its own rectangle, and writes only there, after its reads
    const std::size_t stride = picture.width * 4;
    for_each_row(bands.size(), [&](std::size_t b) {
        const CellSpan rows = bands[b];
        const std::int64_t top = std::max(rows.start, ay0), bottom = std::min(rows.end, ay1);
        for (std::int64_t x = ax0; x < ax1;) {
            const CellSpan cols = block_of(x, origin[0], cell, w);
            Rgba sum{};
            for (std::int64_t j = 0; j < rows.samples; ++j) {
                const std::int64_t sy =
                    rows.start + ((2 * j + 1) * (rows.end - rows.start)) / (2 * rows.samples);
                const float* line = picture.samples.data() + static_cast<std::size_t>(sy) * stride;
                for (std::int64_t i = 0; i < cols.samples; ++i) {
                    const std::int64_t sx =
                        cols.start + ((2 * i + 1) * (cols.end - cols.start)) / (2 * cols.samples);
                    for (int k = 0; k < 4; ++k) sum[k] += line[4 * sx + k];
                }
            }
            const float inv = 1.0f / static_cast<float>(rows.samples * cols.samples);
            for (float& v : sum) v *= inv;
            const std::int64_t left = std::max(cols.start, x), right = std::min(cols.end, ax1);
            for (std::int64_t y = top; y < bottom; ++y) {
                float* line = picture.samples.data() + static_cast<std::size_t>(y) * stride;
                for (std::int64_t px = left; px < right; ++px)
                    std::copy(sum.begin(), sum.end(), line + 4 * px);
            }
            x = cols.end;
        }
    });
}

}  // namespace raster
