#include <algorithm>
#include <array>
#include <cmath>

#include "raster/refine/refine_effects.hpp"
#include "raster/rounding.hpp"
#include "raster/row_loop.hpp"

namespace raster {
namespace {

// The pixel at (x + dx, y + dy) with both held to the picture.
const float* held(const PictureData& p, std::int64_t x, std::int64_t y) {
    const auto w = static_cast<std::int64_t>(p.width), h = static_cast<std::int64_t>(p.height);
    const auto cx = static_cast<std::size_t>(std::clamp<std::int64_t>(x, 0, w - 1));
    const auto cy = static_cast<std::size_t>(std::clamp<std::int64_t>(y, 0, h - 1));
    return p.samples.data() + 4 * (cy * p.width + cx);
}

float luminance(const float* px) {
    return 0.2126f * px[0] + 0.7152f * px[1] + 0.0722f * px[2];
}

}  // namespace

void CpuKernel<MedianEffect>::apply(const MedianEffect& e, PictureData& picture,
                                    const EffectPlacement& placement) {
    if (e.radius <= 0 || picture.channels != 4) return;
    const std::int32_t r = round_to<std::int32_t>(static_cast<double>(e.radius) * placement.scale);
    const std::int64_t k = r >= 2 ? 2 : 1;
    const std::size_t n = static_cast<std::size_t>((2 * k + 1) * (2 * k + 1));
    for_each_picture_row_from_copy(picture, [&](std::size_t y, std::span<float> row,
                                                const PictureData& copy) {
        struct Entry {
            float key;
            const float* px;
        };
        std::array<Entry, 25> window;
        for (std::size_t x = 0; x < picture.width; ++x) {
            std::size_t m = 0;
            for (std::int64_t dy = -k; dy <= k; ++dy)
                for (std::int64_t dx = -k; dx <= k; ++dx) {
                    const float* px = held(copy, static_cast<std::int64_t>(x) + dx,
                                           static_cast<std::int64_t>(y) + dy);
                    window[m++] = {0.0722f * px[2] + (0.7152f * px[1] + 0.2126f * px[0]), px};
                }
            for (std::size_t j = 0; j < n; ++j) {
                std::size_t position = 0;
                for (std::size_t i = 0; i < n; ++i)
                    if (window[i].key < window[j].key || (i < j && window[i].key == window[j].key))
                        ++position;
                if (position == n / 2) {
                    std::copy_n(window[j].px, 4, row.data() + 4 * x);
                    break;
                }
            }
        }
    });
}

void CpuKernel<DenoiseEffect>::apply(const DenoiseEffect& e, PictureData& picture,
                                     const EffectPlacement&) {
    if (!(e.amount > 0) || picture.channels != 4) return;
    const float sigma = std::min(e.amount, 1.0f) * 0.15f + 0.01f;
    const float two_sigma2 = 2.0f * (sigma * sigma);
    for_each_picture_row_from_copy(
        picture, [&](std::size_t y, std::span<float> row, const PictureData& copy) {
            for (std::size_t x = 0; x < picture.width; ++x) {
                const auto xi = static_cast<std::int64_t>(x), yi = static_cast<std::int64_t>(y);
                const float lp = luminance(held(copy, xi, yi));
                std::array<float, 4> sum{0, 0, 0, 0};
                float weights = 0;
                for (std::int64_t dy = -2; dy <= 2; ++dy)
                    for (std::int64_t dx = -2; dx <= 2; ++dx) {
                        const float* q = held(copy, xi + dx, yi + dy);
                        const float dl = luminance(q) - lp;
                        const float w = std::exp(-static_cast<float>(dx * dx + dy * dy) / 4.5f -
                                                 dl * dl / two_sigma2);
                        for (int c = 0; c < 4; ++c) sum[c] += w * q[c];
                        weights += w;
                    }
                for (int c = 0; c < 4; ++c) row[4 * x + c] = sum[c] / weights;
            }
        });
}

}  // namespace raster
