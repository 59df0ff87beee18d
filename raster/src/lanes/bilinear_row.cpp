#include <immintrin.h>

#include <algorithm>
#include <cstdint>

#include "lanes/avx2.hpp"
#include "raster/bilinear.hpp"

namespace raster {
namespace {

void bilinear_one_by_one(const PictureData& source, const float* xs, const float* ys, std::size_t n,
                         float* out) {
    for (std::size_t i = 0; i < n; ++i) {
        const Rgba c = bilinear(source, xs[i], ys[i]);
        std::copy(c.begin(), c.end(), out + 4 * i);
    }
}

// bilinear's integer corner: f held to -4 .. 10000000, NaN giving 0.
__attribute__((target("avx2"), always_inline)) inline __m256i corner(__m256 f) {
    const __m256 held =
        _mm256_min_ps(_mm256_max_ps(f, _mm256_set1_ps(-4.0f)), _mm256_set1_ps(1e7f));
    const __m256i whole = _mm256_cvttps_epi32(held);
    return _mm256_and_si256(whole, _mm256_castps_si256(_mm256_cmp_ps(f, f, _CMP_ORD_Q)));
}

// Lanes where 0 <= v < limit.
__attribute__((target("avx2"), always_inline)) inline __m256i inside(__m256i v, __m256i limit) {
    return _mm256_and_si256(_mm256_cmpgt_epi32(v, _mm256_set1_epi32(-1)),
                            _mm256_cmpgt_epi32(limit, v));
}

// The first sample index of tap (x, y) of a picture of width w; 0 where the tap lies outside
// (and reads nothing).
__attribute__((target("avx2"), always_inline)) inline __m256i tap(__m256i x, __m256i y, __m256i in,
                                                                  __m256i w) {
    return _mm256_slli_epi32(
        _mm256_add_epi32(_mm256_mullo_epi32(_mm256_and_si256(y, in), w), _mm256_and_si256(x, in)),
        2);
}

// The eight pixels at the sample indices `at`, zeros where `in` is clear.
__attribute__((target("avx2"), always_inline)) inline lanes::Channels pixels(const float* samples,
                                                                             __m256i at,
                                                                             __m256i in) {
    static constexpr float none[4] = {0, 0, 0, 0};
    alignas(32) std::int32_t index[8], inside[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(index), at);
    _mm256_store_si256(reinterpret_cast<__m256i*>(inside), in);
    const float* taps[8];
    for (int j = 0; j < 8; ++j) taps[j] = inside[j] != 0 ? samples + index[j] : none;
    return lanes::take_apart(taps);
}

// bilinear's mix of the four taps of one channel.
__attribute__((target("avx2"), always_inline)) inline __m256 mix(__m256 a, __m256 b, __m256 c,
                                                                 __m256 d, __m256 tx, __m256 ty) {
    const __m256 top = _mm256_add_ps(a, _mm256_mul_ps(_mm256_sub_ps(b, a), tx));
    const __m256 bottom = _mm256_add_ps(c, _mm256_mul_ps(_mm256_sub_ps(d, c), tx));
    return _mm256_add_ps(top, _mm256_mul_ps(_mm256_sub_ps(bottom, top), ty));
}

__attribute__((target("avx2"))) void bilinear_wide(const PictureData& source, const float* xs,
                                                   const float* ys, std::size_t n, float* out) {
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256i w = _mm256_set1_epi32(static_cast<int>(source.width));
    const __m256i h = _mm256_set1_epi32(static_cast<int>(source.height));
    const __m256i one = _mm256_set1_epi32(1);
    const float* samples = source.samples.data();
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256 fx0 = _mm256_sub_ps(_mm256_loadu_ps(xs + i), half);
        const __m256 fy0 = _mm256_sub_ps(_mm256_loadu_ps(ys + i), half);
        const __m256 floor_x = _mm256_floor_ps(fx0), floor_y = _mm256_floor_ps(fy0);
        const __m256 tx = _mm256_sub_ps(fx0, floor_x), ty = _mm256_sub_ps(fy0, floor_y);
        const __m256i x0 = corner(floor_x), y0 = corner(floor_y);
        const __m256i x1 = _mm256_add_epi32(x0, one), y1 = _mm256_add_epi32(y0, one);
        const __m256i in_x0 = inside(x0, w), in_x1 = inside(x1, w);
        const __m256i in_y0 = inside(y0, h), in_y1 = inside(y1, h);
        const __m256i in_a = _mm256_and_si256(in_x0, in_y0), in_b = _mm256_and_si256(in_x1, in_y0);
        const __m256i in_c = _mm256_and_si256(in_x0, in_y1), in_d = _mm256_and_si256(in_x1, in_y1);
        const __m256i at_a = tap(x0, y0, in_a, w), at_b = tap(x1, y0, in_b, w);
        const __m256i at_c = tap(x0, y1, in_c, w), at_d = tap(x1, y1, in_d, w);
        // each tap's eight pixels read whole, 16 bytes each (zeros outside), their channels in
        // the unpacked order: pixel 0, 2, 4, 6, 1, 3, 5, 7
        const lanes::Channels a = pixels(samples, at_a, in_a), b = pixels(samples, at_b, in_b);
        const lanes::Channels c = pixels(samples, at_c, in_c), d = pixels(samples, at_d, in_d);
        const __m256i order = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
        const __m256 sx = _mm256_permutevar8x32_ps(tx, order);
        const __m256 sy = _mm256_permutevar8x32_ps(ty, order);
        const lanes::Channels mixed{
            mix(a.r, b.r, c.r, d.r, sx, sy), mix(a.g, b.g, c.g, d.g, sx, sy),
            mix(a.b, b.b, c.b, d.b, sx, sy), mix(a.a, b.a, c.a, d.a, sx, sy)};
        lanes::put_together(out + 4 * i, mixed);
    }
    bilinear_one_by_one(source, xs + i, ys + i, n - i, out + 4 * i);
}

}  // namespace

void bilinear_row(const PictureData& source, const float* xs, const float* ys, std::size_t n,
                  float* out) {
    // every sample index of the picture, and the corners' products, within 32 bits
    const bool indexable = source.channels == 4 && source.width < (1u << 24) &&
                           source.height < (1u << 24) &&
                           4 * source.width * source.height < (std::uint64_t{1} << 31);
    if (lanes::has_avx2() && indexable) return bilinear_wide(source, xs, ys, n, out);
    bilinear_one_by_one(source, xs, ys, n, out);
}

}  // namespace raster
