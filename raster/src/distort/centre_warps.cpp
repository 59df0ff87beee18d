#include "raster/distort/centre_warps.hpp"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "lanes/avx2.hpp"
#include "raster/bilinear.hpp"
#include "raster/row_loop.hpp"
#include "warp_rows.hpp"

namespace raster {
namespace {

// One radial sample's positions of the pixels at dxs[i] (x - cx) of a row at dy (y - cy): scaled
// by a about the centre (zoom), or turned by the angle of cosine a and sine b (spin), eight at a
// time; the count done.
__attribute__((target("avx2"))) std::size_t radial_positions_avx2(bool zoom, const float* dxs,
                                                                  float dy, float cx, float cy,
                                                                  float a, float b, float* xs,
                                                                  float* ys, std::size_t n) {
    const __m256 vcx = _mm256_set1_ps(cx), vcy = _mm256_set1_ps(cy), vdy = _mm256_set1_ps(dy);
    const __m256 va = _mm256_set1_ps(a), vb = _mm256_set1_ps(b);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256 dx = _mm256_loadu_ps(dxs + i);
        __m256 x, y;
        if (zoom) {
            x = _mm256_add_ps(vcx, _mm256_mul_ps(dx, va));
            y = _mm256_add_ps(vcy, _mm256_mul_ps(vdy, va));
        } else {
            x = _mm256_sub_ps(_mm256_add_ps(vcx, _mm256_mul_ps(dx, va)), _mm256_mul_ps(vdy, vb));
            y = _mm256_add_ps(_mm256_add_ps(vcy, _mm256_mul_ps(dx, vb)), _mm256_mul_ps(vdy, va));
        }
        _mm256_storeu_ps(xs + i, x);
        _mm256_storeu_ps(ys + i, y);
    }
    return i;
}

// radial_positions_avx2 for all n pixels, with the same operations where AVX2 is missing.
void radial_positions(bool zoom, const float* dxs, float dy, float cx, float cy, float a, float b,
                      float* xs, float* ys, std::size_t n) {
    std::size_t i =
        lanes::has_avx2() ? radial_positions_avx2(zoom, dxs, dy, cx, cy, a, b, xs, ys, n) : 0;
    for (; i < n; ++i) {
        const float dx = dxs[i];
        xs[i] = zoom ? cx + dx * a : cx + dx * a - dy * b;
        ys[i] = zoom ? cy + dy * a : cy + dx * b + dy * a;
    }
}

// sum[i] += add[i] for i < n, eight at a time; the count done.
__attribute__((target("avx2"))) std::size_t add_to_avx2(float* sum, const float* add,
                                                        std::size_t n) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_ps(sum + i,
                         _mm256_add_ps(_mm256_loadu_ps(sum + i), _mm256_loadu_ps(add + i)));
    return i;
}

// add_to_avx2 for all n values.
void add_to(float* sum, const float* add, std::size_t n) {
    std::size_t i = lanes::has_avx2() ? add_to_avx2(sum, add, n) : 0;
    for (; i < n; ++i) sum[i] += add[i];
}

// The circle's radius in pixels; none (NaN) when it is below half a pixel.
float circle_radius(float radius, const EffectPlacement& placement) {
    const double r = static_cast<double>(radius) * placement.scale;
    return r >= 0.4999999850988388 ? static_cast<float>(r) : NAN;
}

// Output pixels lo .. hi - 1 of flip_rows's row whose two sources both lie in the row (hi - lo
// even), two to a register: a pixel pair read from the line with its halves swapped is the
// pair's sources in the output's order.
__attribute__((target("avx2"))) void flip_inside(const float* line, float* out, std::int64_t k,
                                                 std::int64_t lo, std::int64_t hi) {
    for (std::int64_t col = lo; col < hi; col += 2) {
        const __m256 a0 = _mm256_loadu_ps(line + 4 * (k - col - 2));
        const __m256 b0 = _mm256_loadu_ps(line + 4 * (k - col - 1));
        const __m256 a = _mm256_permute2f128_ps(a0, a0, 1), b = _mm256_permute2f128_ps(b0, b0, 1);
        const __m256 finite = _mm256_add_ps(_mm256_sub_ps(a, a), _mm256_sub_ps(b, b));
        _mm256_storeu_ps(out + 4 * col, _mm256_add_ps(a, finite));
    }
}

