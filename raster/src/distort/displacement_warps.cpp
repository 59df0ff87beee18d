#include "raster/distort/displacement_warps.hpp"

#include <algorithm>
#include <cmath>

#include "raster/distort/fractal_noise.hpp"
#include "warp_rows.hpp"

namespace raster {

void CpuKernel<TurbulenceEffect>::apply(const TurbulenceEffect& e, PictureData& picture,
                                        const EffectPlacement& placement) {
    if (e.amount == 0) return;
    const Point2f o = picture_point(placement, {0, 0});
    const auto amp = static_cast<float>(static_cast<double>(e.amount) * placement.scale);
    const float cell =
        std::max(static_cast<float>(static_cast<double>(e.size) * placement.scale), 1.0f);
    const std::uint32_t seed = e.seed, seed_y = e.seed + 977u;
    const float evolution = e.evolution;
    warp_rows(picture, [&](float x, float y) -> Point2f {
        const float u = (x - o[0]) / cell, v = (y - o[1]) / cell;
        const float nx = fractal(seed, 2, u, v, evolution) - 0.5f;
        const float ny = fractal(seed_y, 2, u, v, evolution) - 0.5f;
        return {(nx + nx) * amp + x, amp * (ny + ny) + y};
    });
}

void CpuKernel<WaveWarpEffect>::apply(const WaveWarpEffect& e, PictureData& picture,
                                      const EffectPlacement& placement) {
    if (e.height == 0) return;
    const Point2f o = picture_point(placement, {0, 0});
    float cycle = e.phase - std::trunc(e.phase);
    if (cycle < 0) cycle += 1.0f;
    const float phase = cycle * 6.2831855f;
    const float wl =
        std::max(static_cast<float>(static_cast<double>(e.width) * placement.scale), 1.0f);
    const auto hp = static_cast<float>(static_cast<double>(e.height) * placement.scale);
    const float direction = e.direction * 0.01745329f;
    const float sn = std::sin(direction), cs = std::cos(direction);
    warp_rows(picture, [&](float x, float y) -> Point2f {
        const float along = (y - o[1]) * (-cs) + (x - o[0]) * sn;
        const float m = std::sin(along / wl * 6.2831855f - phase);
        return {(-cs) * (m * hp) + x, y - m * hp * sn};
    });
}

}  // namespace raster
