#include "raster/blur/directional_blur.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "raster/blur/gaussian.hpp"
#include "raster/rounding.hpp"
#include "raster/row_loop.hpp"

namespace raster {

void sample_bilinear(const PictureData& p, float x, float y, float* out) {
    const std::size_t c = p.channels;
    const float xc = std::clamp(x, 0.0f, static_cast<float>(p.width - 1));
    const float yc = std::clamp(y, 0.0f, static_cast<float>(p.height - 1));
    // NaN positions read pixel 0
    const auto x0 = xc > 0 ? static_cast<std::size_t>(std::floor(xc)) : 0;
    const auto y0 = yc > 0 ? static_cast<std::size_t>(std::floor(yc)) : 0;
    const std::size_t x1 = std::min<std::size_t>(x0 + 1, p.width - 1);
    const std::size_t y1 = std::min<std::size_t>(y0 + 1, p.height - 1);
    const float tx = xc - static_cast<float>(x0), ty = yc - static_cast<float>(y0);
    const auto at = [&](std::size_t i, std::size_t j) {
        return p.samples.data() + (j * p.width + i) * c;
    };
    const float *a = at(x0, y0), *b = at(x1, y0), *d = at(x0, y1), *e = at(x1, y1);
    for (std::size_t k = 0; k < c; ++k) {
        const float top = a[k] + (b[k] - a[k]) * tx;
        const float bottom = d[k] + (e[k] - d[k]) * tx;
        out[k] = top + (bottom - top) * ty;
    }
}

void directional_blur(PictureData& picture, float angle, float length) {
    const std::size_t c = picture.channels;
    if (picture.width == 0 || picture.height == 0 || c == 0) return;
    const float l = std::clamp(length, 0.0f, 1000.0f);
    const std::uint64_t n = std::max<std::uint64_t>(ceil_to<std::uint64_t>(l), 1);
    const float theta = angle * 0.017453292f;
    const float sn = std::sin(theta), cs = std::cos(theta);
    const float count = static_cast<float>(n + 1);
    for_each_picture_row_from_copy(
        picture, [&](std::size_t y, std::span<float> row, const PictureData& copy) {
            std::fill(row.begin(), row.end(), 0.0f);
            std::vector<float> sample(c);
            for (std::size_t x = 0; x < picture.width; ++x) {
                float* out = row.data() + x * c;
                for (std::uint64_t k = 0; k <= n; ++k) {
                    const float t = (static_cast<float>(k) / static_cast<float>(n) - 0.5f) * l;
                    sample_bilinear(copy, static_cast<float>(x) + cs * t,
                                    static_cast<float>(y) - sn * t, sample.data());
                    for (std::size_t i = 0; i < c; ++i) out[i] += sample[i] / count;
                }
            }
        });
}

void unsharp_blur(PictureData& picture, float amount, float sigma, float threshold) {
    const std::size_t c = picture.channels;
    if (c < 2 || picture.width == 0 || picture.height == 0) return;
    const float k = std::clamp(amount, 0.0f, 1000.0f) / 100.0f;
    const float t0 = std::clamp(threshold, 0.0f, 255.0f) / 255.0f;
    PictureData blurred = picture;
    gaussian_blur(blurred, std::clamp(sigma, 0.0f, 1000.0f));
    for_each_picture_row(picture, [&](std::size_t y, std::span<float> row) {
        const float* b = blurred.samples.data() + y * row.size();
        for (std::size_t i = 0; i < row.size(); i += c) {
            const float alpha = row[i + c - 1];
            const float limit = std::max(alpha, 1e-6f) * t0;
            for (std::size_t j = i; j < i + c - 1; ++j) {
                const float o = row[j], d = o - b[j];
                if (!(std::abs(d) >= limit)) continue;
                const float hi = o == o ? std::max(alpha, o) : alpha;
                row[j] = std::min(std::max(o + d * k, 0.0f), hi);
            }
        }
    });
}

void CpuKernel<DirectionalBlurEffect>::apply(const DirectionalBlurEffect& e, PictureData& picture,
                                             const EffectPlacement& placement) {
    const double l = static_cast<double>(e.length) * placement.scale;
    if (!(l >= 0.49999997)) return;
    directional_blur(picture, e.angle, static_cast<float>(l));
}

}  // namespace raster
