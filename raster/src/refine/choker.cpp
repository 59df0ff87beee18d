#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "raster/refine/refine_effects.hpp"
#include "raster/rounding.hpp"
#include "raster/row_loop.hpp"

namespace raster {
namespace {

// fmax and fmin keep the accumulator where the value is NaN
template <bool Grow>
void fold(float* acc, const float* value, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        acc[i] = Grow ? std::fmax(acc[i], value[i]) : std::fmin(acc[i], value[i]);
}

template <bool Grow>
void pass(PictureData& picture, std::int64_t r, bool across) {
    const std::size_t w = picture.width, h = picture.height, row_len = w * 4;
    const float start = Grow ? 0.0f : std::numeric_limits<float>::max();
    for_each_picture_row_from_copy(
        picture, [&](std::size_t y, std::span<float> out, const PictureData& copy) {
            std::fill(out.begin(), out.end(), start);
            const float* src = copy.samples.data();
            if (across) {
                // the row with r transparent pixels on either side
                std::vector<float> padded((w + 2 * static_cast<std::size_t>(r)) * 4, 0.0f);
                std::copy_n(src + y * row_len, row_len, padded.data() + 4 * r);
                for (std::int64_t j = 0; j <= 2 * r; ++j)
                    fold<Grow>(out.data(), padded.data() + 4 * j, row_len);
                return;
            }
            const std::vector<float> transparent(row_len, 0.0f);
            for (std::int64_t j = -r; j <= r; ++j) {
                const std::int64_t v = static_cast<std::int64_t>(y) + j;
                const float* line = v < 0 || v >= static_cast<std::int64_t>(h)
                                        ? transparent.data()
                                        : src + static_cast<std::size_t>(v) * row_len;
                fold<Grow>(out.data(), line, row_len);
            }
        });
}

}  // namespace

void min_max_pass(PictureData& picture, std::int32_t radius, bool grow, bool across) {
    if (radius <= 0 || picture.channels != 4) return;
    if (grow)
        pass<true>(picture, radius, across);
    else
        pass<false>(picture, radius, across);
}

void CpuKernel<ChokerEffect>::apply(const ChokerEffect& e, PictureData& picture,
                                    const EffectPlacement& placement) {
    const std::int32_t r = round_to<std::int32_t>(
        std::min(std::abs(static_cast<double>(e.amount)) * placement.scale, 64.0));
    if (r <= 0) return;
    const bool grow = e.amount < 0;
    min_max_pass(picture, r, grow, true);
    min_max_pass(picture, r, grow, false);
}

}  // namespace raster
