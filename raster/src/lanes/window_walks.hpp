#pragma once
// In-place window passes over a picture, along its rows or down its columns, without a copy of
// the picture: each output sample is made from the samples within `radius` pixels of it in one
// direction. Past the edges the edge pixel repeats (held) or zeros stand (zero). Rows, and the
// column strips of the downward pass, run on the pool; every output sample depends only on its
// source window, so the result does not depend on the number of threads.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "raster/picture.hpp"
#include "raster/row_loop.hpp"

namespace raster::lanes {

enum class Outside { held, zero };

// body(taps, out, len) once per row, where out is the row's `len` samples and taps[k], for k in
// 0 .. 2 radius, is the source row moved by k - radius pixels (sample s of taps[k] is source
// sample s + (k - radius) × channels).
template <class Body>
void along_rows(PictureData& picture, std::size_t radius, Outside outside, Body&& body) {
    const std::size_t c = picture.channels, n = picture.width;
    for_each_picture_row(picture, [&](std::size_t, std::span<float> row) {
        std::vector<float> padded((n + 2 * radius) * c, 0.0f);
        std::copy(row.begin(), row.end(), padded.begin() + static_cast<std::ptrdiff_t>(radius * c));
        if (outside == Outside::held)
            for (std::size_t i = 0; i < radius; ++i) {
                std::copy_n(row.data(), c, padded.data() + i * c);
                std::copy_n(row.data() + (n - 1) * c, c, padded.data() + (n + radius + i) * c);
            }
        std::vector<const float*> taps(2 * radius + 1);
        for (std::size_t k = 0; k < taps.size(); ++k) taps[k] = padded.data() + k * c;
        body(std::span<const float* const>(taps), row.data(), row.size());
    });
}

// One strip of columns walked from the top row down. Before the pass writes row y it keeps that
// row's source samples, so source(v) gives the source strip of any row v >= y - depth.
class ColumnStrip {
  public:
    ColumnStrip(PictureData& picture, std::size_t first, std::size_t len, std::size_t depth,
                Outside outside);

    std::size_t first() const { return first_; }
    std::size_t size() const { return len_; }
    // The strip of row y, which the pass is about to write; its source is kept first.
    float* begin_row(std::size_t y);
    // The source strip of row v (any integer), held or zero past the top and bottom.
    const float* source(std::int64_t v) const;
    // source(y + k - radius) for k = 0 .. 2 radius.
    std::span<const float* const> taps(std::size_t y, std::size_t radius);

  private:
    float* samples_;
    std::size_t stride_, height_, first_, len_, slots_;
    Outside outside_;
    std::size_t current_ = 0;
    std::vector<float> kept_;
    std::vector<float> zeros_;
    std::vector<const float*> taps_;
};

// The samples across one column strip of rows of `row` samples: wide strips for few threads, so
// that each row of a strip is one long run, and at least four strips a thread for many.
inline std::size_t column_strip_samples(std::size_t row) {
    return std::clamp<std::size_t>((row / (4 * row_workers()) + 63) / 64 * 64, 256, 2048);
}

// body(strip, y, out) for every row y of every column strip, rows of a strip in order from the
// top, where out = strip.begin_row(y) must be filled with the strip's output samples of row y.
// `depth` is how many rows above the current one body reads through strip.source.
template <class Body>
void down_columns(PictureData& picture, std::size_t depth, Outside outside, Body&& body) {
    const std::size_t row = picture.width * picture.channels;
    if (row == 0 || picture.height == 0) return;
    const std::size_t strip_samples = column_strip_samples(row);
    for_each_row((row + strip_samples - 1) / strip_samples, [&](std::size_t s) {
        const std::size_t first = s * strip_samples;
        ColumnStrip strip(picture, first, std::min(strip_samples, row - first), depth, outside);
        for (std::size_t y = 0; y < picture.height; ++y) body(strip, y, strip.begin_row(y));
    });
}

}  // namespace raster::lanes
