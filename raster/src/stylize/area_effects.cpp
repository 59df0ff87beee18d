#include "raster/stylize/area_effects.hpp"

#include <algorithm>
#include <cmath>

#include "raster/rounding.hpp"
#include "raster/row_loop.hpp"

namespace raster {
namespace {

// A product with the scale formed in double precision, narrowed, then rounded half away from
// zero into T.
template <class T>
T rounded_single(double v) {
    return round_to<T>(static_cast<double>(static_cast<float>(v)));
}

// v mod m taken non-negative, and whether floor(v / m) is odd; m > 0.
std::pair<std::int64_t, bool> wrap(std::int64_t v, std::int64_t m) {
    std::int64_t q = v / m, r = v % m;
    if (r < 0) {
        r += m;
        --q;
    }
    return {r, (q & 1) != 0};
}

}  // namespace

void CpuKernel<MotionTileEffect>::apply(const MotionTileEffect& e, PictureData& picture,
                                        const EffectPlacement& p) {
    if (picture.channels != 4) return;
    std::int64_t bx = 0, by = 0;
    auto bw = static_cast<std::int64_t>(picture.width),
         bh = static_cast<std::int64_t>(picture.height);
    if (p.layer_size[0] > 0 && p.layer_size[1] > 0) {
        bx = rounded_single<std::int32_t>((p.layer_origin[0] - p.picture_origin[0]) * p.scale);
        by = rounded_single<std::int32_t>((p.layer_origin[1] - p.picture_origin[1]) * p.scale);
        bw = rounded_single<std::int32_t>(p.layer_size[0] * p.scale);
        bh = rounded_single<std::int32_t>(p.layer_size[1] * p.scale);
    }
    bw = std::max<std::int64_t>(bw, 1);
    bh = std::max<std::int64_t>(bh, 1);
    const float tw = std::clamp(e.width, 1.0f, 5.0f), th = std::clamp(e.height, 1.0f, 5.0f);
    const double cx = static_cast<double>(bx) + static_cast<double>(bw) * 0.5;
    const double cy = static_cast<double>(by) + static_cast<double>(bh) * 0.5;
    const double hw = static_cast<double>(bw) * tw * 0.5, hh = static_cast<double>(bh) * th * 0.5;
    const auto w = static_cast<std::int64_t>(picture.width),
               h = static_cast<std::int64_t>(picture.height);
    const bool mirror = e.mirror;
    const auto source = [&](std::int64_t v, std::int64_t b, std::int64_t len) {
        auto [i, odd] = wrap(v - b, len);
        if (mirror && odd) i = len - 1 - i;
        return b + i;
    };
    for_each_picture_row_from_copy(
        picture, [&](std::size_t row, std::span<float> out, const PictureData& copy) {
            const auto y = static_cast<std::int64_t>(row);
            const bool rows_out = std::abs(static_cast<double>(y) + 0.5 - cy) > hh;
            const std::int64_t sy = source(y, by, bh);
            for (std::int64_t x = 0; x < w; ++x) {
                float* px = out.data() + 4 * x;
                const std::int64_t sx = source(x, bx, bw);
                if (rows_out || std::abs(static_cast<double>(x) + 0.5 - cx) > hw || sx < 0 ||
                    sx >= w || sy < 0 || sy >= h) {
                    std::fill_n(px, 4, 0.0f);
                    continue;
                }
                std::copy_n(copy.samples.data() + 4 * static_cast<std::size_t>(sy * w + sx), 4, px);
            }
        });
}

void CpuKernel<LetterboxEffect>::apply(const LetterboxEffect& e, PictureData& picture,
                                       const EffectPlacement& p) {
    if (!(e.height > 0) || picture.channels != 4) return;
    float top = 0, bh = static_cast<float>(picture.height);
    if (p.layer_size[0] > 0 && p.layer_size[1] > 0) {
        top = static_cast<float>((p.layer_origin[1] - p.picture_origin[1]) * p.scale);
        bh = static_cast<float>(p.layer_size[1] * p.scale);
    }
    const float bar = std::min(e.height, 0.5f) * bh;
    const float upper = std::round(top + bar), lower = std::round(top + bh - bar);
    for_each_picture_row(picture, [&](std::size_t row, std::span<float> out) {
        const auto y = static_cast<float>(row);
        if (!(y < upper || y >= lower)) return;
        for (std::size_t i = 0; i < out.size(); i += 4) {
            out[i] = out[i + 1] = out[i + 2] = 0.0f;
            out[i + 3] = 1.0f;
        }
    });
}

void CpuKernel<BlurAreaEffect>::apply(const BlurAreaEffect& e, PictureData& picture,
                                      const EffectPlacement& p) {
    const std::int64_t cell =
        std::max<std::int64_t>(1, round_to<std::int64_t>(static_cast<double>(e.block) * p.scale));
    const Point2f centre = picture_point(p, {e.center[0], e.center[1]});
    const double cx = centre[0], cy = centre[1];
    const double hx = std::max(static_cast<double>(e.size[0]), 0.0) * p.scale * 0.5;
    const double hy = std::max(static_cast<double>(e.size[1]), 0.0) * p.scale * 0.5;
    const std::int64_t x0 = round_to<std::int64_t>(cx - hx), y0 = round_to<std::int64_t>(cy - hy);
    pixelate_area(picture,
                  {x0, y0, round_to<std::int64_t>(cx + hx), round_to<std::int64_t>(cy + hy)},
                  {x0, y0}, cell);
}

void CpuKernel<MosaicEffect>::apply(const MosaicEffect& e, PictureData& picture,
                                    const EffectPlacement& p) {
    const std::int64_t cell =
        std::max<std::int64_t>(round_to<std::int64_t>(static_cast<double>(e.size) * p.scale), 1);
    if (cell < 2) return;
    std::int64_t ox = 0, oy = 0;
    if (p.layer_size[0] > 0 && p.layer_size[1] > 0) {
        ox = round_to<std::int64_t>(
            std::round(static_cast<float>((p.layer_origin[0] - p.picture_origin[0]) * p.scale)));
        oy = round_to<std::int64_t>(
            std::round(static_cast<float>((p.layer_origin[1] - p.picture_origin[1]) * p.scale)));
    }
    pixelate_area(
        picture,
        {0, 0, static_cast<std::int64_t>(picture.width), static_cast<std::int64_t>(picture.height)},
        {ox, oy}, cell);
}

void CpuKernel<FindEdgesEffect>::apply(const FindEdgesEffect& e, PictureData& picture,
                                       const EffectPlacement&) {
    if (picture.channels != 4) return;
    const float k = std::min(std::max(e.amount, 0.0f), 20.0f) / 5.0f * 4.0f;
    const std::size_t w = picture.width, h = picture.height;
    // the luma of the stored samples: the private copy the differences read
    std::vector<float> luma(w * h);
    for_each_row(h, [&](std::size_t y) {
        const float* in = picture.samples.data() + 4 * y * w;
        for (std::size_t x = 0; x < w; ++x)
            luma[y * w + x] =
                0.2126f * in[4 * x] + 0.7152f * in[4 * x + 1] + 0.0722f * in[4 * x + 2];
    });
    for_each_picture_row(picture, [&](std::size_t y, std::span<float> out) {
        const float* up = luma.data() + (y > 0 ? y - 1 : 0) * w;
        const float* down = luma.data() + (y + 1 < h ? y + 1 : y) * w;
        const float* here = luma.data() + y * w;
        for (std::size_t x = 0; x < w; ++x) {
            const float gx = here[x + 1 < w ? x + 1 : x] - here[x > 0 ? x - 1 : 0];
            const float gy = down[x] - up[x];
            const float edge = std::clamp(1.0f - std::sqrt(gx * gx + gy * gy) * k, 0.0f, 1.0f);
            float* px = out.data() + 4 * x;
            px[0] = px[1] = px[2] = edge * px[3];
        }
    });
}

}  // namespace raster
