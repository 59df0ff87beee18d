/*
 * Shrinks or grows a four-channel picture by taking the minimum or maximum over a square window
 * around each pixel. The square is split into a pass along the rows and one down the columns; a
 * negative amount grows, a positive one shrinks.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "lanes/tap_sums.hpp"
#include "lanes/window_walks.hpp"
#include "raster/refine/refine_effects.hpp"
#include "raster/rounding.hpp"

namespace raster {

void min_max_pass(PictureData& picture, std::int32_t radius, bool grow, bool across) {
    if (radius <= 0 || picture.channels != 4) return;
    const auto r = static_cast<std::size_t>(radius);
    // The start value must lose to the samples: 0 for a maximum, the largest float for a minimum.
    const float start = grow ? 0.0f : std::numeric_limits<float>::max();
    if (across) {
        lanes::along_rows(picture, r, lanes::Outside::zero,
                          [&](std::span<const float* const> taps, float* out, std::size_t len) {
                              lanes::tap_extreme(taps.data(), taps.size(), grow, start, out, len);
                          });
        return;
    }
    lanes::down_columns(picture, r, lanes::Outside::zero,
                        [&](lanes::ColumnStrip& strip, std::size_t y, float* out) {
                            const auto taps = strip.taps(y, r);
                            lanes::tap_extreme(taps.data(), taps.size(), grow, start, out,
                                               strip.size());
                        });
}

void CpuKernel<ChokerEffect>::apply(const ChokerEffect& e, PictureData& picture,
                                    const EffectPlacement& placement) {
    // The cap comes before the rounding, so a huge amount cannot overflow the integer. Amount -6
    // at scale 0.5 grows by 3.
    const std::int32_t r = round_to<std::int32_t>(
        std::min(std::abs(static_cast<double>(e.amount)) * placement.scale, 64.0));
    if (r <= 0) return;
    const bool grow = e.amount < 0;
    // The second pass reads the first one's result, so radius 3 covers 7 × 7 pixels with 14 taps
    // instead of 49.
    min_max_pass(picture, r, grow, true);
    min_max_pass(picture, r, grow, false);
}

}  // namespace raster
