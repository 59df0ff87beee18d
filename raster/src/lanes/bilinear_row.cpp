#include <immintrin.h>

#include <algorithm>
#include <cstdint>

#include "lanes/avx2.hpp"
#include "lanes/avx512.hpp"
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

// The eight floats from lo, then the eight from hi: two pairs of neighbouring pixels.
__attribute__((target("avx512f"), always_inline)) inline __m512 two_pixel_pairs(const float* lo,
                                                                                const float* hi) {
    const lanes::Floats8 a = _mm256_loadu_ps(lo), b = _mm256_loadu_ps(hi);
    return __builtin_shufflevector(a, b, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
}

// The positions sixteen at a time, where all their taps lie in the picture: each pixel's taps
// read as two rows of two adjacent pixels, [a b] and [c d], two pixels to a register, and mixed
// there with bilinear's operations. Sixteen of which some tap falls outside, and the last few,
// go to bilinear_wide.
__attribute__((target("avx512f"))) void bilinear_sixteen(const PictureData& source, const float* xs,
                                                         const float* ys, std::size_t n,
                                                         float* out) {
    // the masked forms with every lane on: the plain ones start from an undefined register
    constexpr __mmask16 every = 0xffff;
    constexpr int down = _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC;
    const __m512 half = _mm512_set1_ps(0.5f), zero = _mm512_setzero_ps();
    const __m512 last_x = _mm512_set1_ps(static_cast<float>(source.width) - 2.0f);
    const __m512 last_y = _mm512_set1_ps(static_cast<float>(source.height) - 2.0f);
    const __m512i w = _mm512_set1_epi32(static_cast<int>(source.width));
    // lanes 0 .. 7 from pixel p of a pair, 8 .. 15 from pixel p + 1
    const __m512i pair = _mm512_setr_epi32(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1);
    const float* samples = source.samples.data();
    const std::size_t row = 4 * source.width;
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m512 fx0 = _mm512_sub_ps(_mm512_loadu_ps(xs + i), half);
        const __m512 fy0 = _mm512_sub_ps(_mm512_loadu_ps(ys + i), half);
        const __m512 floor_x = _mm512_maskz_roundscale_ps(every, fx0, down);
        const __m512 floor_y = _mm512_maskz_roundscale_ps(every, fy0, down);
        const __mmask16 inside = _mm512_cmp_ps_mask(floor_x, zero, _CMP_GE_OQ) &
                                 _mm512_cmp_ps_mask(floor_x, last_x, _CMP_LE_OQ) &
                                 _mm512_cmp_ps_mask(floor_y, zero, _CMP_GE_OQ) &
                                 _mm512_cmp_ps_mask(floor_y, last_y, _CMP_LE_OQ);
        if (inside != every) {
            bilinear_wide(source, xs + i, ys + i, 16, out + 4 * i);
            continue;
        }
        const __m512 tx = _mm512_sub_ps(fx0, floor_x), ty = _mm512_sub_ps(fy0, floor_y);
        const __m512i x0 = _mm512_maskz_cvttps_epi32(every, floor_x);
        const __m512i y0 = _mm512_maskz_cvttps_epi32(every, floor_y);
        alignas(64) std::int32_t at[16];
        _mm512_store_si512(
            at, _mm512_maskz_slli_epi32(every, _mm512_add_epi32(_mm512_mullo_epi32(y0, w), x0), 2));
        for (int p = 0; p < 16; p += 2) {
            const float* top = samples + at[p];
            const float* next = samples + at[p + 1];
            const __m512 ab = two_pixel_pairs(top, next);
            const __m512 cd = two_pixel_pairs(top + row, next + row);
            // [b a] and [d c]: the first half of each holds a + (b - a) tx
            const __m512 ba = _mm512_maskz_shuffle_f32x4(every, ab, ab, _MM_SHUFFLE(2, 3, 0, 1));
            const __m512 dc = _mm512_maskz_shuffle_f32x4(every, cd, cd, _MM_SHUFFLE(2, 3, 0, 1));
            const __m512i which = _mm512_add_epi32(pair, _mm512_set1_epi32(p));
            const __m512 sx = _mm512_maskz_permutexvar_ps(every, which, tx);
            const __m512 sy = _mm512_maskz_permutexvar_ps(every, which, ty);
            const __m512 upper = _mm512_add_ps(ab, _mm512_mul_ps(_mm512_sub_ps(ba, ab), sx));
            const __m512 lower = _mm512_add_ps(cd, _mm512_mul_ps(_mm512_sub_ps(dc, cd), sx));
            const __m512 mixed =
                _mm512_add_ps(upper, _mm512_mul_ps(_mm512_sub_ps(lower, upper), sy));
            // the two pixels' first halves, side by side
            const __m512 both =
                _mm512_maskz_shuffle_f32x4(every, mixed, mixed, _MM_SHUFFLE(0, 0, 2, 0));
            _mm512_mask_storeu_ps(out + 4 * (i + p), 0x00ff, both);
        }
    }
    bilinear_wide(source, xs + i, ys + i, n - i, out + 4 * i);
}

}  // namespace

void bilinear_row(const PictureData& source, const float* xs, const float* ys, std::size_t n,
                  float* out) {
    // every sample index of the picture, and the corners' products, within 32 bits
    const bool indexable = source.channels == 4 && source.width < (1u << 24) &&
                           source.height < (1u << 24) &&
                           4 * source.width * source.height < (std::uint64_t{1} << 31);
    if (lanes::has_avx512() && indexable) return bilinear_sixteen(source, xs, ys, n, out);
    if (lanes::has_avx2() && indexable) return bilinear_wide(source, xs, ys, n, out);
    bilinear_one_by_one(source, xs, ys, n, out);
}

}  // namespace raster
