#pragma once
// Whether the processor runs AVX-512, asked once, and the sixteen-lane twins of avx2.hpp's
// helpers: the same operations on every lane, so the same bits.

#include <immintrin.h>

#include <atomic>

namespace raster::lanes {

// Cleared by allow_avx512_lanes(false): the kernels then take their AVX2 paths here too.
inline std::atomic<bool> avx512_allowed{true};

inline bool has_avx512() {
    static const bool avx512 = __builtin_cpu_supports("avx512f");
    return avx512 && avx512_allowed.load(std::memory_order_relaxed);
}

// v > 0 ? min(v, 1) : 0 in each lane, NaN giving 0.
__attribute__((target("avx512f"), always_inline)) inline __m512 clamp_unit(__m512 v) {
    const __m512 one = _mm512_set1_ps(1.0f);
    const __m512 below = _mm512_mask_blend_ps(_mm512_cmp_ps_mask(v, one, _CMP_LT_OQ), one, v);
    return _mm512_maskz_mov_ps(_mm512_cmp_ps_mask(v, _mm512_setzero_ps(), _CMP_GT_OQ), below);
}

// GCC's vector types of sixteen and eight lanes: shuffles and conversions written with them
// need no undefined register, which the plain AVX-512 intrinsics start from.
using Floats16 = float __attribute__((vector_size(64)));
using Ints16 = int __attribute__((vector_size(64)));
using Ints8 = int __attribute__((vector_size(32)));
using Floats8 = float __attribute__((vector_size(32)));
using Doubles8 = double __attribute__((vector_size(64)));

// Entries index[j] and index[j] + 1 of a float table for the sixteen lanes j, into lo and hi:
// each pair read as one eight-byte element.
__attribute__((target("avx512f"), always_inline)) inline void gather_pairs(const float* table,
                                                                           __m512i index,
                                                                           __m512& lo, __m512& hi) {
    const auto* pairs = reinterpret_cast<const double*>(table);
    const Ints16 i = reinterpret_cast<Ints16>(index);
    const Ints8 low = __builtin_shufflevector(i, i, 0, 1, 2, 3, 4, 5, 6, 7);
    const Ints8 high = __builtin_shufflevector(i, i, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m512d none = _mm512_setzero_pd();
    const Floats16 first = reinterpret_cast<Floats16>(
        _mm512_mask_i32gather_pd(none, 0xff, reinterpret_cast<__m256i>(low), pairs, 4));
    const Floats16 second = reinterpret_cast<Floats16>(
        _mm512_mask_i32gather_pd(none, 0xff, reinterpret_cast<__m256i>(high), pairs, 4));
    lo = __builtin_shufflevector(first, second, 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26,
                                 28, 30);
    hi = __builtin_shufflevector(first, second, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27,
                                 29, 31);
}

// The four channels of sixteen four-channel pixels, each in one register, pixel j in lane j.
struct WideChannels {
    __m512 r, g, b, a;
};

// The channels of the pixels 0 .. 15 held four to a register: pixels 4 k .. 4 k + 3 in vk.
__attribute__((target("avx512f"), always_inline)) inline WideChannels channels_of(Floats16 v0,
                                                                                  Floats16 v1,
                                                                                  Floats16 v2,
                                                                                  Floats16 v3) {
    // red and green, then blue and alpha, of pixels 0 .. 7 and of 8 .. 15
    const Floats16 rg0 =
        __builtin_shufflevector(v0, v1, 0, 4, 8, 12, 16, 20, 24, 28, 1, 5, 9, 13, 17, 21, 25, 29);
    const Floats16 ba0 =
        __builtin_shufflevector(v0, v1, 2, 6, 10, 14, 18, 22, 26, 30, 3, 7, 11, 15, 19, 23, 27, 31);
    const Floats16 rg1 =
        __builtin_shufflevector(v2, v3, 0, 4, 8, 12, 16, 20, 24, 28, 1, 5, 9, 13, 17, 21, 25, 29);
    const Floats16 ba1 =
        __builtin_shufflevector(v2, v3, 2, 6, 10, 14, 18, 22, 26, 30, 3, 7, 11, 15, 19, 23, 27, 31);
    return {
        __builtin_shufflevector(rg0, rg1, 0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23),
        __builtin_shufflevector(rg0, rg1, 8, 9, 10, 11, 12, 13, 14, 15, 24, 25, 26, 27, 28, 29, 30,
                                31),
        __builtin_shufflevector(ba0, ba1, 0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23),
        __builtin_shufflevector(ba0, ba1, 8, 9, 10, 11, 12, 13, 14, 15, 24, 25, 26, 27, 28, 29, 30,
                                31)};
}

__attribute__((target("avx512f"), always_inline)) inline WideChannels take_apart_16(
    const float* px) {
    return channels_of(_mm512_loadu_ps(px), _mm512_loadu_ps(px + 16), _mm512_loadu_ps(px + 32),
                       _mm512_loadu_ps(px + 48));
}

// The channels of sixteen pixels anywhere: pixel j from pixels[j], in lane j.
__attribute__((target("avx512f"), always_inline)) inline WideChannels take_apart_16(
    const float* const* pixels) {
    Floats16 v[4];
    for (int q = 0; q < 4; ++q) {
        const Floats8 lo =
            _mm256_set_m128(_mm_loadu_ps(pixels[4 * q + 1]), _mm_loadu_ps(pixels[4 * q]));
        const Floats8 hi =
            _mm256_set_m128(_mm_loadu_ps(pixels[4 * q + 3]), _mm_loadu_ps(pixels[4 * q + 2]));
        v[q] =
            __builtin_shufflevector(lo, hi, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    }
    return channels_of(v[0], v[1], v[2], v[3]);
}

__attribute__((target("avx512f"), always_inline)) inline void put_together_16(
    float* px, const WideChannels& c) {
    const Floats16 r = c.r, g = c.g, b = c.b, a = c.a;
    // pixels 0 .. 3, 4 .. 7, 8 .. 11, 12 .. 15 from red with green and blue with alpha
    const Floats16 rg_lo =
        __builtin_shufflevector(r, g, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
    const Floats16 ba_lo =
        __builtin_shufflevector(b, a, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
    const Floats16 rg_hi =
        __builtin_shufflevector(r, g, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
    const Floats16 ba_hi =
        __builtin_shufflevector(b, a, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
    _mm512_storeu_ps(px, __builtin_shufflevector(rg_lo, ba_lo, 0, 1, 16, 17, 2, 3, 18, 19, 4, 5, 20,
                                                 21, 6, 7, 22, 23));
    _mm512_storeu_ps(px + 16, __builtin_shufflevector(rg_lo, ba_lo, 8, 9, 24, 25, 10, 11, 26, 27,
                                                      12, 13, 28, 29, 14, 15, 30, 31));
    _mm512_storeu_ps(px + 32, __builtin_shufflevector(rg_hi, ba_hi, 0, 1, 16, 17, 2, 3, 18, 19, 4,
                                                      5, 20, 21, 6, 7, 22, 23));
    _mm512_storeu_ps(px + 48, __builtin_shufflevector(rg_hi, ba_hi, 8, 9, 24, 25, 10, 11, 26, 27,
                                                      12, 13, 28, 29, 14, 15, 30, 31));
}

// Four registers of four 128-bit quads each, transposed as a 4 × 4 table of quads: quad i of
// register j goes to quad j of register i. Pixel x .. x + 3 of four rows become pixel x of the
// four rows, x + 1 of the four, and so on; twice is the identity. Plain vector code, so that it
// inlines into helpers of any target.
[[gnu::always_inline]] inline void swap_quads(Floats16 (&v)[4]) {
    const Floats16 t0 =
        __builtin_shufflevector(v[0], v[1], 0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23);
    const Floats16 t1 = __builtin_shufflevector(v[0], v[1], 8, 9, 10, 11, 12, 13, 14, 15, 24, 25,
                                                26, 27, 28, 29, 30, 31);
    const Floats16 t2 =
        __builtin_shufflevector(v[2], v[3], 0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23);
    const Floats16 t3 = __builtin_shufflevector(v[2], v[3], 8, 9, 10, 11, 12, 13, 14, 15, 24, 25,
                                                26, 27, 28, 29, 30, 31);
    v[0] =
        __builtin_shufflevector(t0, t2, 0, 1, 2, 3, 8, 9, 10, 11, 16, 17, 18, 19, 24, 25, 26, 27);
    v[1] =
        __builtin_shufflevector(t0, t2, 4, 5, 6, 7, 12, 13, 14, 15, 20, 21, 22, 23, 28, 29, 30, 31);
    v[2] =
        __builtin_shufflevector(t1, t3, 0, 1, 2, 3, 8, 9, 10, 11, 16, 17, 18, 19, 24, 25, 26, 27);
    v[3] =
        __builtin_shufflevector(t1, t3, 4, 5, 6, 7, 12, 13, 14, 15, 20, 21, 22, 23, 28, 29, 30, 31);
}

}  // namespace raster::lanes
