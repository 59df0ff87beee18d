#pragma once
// The sRGB curves on lanes, for loops that keep their colours in registers: the single-precision
// octave tables of srgb_encode_span and srgb_decode_span with the reading that gives those spans'
// bits, and curves without tables of values in 0 .. 1 (the unit forms) and of any value of at
// least 0 (the wide forms: without tables up to srgb_wide_limit), one, eight or sixteen at a time.

#include <immintrin.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "lanes/avx2.hpp"
#include "lanes/avx512.hpp"
#include "raster/srgb.hpp"

namespace raster::lanes {

// A smooth curve's table over [2^lowest, 2) as the wide loops read it: entry i at the float whose
// bits are first + (i << shift), and one entry past the end.
struct OctaveLanes {
    const float* entries;
    std::uint32_t first;
    int shift;
};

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
// `table` is the decoding's table where Decode, else the encoding's.
template <bool Decode>
__attribute__((target("avx2"), always_inline)) inline __m256 srgb_curve_below_two(
    const OctaveLanes& table, __m256 x) {
    const __m256 low = _mm256_set1_ps(Decode ? srgb_decode_threshold : srgb_encode_threshold);
    const __m256 in_table = _mm256_cmp_ps(x, low, _CMP_GT_OQ);
    const __m256 curve = read_octaves(table, x, in_table);
    if (_mm256_movemask_ps(in_table) == 0xff) return curve;
    return _mm256_blendv_ps(Decode ? srgb_decode_line(x) : srgb_encode_line(x), curve, in_table);
}

// The curves without tables: a value's power is the power of its octave 2^e, a factor read from a
// register of sixteen indexed by e's low four bits, times a polynomial of its mantissa m in
// [1, 2) in powers of m - 1.5 (fitted for the least relative error), within two units in the
// last place over the octave. So the curves stay within five units of the exact curves over
// 0 .. 1, with srgb_encode's and srgb_decode's linear segments; the wide forms carry them on up
// to srgb_wide_limit, and beyond it (and for NaN) go through srgb_encode and srgb_decode.

inline constexpr float srgb_wide_limit = 64.0f;

// 1.055 × 2^(0.41666666 e) for e = i - 15 (i = 6 .. 15: the octaves 2^-9 .. 2^0) and e = i + 1
// (i = 0 .. 5: 2^1 .. 2^6, for the wide form).
inline constexpr float srgb_encode_octave_factors[16] = {
    1.40825605f, 1.87979627f,  2.50922704f, 3.34941626f, 4.47093439f, 5.96798086f,
    0.07841335f, 0.104669265f, 0.1397167f,  0.18649942f, 0.24894686f, 0.33230418f,
    0.44357288f, 0.5920987f,   0.790357f,   1.055f};
// m^0.41666666 over [1, 2).
inline constexpr float srgb_encode_mantissa[8] = {1.1840537f,     0.3289036f,    -0.06395668f,
                                                  0.022509055f,   -0.009625923f, 0.0045527453f,
                                                  -0.0027435198f, 0.0015648174f};
// (2^k / 1.055)^2.4 for k = i - 15 (i = 11 .. 15: the octaves 2^-4 .. 2^0 of e + 0.055) and
// k = i + 1 (i = 0 .. 5: 2^1 .. 2^6, for the wide form).
inline constexpr float srgb_decode_octave_factors[16] = {
    4.64158249f,    24.4984207f,    129.303436f,   682.467651f,    3602.08569f,    19011.9219f,
    2.7665988e-07f, 1.4602197e-06f, 7.707085e-06f, 4.0678242e-05f, 0.00021470104f, 0.0011331988f,
    0.0059810597f,  0.03156822f,    0.16661808f,   0.87941545f};
// m^2.4 over [1, 2).
inline constexpr float srgb_decode_mantissa[7] = {
    2.6461778f, 4.233885f, 1.9758087f, 0.175609f, -0.01751394f, 0.0039083506f, -0.0012575366f};

// The polynomial c[0] + c[1] t + ... in t = m - 1.5, m the mantissa of v in [1, 2).
template <std::size_t N>
inline float mantissa_polynomial(const float (&c)[N], float v) {
    const float m =
        std::bit_cast<float>((std::bit_cast<std::uint32_t>(v) & 0x007fffffu) | 0x3f800000u);
    const float t = m - 1.5f;
    float p = c[N - 1];
    for (std::size_t k = N - 1; k-- > 0;) p = std::fma(p, t, c[k]);
    return p;
}

// The factor of v's octave from a table of sixteen.
inline float octave_factor(const float (&factors)[16], float v) {
    return factors[(std::bit_cast<std::uint32_t>(v) >> 23) & 15];
}

// srgb_encode of a value in 0 .. 1 without tables, with the bits of the lanes' forms below.
inline float srgb_encode_unit(float x) {
    if (x <= srgb_encode_threshold) return 12.92f * x;
    return std::fma(octave_factor(srgb_encode_octave_factors, x),
                    mantissa_polynomial(srgb_encode_mantissa, x), -0.055f);
}

// srgb_decode of a value in 0 .. 1 without tables, with the bits of the lanes' forms below.
inline float srgb_decode_unit(float x) {
    if (x <= srgb_decode_threshold) return static_cast<float>(static_cast<double>(x) / 12.92);
    const float v = x + 0.055f;
    return octave_factor(srgb_decode_octave_factors, v) *
           mantissa_polynomial(srgb_decode_mantissa, v);
}

// srgb_encode and srgb_decode of a value of at least 0 (or NaN) through the curves without
// tables below srgb_wide_limit, with the bits of the lanes' forms below.
inline float srgb_encode_wide(float x) {
    return x < srgb_wide_limit ? srgb_encode_unit(x) : srgb_encode(x);
}
inline float srgb_decode_wide(float x) {
    return x < srgb_wide_limit ? srgb_decode_unit(x) : srgb_decode(x);
}

// mantissa_polynomial on eight values.
template <std::size_t N>
__attribute__((target("avx2,fma"), always_inline)) inline __m256 mantissa_polynomial(
    const float (&c)[N], __m256 v) {
    const __m256 m = _mm256_castsi256_ps(
        _mm256_or_si256(_mm256_and_si256(_mm256_castps_si256(v), _mm256_set1_epi32(0x007fffff)),
                        _mm256_set1_epi32(0x3f800000)));
    const __m256 t = _mm256_sub_ps(m, _mm256_set1_ps(1.5f));
    __m256 p = _mm256_set1_ps(c[N - 1]);
    for (std::size_t k = N - 1; k-- > 0;) p = _mm256_fmadd_ps(p, t, _mm256_set1_ps(c[k]));
    return p;
}

// srgb_encode_unit on eight values.
__attribute__((target("avx2,fma"), always_inline)) inline __m256 srgb_encode_unit(__m256 x) {
    const __m256i octave = _mm256_srli_epi32(_mm256_castps_si256(x), 23);
    const __m256 low =
        _mm256_permutevar8x32_ps(_mm256_loadu_ps(srgb_encode_octave_factors), octave);
    const __m256 high =
        _mm256_permutevar8x32_ps(_mm256_loadu_ps(srgb_encode_octave_factors + 8), octave);
    // the octave's bit 3, at bit 26 of the value, picks the half
    const __m256 factor = _mm256_blendv_ps(
        low, high, _mm256_castsi256_ps(_mm256_slli_epi32(_mm256_castps_si256(x), 5)));
    const __m256 curve = _mm256_fmadd_ps(factor, mantissa_polynomial(srgb_encode_mantissa, x),
                                         _mm256_set1_ps(-0.055f));
    const __m256 line = _mm256_cmp_ps(x, _mm256_set1_ps(srgb_encode_threshold), _CMP_LE_OQ);
    return _mm256_blendv_ps(curve, srgb_encode_line(x), line);
}

// The decoding's octave factors of eight values v = x + 0.055: of the octaves 2^-4 .. 2^0 (all
// with bit 3 set, the upper half of the table), or of all of them where Wide.
template <bool Wide>
__attribute__((target("avx2,fma"), always_inline)) inline __m256 srgb_decode_factors(__m256 v) {
    const __m256i octave = _mm256_srli_epi32(_mm256_castps_si256(v), 23);
    const __m256 high =
        _mm256_permutevar8x32_ps(_mm256_loadu_ps(srgb_decode_octave_factors + 8), octave);
    if constexpr (!Wide) return high;
    const __m256 low =
        _mm256_permutevar8x32_ps(_mm256_loadu_ps(srgb_decode_octave_factors), octave);
    return _mm256_blendv_ps(low, high,
                            _mm256_castsi256_ps(_mm256_slli_epi32(_mm256_castps_si256(v), 5)));
}

// srgb_decode_unit on eight values (of the wide form's range where Wide).
template <bool Wide = false>
__attribute__((target("avx2,fma"), always_inline)) inline __m256 srgb_decode_unit(__m256 x) {
    const __m256 v = _mm256_add_ps(x, _mm256_set1_ps(0.055f));
    const __m256 curve =
        _mm256_mul_ps(srgb_decode_factors<Wide>(v), mantissa_polynomial(srgb_decode_mantissa, v));
    const __m256 line = _mm256_cmp_ps(x, _mm256_set1_ps(srgb_decode_threshold), _CMP_LE_OQ);
    if (_mm256_movemask_ps(line) == 0) return curve;
    return _mm256_blendv_ps(curve, srgb_decode_line(x), line);
}

// near in the lanes of x below srgb_wide_limit, curve(x) in the others (and NaN).
__attribute__((target("avx2"), always_inline)) inline __m256 beyond_wide_limit(
    __m256 x, __m256 near, float (*curve)(float)) {
    const int beyond =
        _mm256_movemask_ps(_mm256_cmp_ps(x, _mm256_set1_ps(srgb_wide_limit), _CMP_NLT_UQ));
    if (beyond == 0) return near;
    alignas(32) float in[8], out[8];
    _mm256_store_ps(in, x);
    _mm256_store_ps(out, near);
    for (int j = 0; j < 8; ++j)
        if (beyond >> j & 1) out[j] = curve(in[j]);
    return _mm256_load_ps(out);
}

// srgb_encode_wide and srgb_decode_wide on eight values.
__attribute__((target("avx2,fma"), always_inline)) inline __m256 srgb_encode_wide(__m256 x) {
    return beyond_wide_limit(x, srgb_encode_unit(x), srgb_encode);
}
__attribute__((target("avx2,fma"), always_inline)) inline __m256 srgb_decode_wide(__m256 x) {
    return beyond_wide_limit(x, srgb_decode_unit<true>(x), srgb_decode);
}

// mantissa_polynomial on sixteen values.
template <std::size_t N>
__attribute__((target("avx512f"), always_inline)) inline __m512 mantissa_polynomial(
    const float (&c)[N], __m512 v) {
    const __m512 m = _mm512_castsi512_ps(
        _mm512_or_si512(_mm512_and_si512(_mm512_castps_si512(v), _mm512_set1_epi32(0x007fffff)),
                        _mm512_set1_epi32(0x3f800000)));
    const __m512 t = _mm512_sub_ps(m, _mm512_set1_ps(1.5f));
    __m512 p = _mm512_set1_ps(c[N - 1]);
    for (std::size_t k = N - 1; k-- > 0;) p = _mm512_fmadd_ps(p, t, _mm512_set1_ps(c[k]));
    return p;
}

// srgb_encode_unit on sixteen values (the masked forms with every lane on: the plain ones start
// from an undefined register).
__attribute__((target("avx512f"), always_inline)) inline __m512 srgb_encode_unit(__m512 x) {
    const __m512 factor = _mm512_maskz_permutexvar_ps(
        0xffff, _mm512_maskz_srli_epi32(0xffff, _mm512_castps_si512(x), 23),
        _mm512_loadu_ps(srgb_encode_octave_factors));
    const __m512 curve = _mm512_fmadd_ps(factor, mantissa_polynomial(srgb_encode_mantissa, x),
                                         _mm512_set1_ps(-0.055f));
    const __mmask16 line = _mm512_cmp_ps_mask(x, _mm512_set1_ps(srgb_encode_threshold), _CMP_LE_OQ);
    return _mm512_mask_mul_ps(curve, line, x, _mm512_set1_ps(12.92f));
}

// srgb_decode_unit on sixteen values.
__attribute__((target("avx512f"), always_inline)) inline __m512 srgb_decode_unit(__m512 x) {
    const __m512 v = _mm512_add_ps(x, _mm512_set1_ps(0.055f));
    const __m512 factor = _mm512_maskz_permutexvar_ps(
        0xffff, _mm512_maskz_srli_epi32(0xffff, _mm512_castps_si512(v), 23),
        _mm512_loadu_ps(srgb_decode_octave_factors));
    const __m512 curve = _mm512_mul_ps(factor, mantissa_polynomial(srgb_decode_mantissa, v));
    const __mmask16 line = _mm512_cmp_ps_mask(x, _mm512_set1_ps(srgb_decode_threshold), _CMP_LE_OQ);
    if (line == 0) return curve;
    // in double precision, as srgb_decode
    const Floats16 w = x;
    const Floats8 lo = __builtin_shufflevector(w, w, 0, 1, 2, 3, 4, 5, 6, 7);
    const Floats8 hi = __builtin_shufflevector(w, w, 8, 9, 10, 11, 12, 13, 14, 15);
    const Floats8 dlo =
        __builtin_convertvector(__builtin_convertvector(lo, Doubles8) / 12.92, Floats8);
    const Floats8 dhi =
        __builtin_convertvector(__builtin_convertvector(hi, Doubles8) / 12.92, Floats8);
    const __m512 divided =
        __builtin_shufflevector(dlo, dhi, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    return _mm512_mask_blend_ps(line, curve, divided);
}

// near in the lanes of x below srgb_wide_limit, curve(x) in the others (and NaN).
__attribute__((target("avx512f"), always_inline)) inline __m512 beyond_wide_limit(
    __m512 x, __m512 near, float (*curve)(float)) {
    const __mmask16 beyond = _mm512_cmp_ps_mask(x, _mm512_set1_ps(srgb_wide_limit), _CMP_NLT_UQ);
    if (beyond == 0) return near;
    alignas(64) float in[16], out[16];
    _mm512_store_ps(in, x);
    _mm512_store_ps(out, near);
    for (int j = 0; j < 16; ++j)
        if (beyond >> j & 1) out[j] = curve(in[j]);
    return _mm512_load_ps(out);
}

// srgb_encode_wide and srgb_decode_wide on sixteen values (the unit forms read all sixteen
// octave factors).
__attribute__((target("avx512f"), always_inline)) inline __m512 srgb_encode_wide(__m512 x) {
    return beyond_wide_limit(x, srgb_encode_unit(x), srgb_encode);
}
__attribute__((target("avx512f"), always_inline)) inline __m512 srgb_decode_wide(__m512 x) {
    return beyond_wide_limit(x, srgb_decode_unit(x), srgb_decode);
}

}  // namespace raster::lanes
