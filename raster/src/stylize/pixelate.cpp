#include <algorithm>
#include <cstring>
#include <vector>

#include "lanes/each.hpp"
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

// Four channels in one register.
using Pixel = float __attribute__((vector_size(16)));

// One cell of a row of cells: the area's pixels left .. right - 1 in it, and its `count` sample
// columns as sample offsets offsets[first ..].
struct CellColumn {
    std::int64_t left, right;
    std::size_t first, count;
};

// The means of Count neighbouring cells of one band, all with equally many sample columns: each
// cell's samples summed from +0 in rows of `lines` in order, each row's sample columns in order,
// then times 1 / (rows × columns); the cells' sums apart, so their additions do not wait on each
// other.
template <std::size_t Count>
void cell_means(const std::vector<const float*>& lines, const CellColumn* cells,
                const std::size_t* offsets, Pixel* means) {
    Pixel sum[Count];
    const std::size_t* columns[Count];
    lanes::each<Count>([&](auto c) {
        sum[c] = Pixel{};
        columns[c] = offsets + cells[c].first;
    });
    const std::size_t count = cells[0].count;
    for (const float* line : lines)
        for (std::size_t i = 0; i < count; ++i)
            lanes::each<Count>([&](auto c) {
                Pixel v;
                std::memcpy(&v, line + columns[c][i], sizeof v);
                sum[c] += v;
            });
    const float inv = 1.0f / static_cast<float>(lines.size() * count);
    lanes::each<Count>([&](auto c) { means[c] = sum[c] * inv; });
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
    // the cells across the area, left to right, each with its sample columns' sample offsets
    std::vector<CellColumn> columns;
    std::vector<std::size_t> offsets;
    for (std::int64_t x = ax0; x < ax1;) {
        const CellSpan cols = block_of(x, origin[0], cell, w);
        columns.push_back({std::max(cols.start, x), std::min(cols.end, ax1), offsets.size(),
                           static_cast<std::size_t>(cols.samples)});
        for (std::int64_t i = 0; i < cols.samples; ++i)
            offsets.push_back(static_cast<std::size_t>(
                4 * (cols.start + ((2 * i + 1) * (cols.end - cols.start)) / (2 * cols.samples))));
        x = cols.end;
    }
    // in place: a band of cells reads only its own rows, and writes them after all its reads
    const std::size_t stride = picture.width * 4;
    for_each_row(bands.size(), [&](std::size_t b) {
        const CellSpan rows = bands[b];
        std::vector<const float*> lines(static_cast<std::size_t>(rows.samples));
        for (std::int64_t j = 0; j < rows.samples; ++j)
            lines[static_cast<std::size_t>(j)] =
                picture.samples.data() +
                static_cast<std::size_t>(rows.start + ((2 * j + 1) * (rows.end - rows.start)) /
                                                          (2 * rows.samples)) *
                    stride;
        std::vector<Pixel> means(columns.size());
        for (std::size_t c = 0; c < columns.size();) {
            const bool four = c + 4 <= columns.size() &&
                              std::all_of(columns.begin() + std::ptrdiff_t(c) + 1,
                                          columns.begin() + std::ptrdiff_t(c) + 4,
                                          [&](const CellColumn& next) {
                                              return next.count == columns[c].count;
                                          });
            if (four) {
                cell_means<4>(lines, columns.data() + c, offsets.data(), means.data() + c);
                c += 4;
            } else {
                cell_means<1>(lines, columns.data() + c, offsets.data(), means.data() + c);
                c += 1;
            }
        }
        // the band's row of cells once, then copied into each of its rows
        std::vector<Pixel> cells(static_cast<std::size_t>(ax1 - ax0));
        for (std::size_t c = 0; c < columns.size(); ++c)
            std::fill(cells.begin() + (columns[c].left - ax0), cells.begin() + (columns[c].right - ax0),
                      means[c]);
        const std::int64_t top = std::max(rows.start, ay0), bottom = std::min(rows.end, ay1);
        for (std::int64_t y = top; y < bottom; ++y)
            std::memcpy(picture.samples.data() + static_cast<std::size_t>(y) * stride +
                            4 * static_cast<std::size_t>(ax0),
                        cells.data(), cells.size() * sizeof(Pixel));
    });
}

}  // namespace raster
