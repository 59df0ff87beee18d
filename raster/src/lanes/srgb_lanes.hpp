#pragma once
// The sRGB curves eight values at a time for loops that keep their colours in registers: the
// single-precision octave tables of srgb_encode_span and srgb_decode_span, and the reading that
// gives those spans' bits.

#include <immintrin.h>

#include <bit>
#include <cstdint>

#include "lanes/avx2.hpp"
#include "lanes/avx512.hpp"

namespace raster::lanes {

// A smooth curve's table over [2^lowest, 2) as the wide loops read it: entry i at the float whose
// bits are first + (i << shift), and one entry past the end.
struct OctaveLanes {
    const float* entries;
    std::uint32_t first;
    int shift;
};

// The encoding's power segment from 2^-9, and the decoding's from 2^-5.
const OctaveLanes& srgb_encode_octaves();
const OctaveLanes& srgb_decode_octaves();

inline constexpr float srgb_encode_threshold = 0.0031308f;
inline constexpr float srgb_decode_threshold = 0.04045f;

// The table read at x, linear between entries, in the lanes of `inside` (x in [2^lowest, 2));
// entry 0 in the others.
__attribute__((target("avx2"), always_inline)) inline __m256 read_octaves(const OctaveLanes& table,
                                                                          __m256 x, __m256 inside) {
    const __m128i shift = _mm_cvtsi32_si128(table.shift);
    const __m256i offset =
        _mm256_sub_epi32(_mm256_castps_si256(x), _mm256_set1_epi32(static_cast<int>(table.first)));
    const __m256i index =
        _mm256_and_si256(_mm256_srl_epi32(offset, shift), _mm256_castps_si256(inside));
    const __m256 unit =
        _mm256_set1_ps(std::bit_cast<float>(static_cast<std::uint32_t>(127 - table.shift) << 23));
    const __m256 f = _mm256_mul_ps(
        _mm256_cvtepi32_ps(_mm256_and_si256(offset, _mm256_set1_epi32((1 << table.shift) - 1))),
        unit);
    __m256 lo, hi;
    gather_pairs(table.entries, index, lo, hi);
    return _mm256_add_ps(lo, _mm256_mul_ps(_mm256_sub_ps(hi, lo), f));
}

__attribute__((target("avx2"), always_inline)) inline __m256 srgb_encode_line(__m256 x) {
    return _mm256_mul_ps(_mm256_set1_ps(12.92f), x);
}

// In double precision, as srgb_decode.
__attribute__((target("avx2"), always_inline)) inline __m256 srgb_decode_line(__m256 x) {
    const __m256d d = _mm256_set1_pd(12.92);
    const __m128 lo = _mm256_cvtpd_ps(_mm256_div_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(x)), d));
    const __m128 hi =
        _mm256_cvtpd_ps(_mm256_div_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(x, 1)), d));
    return _mm256_insertf128_ps(_mm256_castps128_ps256(lo), hi, 1);
}

// A curve of eight values below 2 with the bits of its span: above the threshold from the
// table, at most the threshold through the linear segment (worked out only where a lane needs
// it: the decoding's divides are dear).
// `table` is the curve's: srgb_decode_octaves() where Decode, else srgb_encode_octaves().
template <bool Decode>
__attribute__((target("avx2"), always_inline)) inline __m256 srgb_curve_below_two(
    const OctaveLanes& table, __m256 x) {
    const __m256 low = _mm256_set1_ps(Decode ? srgb_decode_threshold : srgb_encode_threshold);
    const __m256 in_table = _mm256_cmp_ps(x, low, _CMP_GT_OQ);
    const __m256 curve = read_octaves(table, x, in_table);
    if (_mm256_movemask_ps(in_table) == 0xff) return curve;
    return _mm256_blendv_ps(Decode ? srgb_decode_line(x) : srgb_encode_line(x), curve, in_table);
}

// read_octaves on sixteen values, `inside` a lane mask.
__attribute__((target("avx512f"), always_inline)) inline __m512 read_octaves(
    const OctaveLanes& table, __m512 x, __mmask16 inside) {
    const __m512i offset =
        _mm512_sub_epi32(_mm512_castps_si512(x), _mm512_set1_epi32(static_cast<int>(table.first)));
    const __m512i index = _mm512_maskz_srl_epi32(inside, offset, _mm_cvtsi32_si128(table.shift));
    const __m512 unit =
        _mm512_set1_ps(std::bit_cast<float>(static_cast<std::uint32_t>(127 - table.shift) << 23));
    const Ints16 fraction = reinterpret_cast<Ints16>(
        _mm512_and_si512(offset, _mm512_set1_epi32((1 << table.shift) - 1)));
    const __m512 f = _mm512_mul_ps(__builtin_convertvector(fraction, Floats16), unit);
    __m512 lo, hi;
    gather_pairs(table.entries, index, lo, hi);
    return _mm512_add_ps(lo, _mm512_mul_ps(_mm512_sub_ps(hi, lo), f));
}

// srgb_curve_below_two on sixteen values.
template <bool Decode>
__attribute__((target("avx512f"), always_inline)) inline __m512 srgb_curve_below_two(
    const OctaveLanes& table, __m512 x) {
    const __m512 low = _mm512_set1_ps(Decode ? srgb_decode_threshold : srgb_encode_threshold);
    const __mmask16 in_table = _mm512_cmp_ps_mask(x, low, _CMP_GT_OQ);
    const __m512 curve = read_octaves(table, x, in_table);
    if (in_table == 0xffff) return curve;
    __m512 line;
    if (Decode) {
        // in double precision, as srgb_decode
        const Floats16 v = x;
        const Floats8 lo = __builtin_shufflevector(v, v, 0, 1, 2, 3, 4, 5, 6, 7);
        const Floats8 hi = __builtin_shufflevector(v, v, 8, 9, 10, 11, 12, 13, 14, 15);
        const Floats8 dlo =
            __builtin_convertvector(__builtin_convertvector(lo, Doubles8) / 12.92, Floats8);
        const Floats8 dhi =
            __builtin_convertvector(__builtin_convertvector(hi, Doubles8) / 12.92, Floats8);
        line =
            __builtin_shufflevector(dlo, dhi, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    } else {
        line = _mm512_mul_ps(_mm512_set1_ps(12.92f), x);
    }
    return _mm512_mask_blend_ps(in_table, line, curve);
}

}  // namespace raster::lanes