// Each row of a four-channel picture mirrored about x = k / 2, as bilinear reads it there: the
// output pixel at col + 0.5 is read at k - col - 0.5, between pixels a = k - col - 1 and
// b = k - col (transparent outside) with weights 1 and 0: a + ((a - a) + (b - b)), which is a
// with -0 made +0, or NaN beside a non-finite neighbour. Each row reads a copy of itself only:
// the row below, which the warp weighs by 0, is left out, so a non-finite colour there no
// longer spreads, and a -0 between negative colours comes out +0.
void flip_rows(PictureData& picture, std::int64_t k) {
    const auto w = static_cast<std::int64_t>(picture.width);
    // the columns whose sources k - col - 1 and k - col are both inside, an even count of them
    const std::int64_t lo = std::clamp<std::int64_t>(k - w + 1, 0, w);
    std::int64_t hi = std::clamp<std::int64_t>(k, lo, w);
    hi = lanes::has_avx2() ? hi - (hi - lo) % 2 : lo;
    for_each_picture_row(picture, [&](std::size_t, std::span<float> out) {
        const std::vector<float> line(out.begin(), out.end());
        const __m128 zero = _mm_setzero_ps();
        const auto at = [&](std::int64_t i) {
            return i >= 0 && i < w ? _mm_loadu_ps(line.data() + 4 * i) : zero;
        };
        const auto one = [&](std::int64_t col) {
            const __m128 a = at(k - col - 1), b = at(k - col);
            const __m128 finite = _mm_add_ps(_mm_sub_ps(a, a), _mm_sub_ps(b, b));
            _mm_storeu_ps(out.data() + 4 * col, _mm_add_ps(a, finite));
        };
        for (std::int64_t col = 0; col < lo; ++col) one(col);
        if (hi > lo) flip_inside(line.data(), out.data(), k, lo, hi);
        for (std::int64_t col = hi; col < w; ++col) one(col);
    });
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
    const auto source = [&](float x, float y) -> Point2f {
        const float dx = x - cx, dy = y - cy;
        const float along = dx * s + dy * c;
        return {cx + 2.0f * along * s - dx, cy + 2.0f * along * c - dy};
    };
    // An upright mirror about a pixel edge or centre is a flip of each row, where every row's
    // source height (the same at every x there) rounds back onto the row: then the source x is
    // 2 cx - x exactly, these sizes keeping every value a whole number of halves.
    bool flip = s == 0.0f && c == 1.0f && std::abs(cx) <= 0x1p20f && picture.width <= (1u << 20) &&
                2.0f * cx == std::floor(2.0f * cx);
    for (std::size_t row = 0; flip && row < picture.height; ++row) {
        const float y = static_cast<float>(row) + 0.5f;
        flip = source(0.5f, y)[1] == y;
    }
    if (flip)
        flip_rows(picture, static_cast<std::int64_t>(2.0f * cx));
    else
        warp_rows(picture, source);
}

void CpuKernel<RadialBlurEffect>::apply(const RadialBlurEffect& e, PictureData& picture,
                                        const EffectPlacement& placement) {
    const float reach = std::clamp(e.amount, 0.0f, 1.0f) * (e.zoom ? 0.5f : 0.7853982f);
    if (!(reach > 0) || picture.channels != 4) return;
    const Point2f centre = picture_point(placement, {e.center[0], e.center[1]});
    const float cx = centre[0], cy = centre[1];
    const bool zoom = e.zoom;
    // the 32 samples' scales (zoom) or turns (spin), the same for every pixel
    constexpr int samples = 32;
    float scale[samples], cosine[samples], sine[samples];
    for (int j = 0; j < samples; ++j) {
        const float f = static_cast<float>(j) / 31.0f;
        scale[j] = 1.0f - f * reach;
        const float a = (f - 0.5f) * reach;
        cosine[j] = std::cos(a);
        sine[j] = std::sin(a);
    }
    const std::size_t w = picture.width;
    for_each_picture_row_from_copy(
        picture, [&](std::size_t row, std::span<float> out, const PictureData& copy) {
            const float dy = static_cast<float>(row) + 0.5f - cy;
            std::vector<float> dxs(w), xs(w), ys(w), sample(4 * w), sum(4 * w, 0.0f);
            for (std::size_t col = 0; col < w; ++col)
                dxs[col] = static_cast<float>(col) + 0.5f - cx;
            // one sample of every pixel of the row at a time, summed in the samples' order
            for (int j = 0; j < samples; ++j) {
                radial_positions(zoom, dxs.data(), dy, cx, cy, zoom ? scale[j] : cosine[j], sine[j],
                                 xs.data(), ys.data(), w);
                bilinear_row(copy, xs.data(), ys.data(), w, sample.data());
                add_to(sum.data(), sample.data(), 4 * w);
            }
            for (std::size_t i = 0; i < 4 * w; ++i) out[i] = sum[i] / 32.0f;
        });
}

}  // namespace raster
