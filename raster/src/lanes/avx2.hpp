#pragma once
// Whether the processor runs AVX2 and FMA, asked once, and helpers of the loops written for it.

#include <immintrin.h>

#include <cstdint>
#include <cstring>

namespace raster::lanes {

inline bool has_avx2() {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}

inline bool has_fma() {
    static const bool fma = __builtin_cpu_supports("fma");
    return fma;
}

// v > 0 ? min(v, 1) : 0 in each lane, NaN giving 0: max and min give their second operand
// where the first is NaN or the two are equal, so NaN and -0 give +0.
__attribute__((target("avx2"), always_inline)) inline __m256 clamp_unit(__m256 v) {
    return _mm256_min_ps(_mm256_max_ps(v, _mm256_setzero_ps()), _mm256_set1_ps(1.0f));
}

// Entries index[j] and index[j] + 1 of a float table for the eight lanes j, into lo and hi:
// each pair read as one eight-byte element, so two four-element gathers serve the sixteen
// values (faster than two eight-element gathers, on tables in the first-level cache too).
__attribute__((target("avx2"), always_inline)) inline void gather_pairs(const float* table,
                                                                        __m256i index, __m256& lo,
                                                                        __m256& hi) {
    const auto* pairs = reinterpret_cast<const double*>(table);
    // the masked form with every lane on: the plain one starts from an undefined register
    const __m256d none = _mm256_setzero_pd(), every = _mm256_castsi256_pd(_mm256_set1_epi32(-1));
    const __m256 first = _mm256_castpd_ps(
        _mm256_mask_i32gather_pd(none, pairs, _mm256_castsi256_si128(index), every, 4));
    const __m256 second = _mm256_castpd_ps(
        _mm256_mask_i32gather_pd(none, pairs, _mm256_extracti128_si256(index, 1), every, 4));
    // lanes 0 1 4 5 | 2 3 6 7 of each, then in order
    lo = _mm256_castpd_ps(
        _mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(first, second, 0x88)), 0xd8));
    hi = _mm256_castpd_ps(
        _mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(first, second, 0xdd)), 0xd8));
}

// gather_pairs with eight plain loads of the pairs in place of the gathers: faster where gathers
// are dear (on AMD's processors before Zen 4), with the same values. The indices from memory.
__attribute__((target("avx2"), always_inline)) inline void load_pairs(const float* table,
                                                                      const int* at, __m256& lo,
                                                                      __m256& hi) {
    // the pairs of lanes j and j + 1, their two indices read as one (the indices are not negative)
    const auto two = [&](int j) {
        std::uint64_t both;
        std::memcpy(&both, at + j, sizeof both);
        return _mm_loadh_pd(
            _mm_load_sd(reinterpret_cast<const double*>(table + static_cast<std::uint32_t>(both))),
            reinterpret_cast<const double*>(table + (both >> 32)));
    };
    // pairs 0 1 | 4 5 and 2 3 | 6 7: their even and odd floats are the lanes in order
    const __m256 a =
        _mm256_castpd_ps(_mm256_insertf128_pd(_mm256_castpd128_pd256(two(0)), two(4), 1));
    const __m256 b =
        _mm256_castpd_ps(_mm256_insertf128_pd(_mm256_castpd128_pd256(two(2)), two(6), 1));
    lo = _mm256_shuffle_ps(a, b, 0x88);
    hi = _mm256_shuffle_ps(a, b, 0xdd);
}

// The same with the indices in a register.
__attribute__((target("avx2"), always_inline)) inline void load_pairs(const float* table,
                                                                      __m256i index, __m256& lo,
                                                                      __m256& hi) {
    alignas(32) int at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), index);
    load_pairs(table, at, lo, hi);
}

// The four channels of eight four-channel pixels, each in one register: lane j holds pixel 0, 2,
// 4, 6, 1, 3, 5, 7 for j = 0 .. 7, as the unpacking leaves them.
struct Channels {
    __m256 r, g, b, a;
};

// The channels of the pixels 0 .. 7 held two to a register: pixels 2 k and 2 k + 1 in vk.
__attribute__((target("avx2"), always_inline)) inline Channels channels_of(__m256 v0, __m256 v1,
                                                                           __m256 v2, __m256 v3) {
    const __m256 t0 = _mm256_unpacklo_ps(v0, v1), t1 = _mm256_unpackhi_ps(v0, v1);
    const __m256 t2 = _mm256_unpacklo_ps(v2, v3), t3 = _mm256_unpackhi_ps(v2, v3);
    return {_mm256_shuffle_ps(t0, t2, 0x44), _mm256_shuffle_ps(t0, t2, 0xee),
            _mm256_shuffle_ps(t1, t3, 0x44), _mm256_shuffle_ps(t1, t3, 0xee)};
}

// The channels of the eight pixels from px on.
__attribute__((target("avx2"), always_inline)) inline Channels take_apart(const float* px) {
    return channels_of(_mm256_loadu_ps(px), _mm256_loadu_ps(px + 8), _mm256_loadu_ps(px + 16),
                       _mm256_loadu_ps(px + 24));
}

// Two pixels anywhere in one register, lo's in the lower half.
__attribute__((target("avx2"), always_inline)) inline __m256 pixel_pair(const float* lo,
                                                                        const float* hi) {
    return _mm256_set_m128(_mm_loadu_ps(hi), _mm_loadu_ps(lo));
}

// The channels of eight pixels anywhere: pixel j from pixels[j].
__attribute__((target("avx2"), always_inline)) inline Channels take_apart(
    const float* const* pixels) {
    return channels_of(pixel_pair(pixels[0], pixels[1]), pixel_pair(pixels[2], pixels[3]),
                       pixel_pair(pixels[4], pixels[5]), pixel_pair(pixels[6], pixels[7]));
}

__attribute__((target("avx2"), always_inline)) inline void put_together(float* px,
                                                                        const Channels& c) {
    const __m256 t0 = _mm256_unpacklo_ps(c.r, c.g), t1 = _mm256_unpacklo_ps(c.b, c.a);
    const __m256 t2 = _mm256_unpackhi_ps(c.r, c.g), t3 = _mm256_unpackhi_ps(c.b, c.a);
    _mm256_storeu_ps(px, _mm256_shuffle_ps(t0, t1, 0x44));
    _mm256_storeu_ps(px + 8, _mm256_shuffle_ps(t0, t1, 0xee));
    _mm256_storeu_ps(px + 16, _mm256_shuffle_ps(t2, t3, 0x44));
    _mm256_storeu_ps(px + 24, _mm256_shuffle_ps(t2, t3, 0xee));
}

}  // namespace raster::lanes
