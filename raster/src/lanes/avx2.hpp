#pragma once
// Whether the processor runs AVX2, asked once, and helpers of the loops written for it.

#include <immintrin.h>

namespace raster::lanes {

inline bool has_avx2() {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}

// Entries index[j] and index[j] + 1 of a float table for the eight lanes j, into lo and hi:
// each pair read as one eight-byte element, so two four-element gathers serve the sixteen
// values (faster than two eight-element gathers on tables past the first-level cache).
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

}  // namespace raster::lanes
