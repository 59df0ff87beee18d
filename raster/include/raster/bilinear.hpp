#pragma once
// The sampler between pixel centres that warps, transitions and layer placement share: pixel
// (i, j) has its centre at (i + 0.5, j + 0.5), and pixels outside the picture count as
// transparent, so content fades out over the half pixel beyond its edge.

#include <cmath>
#include <cstdint>

#include "raster/picture.hpp"
#include "raster/rounding.hpp"
#include "raster/vectors.hpp"

namespace raster {

// The four-channel colour at (x, y) of a four-channel picture. The integer corner is clamped to
// -4 .. 10000000 before it becomes an index (the weights use the unclamped floors), so any
// position, NaN included, reads safely.
inline Rgba bilinear(const PictureData& source, float x, float y) {
    const float fx0 = x - 0.5f;
    const float fy0 = y - 0.5f;
    const float floor_x = std::floor(fx0);
    const float floor_y = std::floor(fy0);
    const float tx = fx0 - floor_x;
    const float ty = fy0 - floor_y;
    const auto corner = [](float f) {
        return saturate_to<std::int64_t>(f < -4.0f ? -4.0f : (f > 1e7f ? 1e7f : f));
    };
    const std::int64_t xi = corner(floor_x);
    const std::int64_t yi = corner(floor_y);
    const auto w = static_cast<std::int64_t>(source.width);
    const auto h = static_cast<std::int64_t>(source.height);
    static constexpr float none[4] = {0, 0, 0, 0};
    const auto tap = [&](std::int64_t i, std::int64_t j) -> const float* {
        if (i < 0 || i >= w || j < 0 || j >= h) return none;
        return source.samples.data() +
               4 * (static_cast<std::size_t>(j) * source.width + static_cast<std::size_t>(i));
    };
    const float* a = tap(xi, yi);
    const float* b = tap(xi + 1, yi);
    const float* c = tap(xi, yi + 1);
    const float* d = tap(xi + 1, yi + 1);
    Rgba out;
    for (int k = 0; k < 4; ++k) {
        const float top = a[k] + (b[k] - a[k]) * tx;
        const float bottom = c[k] + (d[k] - c[k]) * tx;
        out[k] = top + (bottom - top) * ty;
    }
    return out;
}

// bilinear(source, xs[i], ys[i]) into out[4 i .. 4 i + 3] for i = 0 .. n - 1, sixteen positions
// at a time where the processor has AVX-512 and eight where it has AVX2, the picture's samples
// being indexable in 32 bits, with bilinear's bits.
void bilinear_row(const PictureData& source, const float* xs, const float* ys, std::size_t n,
                  float* out);

}  // namespace raster
