/*
 * Adds a lens flare to a picture: a glow and a ring around the source, a horizontal streak through
 * it, and four discs on the line from the source through the middle of the layer's box. Sizes
 * follow the diagonal of that box, and what is the same for all pixels is worked out before the
 * rows run. Alpha rises with the light, so that colour never exceeds it.
 */
#include "raster/generate/lens_flare.hpp"

#include <algorithm>
#include <cmath>

#include "raster/row_loop.hpp"

namespace raster {
namespace {

// t places a disc between the source at 0 and the middle at 1, and past 1 on the far side: with
// source x 0 and middle x 100, t = 1.3 lands at 130.
struct Ghost {
    float t, size, weight;
};
constexpr Ghost ghosts[] = {
    {0.45f, 0.025f, 0.18f}, {0.8f, 0.05f, 0.10f}, {1.3f, 0.018f, 0.22f}, {1.8f, 0.07f, 0.08f}};

}  // namespace

void CpuKernel<LensFlareEffect>::apply(const LensFlareEffect& e, PictureData& picture,
                                       const EffectPlacement& placement) {
    const float b = std::clamp(e.brightness, 0.0f, 3.0f);
    // Written as not above zero so that a NaN brightness also leaves the picture alone.
    if (!(b > 0) || picture.channels != 4) return;
    float size_x = static_cast<float>(picture.width), size_y = static_cast<float>(picture.height);
    float origin_x = 0, origin_y = 0;
    // Without a layer size the whole picture stands in for the box.
    if (placement.layer_size[0] > 0 && placement.layer_size[1] > 0) {
        const PixelBox box = layer_box(placement, picture.width, picture.height);
        size_x = static_cast<float>(box.width);
        size_y = static_cast<float>(box.height);
        origin_x = static_cast<float>(box.x);
        origin_y = static_cast<float>(box.y);
    }
    const Point2f source = picture_point(placement, {e.center[0], e.center[1]});
    const float middle_x = size_x * 0.5f + origin_x, middle_y = size_y * 0.5f + origin_y;
    // At least 1, so that the divisors built from it below are not zero.
    const float diag = std::max(std::sqrt(size_x * size_x + size_y * size_y), 1.0f);
    const float core_w = 0.06f * diag, ring_w = 0.008f * diag, streak_w = 0.004f * diag;
    const float core_d = 2.0f * (core_w * core_w), ring_d = 2.0f * (ring_w * ring_w),
                streak_d = 2.0f * (streak_w * streak_w);
    const float ring_r = 0.18f * diag, streak_len = 0.35f * diag;
    struct Disc {
        float x, y, radius, weight;
    };
    Disc discs[4];
    for (int g = 0; g < 4; ++g)
        discs[g] = {source[0] + (middle_x - source[0]) * ghosts[g].t,
                    source[1] + (middle_y - source[1]) * ghosts[g].t, ghosts[g].size * diag,
                    ghosts[g].weight};
    const Rgb colour = e.color;
    for_each_picture_row(picture, [&](std::size_t row, std::span<float> out) {
        const float y = static_cast<float>(row) + 0.5f;
        const float dy = y - source[1];
        for (std::size_t col = 0; col < picture.width; ++col) {
            const float x = static_cast<float>(col) + 0.5f;
            const float dx = x - source[0];
            const float d2 = dx * dx + dy * dy;
            const float core = std::exp(-d2 / core_d) * 0.9f;
            const float rd = std::sqrt(d2) - ring_r;
            const float ring = std::exp(-(rd * rd) / ring_d) * 0.12f;
            const float streak =
                std::exp(-(dy * dy) / streak_d) * std::exp(-std::abs(dx) / streak_len) * 0.5f;
            float ghost = 0;
            for (const Disc& d : discs) {
                const float gx = x - d.x, gy = y - d.y;
                const float dist = std::sqrt(gx * gx + gy * gy);
                // The disc's edge fades over one pixel, half inside the radius and half outside.
                ghost += std::clamp(d.radius - dist + 0.5f, 0.0f, 1.0f) * d.weight;
            }
            const float l = (core + ring + streak + ghost) * b;
            float* px = out.data() + 4 * col;
            const float add[3] = {colour[0] * l, colour[1] * l, colour[2] * l};
            // Alpha is raised to cover the strongest added channel, at most 1, and then caps the
            // colours. Adding (0.5, 0.2, 0) to a clear pixel gives alpha 0.5.
            const float top = std::min(std::max({add[0], add[1], add[2]}), 1.0f);
            const float a = std::max(px[3], top);
            for (int k = 0; k < 3; ++k) px[k] = std::min(px[k] + add[k], a);
            px[3] = a;
        }
    });
}

}  // namespace raster
