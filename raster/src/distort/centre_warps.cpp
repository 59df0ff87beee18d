#include "raster/distort/centre_warps.hpp"

#include <algorithm>
#include <cmath>

#include "raster/bilinear.hpp"
#include "raster/row_loop.hpp"
#include "warp_rows.hpp"

namespace raster {
namespace {

// The circle's radius in pixels; none (NaN) when it is below half a pixel.
float circle_radius(float radius, const EffectPlacement& placement) {
    const double r = static_cast<double>(radius) * placement.scale;
    return r >= 0.4999999850988388 ? static_cast<float>(r) : NAN;
}

}  // namespace

void CpuKernel<TwirlEffect>::apply(const TwirlEffect& e, PictureData& picture,
                                   const EffectPlacement& placement) {
    const float r = circle_radius(e.radius, placement);
    if (std::isnan(r) || e.angle == 0) return;
    const float turn = e.angle * 0.017453292f;
    const Point2f centre = picture_point(placement, {e.center[0], e.center[1]});
    const float cx = centre[0], cy = centre[1];
    warp_rows(picture, [&](float x, float y) -> Point2f {
        const float dx = x - cx, dy = y - cy;
        const float dist = std::sqrt(dy * dy + dx * dx);
        if (!(dist < r)) return {x, y};
        const float t = 1.0f - dist / r;
        const float a = turn * (t * t);
        const float cs = std::cos(a), sn = std::sin(a);
        return {cx + dx * cs - dy * sn, cy + dx * sn + dy * cs};
    });
}

void CpuKernel<BulgeEffect>::apply(const BulgeEffect& e, PictureData& picture,
                                   const EffectPlacement& placement) {
    const float r = circle_radius(e.radius, placement);
    const float amount = std::clamp(e.amount, -1.0f, 1.0f);
    if (std::isnan(r) || amount == 0) return;
    const float power = 1.0f + 0.8f * amount;
    const Point2f centre = picture_point(placement, {e.center[0], e.center[1]});
    const float cx = centre[0], cy = centre[1];
    warp_rows(picture, [&](float x, float y) -> Point2f {
        const float dx = x - cx, dy = y - cy;
        const float dist = std::sqrt(dy * dy + dx * dx);
        if (!(dist > 1e-6f && dist < r)) return {x, y};
        const float t = dist / r;
        const float f = std::pow(t, power) / t;
        return {cx + dx * f, cy + dy * f};
    });
}

void CpuKernel<MirrorEffect>::apply(const MirrorEffect& e, PictureData& picture,
                                    const EffectPlacement& placement) {
    const float angle = e.angle * 0.017453292f;
    const float s = std::sin(angle), c = std::cos(angle);
    const Point2f centre = picture_point(placement, {e.center[0], e.center[1]});
    const float cx = centre[0], cy = centre[1];
    warp_rows(picture, [&](float x, float y) -> Point2f {
        const float dx = x - cx, dy = y - cy;
        const float along = dx * s + dy * c;
        return {cx + 2.0f * along * s - dx, cy + 2.0f * along * c - dy};
    });
}

void CpuKernel<RadialBlurEffect>::apply(const RadialBlurEffect& e, PictureData& picture,
                                        const EffectPlacement& placement) {
    const float reach = std::clamp(e.amount, 0.0f, 1.0f) * (e.zoom ? 0.5f : 0.7853982f);
    if (!(reach > 0) || picture.channels != 4) return;
    const Point2f centre = picture_point(placement, {e.center[0], e.center[1]});
    const float cx = centre[0], cy = centre[1];
    const bool zoom = e.zoom;
    for_each_picture_row_from_copy(
        picture, [&](std::size_t row, std::span<float> out, const PictureData& copy) {
            const float y = static_cast<float>(row) + 0.5f;
            for (std::size_t col = 0; col < picture.width; ++col) {
                const float x = static_cast<float>(col) + 0.5f;
                const float dx = x - cx, dy = y - cy;
                Rgba sum{};
                for (int j = 0; j < 32; ++j) {
                    const float f = static_cast<float>(j) / 31.0f;
                    Rgba s;
                    if (zoom) {
                        const float k = 1.0f - f * reach;
                        s = bilinear(copy, cx + dx * k, cy + dy * k);
                    } else {
                        const float a = (f - 0.5f) * reach;
                        const float cs = std::cos(a), sn = std::sin(a);
                        s = bilinear(copy, cx + dx * cs - dy * sn, cy + dx * sn + dy * cs);
                    }
                    for (int k = 0; k < 4; ++k) sum[k] += s[k];
                }
                for (int k = 0; k < 4; ++k) out[4 * col + k] = sum[k] / 32.0f;
            }
        });
}

}  // namespace raster
