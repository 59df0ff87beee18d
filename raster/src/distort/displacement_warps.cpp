/*
 * Computes, for each output pixel, the position its colour is read from, displaced by noise or by
 * a sine wave, and passes these to the shared row warpers. Both kernels scale their lengths by the
 * placement and measure from the placed origin, so the pattern moves with it.
 */
#include "raster/distort/displacement_warps.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "raster/distort/fractal_noise.hpp"
#include "warp_rows.hpp"

namespace raster {

void CpuKernel<TurbulenceEffect>::apply(const TurbulenceEffect& e, PictureData& picture,
                                        const EffectPlacement& placement) {
    // Zero amount displaces nothing, so the picture is left as it is.
    if (e.amount == 0) return;
    const Point2f o = picture_point(placement, {0, 0});
    const auto amp = static_cast<float>(static_cast<double>(e.amount) * placement.scale);
    // A floor of one pixel keeps the division by cell away from zero.
    const float cell =
        std::max(static_cast<float>(static_cast<double>(e.size) * placement.scale), 1.0f);
    // A different seed gives the vertical displacement its own noise field; with one seed, pixels
    // would move only along a diagonal.
    const std::uint32_t seed = e.seed, seed_y = e.seed + 977u;
    const float evolution = e.evolution;
    const std::size_t w = picture.width;
    warp_row_positions(picture, [&](float y, float* xs, float* ys) {
        // the noise cells of the row, then both displacements of the whole row at once
        std::vector<float> us(w), vs(w, (y - o[1]) / cell), nxs(w), nys(w);
        for (std::size_t col = 0; col < w; ++col)
            us[col] = (static_cast<float>(col) + 0.5f - o[0]) / cell;
        fractal_row(seed, 2, us.data(), vs.data(), evolution, nxs.data(), w);
        fractal_row(seed_y, 2, us.data(), vs.data(), evolution, nys.data(), w);
        for (std::size_t col = 0; col < w; ++col) {
            // Centres the noise on zero; doubled below, it spans about -1 to 1. With amp 10, noise
            // of 0.75 shifts the read position by 5 pixels.
            const float nx = nxs[col] - 0.5f, ny = nys[col] - 0.5f;
            xs[col] = (nx + nx) * amp + (static_cast<float>(col) + 0.5f);
            ys[col] = amp * (ny + ny) + y;
        }
    });
}

void CpuKernel<WaveWarpEffect>::apply(const WaveWarpEffect& e, PictureData& picture,
                                      const EffectPlacement& placement) {
    if (e.height == 0) return;
    const Point2f o = picture_point(placement, {0, 0});
    // Phase counts whole cycles, so only its fraction matters: -0.25 becomes 0.75.
    float cycle = e.phase - std::trunc(e.phase);
    if (cycle < 0) cycle += 1.0f;
    const float phase = cycle * 6.2831855f;
    const float wl =
        std::max(static_cast<float>(static_cast<double>(e.width) * placement.scale), 1.0f);
    const auto hp = static_cast<float>(static_cast<double>(e.height) * placement.scale);
    const float direction = e.direction * 0.01745329f;
    const float sn = std::sin(direction), cs = std::cos(direction);
    warp_rows(picture, [&](float x, float y) -> Point2f {
        // Distance along the wave's travel (sn, -cs). The shift below runs along (cs, sn), at
        // right angles: direction 0 varies with height and moves pixels sideways.
        const float along = (y - o[1]) * (-cs) + (x - o[0]) * sn;
        const float m = std::sin(along / wl * 6.2831855f - phase);
        return {(-cs) * (m * hp) + x, y - m * hp * sn};
    });
}

}  // namespace raster
