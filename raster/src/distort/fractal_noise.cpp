/*
 * Produces smooth value noise from hashed lattice points, blended across x, y and an evolution
 * coordinate z, then summed over octaves. fractal_row does 16 values at a time where AVX-512 is
 * present and finishes with the scalar fractal, which goes through evolving and vnoise. A row can
 * mix both paths, so a change to the hash, seeds, blending or order of operations in one must be
 * made in the other, or seams could appear between them.
 */
#include "raster/distort/fractal_noise.hpp"

#include <immintrin.h>

#include <algorithm>
#include <cmath>

#include "lanes/avx512.hpp"
#include "raster/hash01.hpp"
#include "raster/rounding.hpp"

namespace raster {
namespace {

float smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

// The lattice index after v, wrapping at the end of the 32-bit range.
std::int32_t next(std::int32_t v) {
    // Goes through unsigned because signed overflow is undefined: 2147483647 becomes -2147483648,
    // as the vector addition also does.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) + 1u);
}

// The AVX-512 twins of the functions below, every lane with their operations. The masked forms
// with every lane on: the plain ones start from an undefined register.
constexpr __mmask16 every = 0xffff;

__attribute__((target("avx512f"), always_inline)) inline __m512 smooth16(__m512 t) {
    const __m512 twice = _mm512_mul_ps(_mm512_set1_ps(2.0f), t);
    return _mm512_mul_ps(_mm512_mul_ps(t, t), _mm512_sub_ps(_mm512_set1_ps(3.0f), twice));
}

// saturate_to<std::int32_t> of whole numbers f.
__attribute__((target("avx512f"), always_inline)) inline __m512i lattice16(__m512 f) {
    const __m512i whole =
        _mm512_maskz_cvttps_epi32(every, f);  // 0x80000000 for NaN and beyond the range
    // The conversion's 0x80000000 already suits values below the range; those at or above 2^31
    // need the largest integer instead.
    const __m512i top =
        _mm512_mask_mov_epi32(whole, _mm512_cmp_ps_mask(f, _mm512_set1_ps(0x1p31f), _CMP_GE_OQ),
                              _mm512_set1_epi32(0x7fffffff));
    // NaN fails the ordered comparison and its lane becomes 0.
    return _mm512_maskz_mov_epi32(_mm512_cmp_ps_mask(f, f, _CMP_ORD_Q), top);
}

__attribute__((target("avx512f"), always_inline)) inline __m512 hash16(__m512i x, __m512i y,
                                                                       std::uint32_t seed) {
    // x and y have different multipliers, so swapped coordinates do not simply share a hash.
    __m512i h = _mm512_xor_si512(
        _mm512_xor_si512(_mm512_mullo_epi32(x, _mm512_set1_epi32(static_cast<int>(0x9E3779B1u))),
                         _mm512_mullo_epi32(y, _mm512_set1_epi32(static_cast<int>(0x85EBCA77u)))),
        _mm512_set1_epi32(static_cast<int>(seed * 0xC2B2AE3Du)));
    h = _mm512_xor_si512(h, _mm512_maskz_srli_epi32(every, h, 15));
    h = _mm512_mullo_epi32(h, _mm512_set1_epi32(0x2C1B3C6D));
    h = _mm512_xor_si512(h, _mm512_maskz_srli_epi32(every, h, 12));
    h = _mm512_mullo_epi32(h, _mm512_set1_epi32(0x297A2D39));
    h = _mm512_xor_si512(h, _mm512_maskz_srli_epi32(every, h, 15));
    // The top 24 bits fit a float exactly, giving values from 0 up to just below 1.
    return _mm512_mul_ps(_mm512_maskz_cvtepi32_ps(every, _mm512_maskz_srli_epi32(every, h, 8)),
                         _mm512_set1_ps(0x1p-24f));
}

__attribute__((target("avx512f"), always_inline)) inline __m512 mix16(__m512 a, __m512 b,
                                                                      __m512 t) {
    return _mm512_add_ps(a, _mm512_mul_ps(_mm512_sub_ps(b, a), t));
}

__attribute__((target("avx512f"), always_inline)) inline __m512 vnoise16(__m512 x, __m512 y,
                                                                         std::uint32_t seed) {
    // Rounds down, not towards zero, so -0.25 lies in cell -1 with fraction 0.75.
    const __m512 x0 =
        _mm512_maskz_roundscale_ps(every, x, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
    const __m512 y0 =
        _mm512_maskz_roundscale_ps(every, y, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
    const __m512 u = smooth16(_mm512_sub_ps(x, x0)), v = smooth16(_mm512_sub_ps(y, y0));
    const __m512i xi = lattice16(x0), yi = lattice16(y0), one = _mm512_set1_epi32(1);
    const __m512i xn = _mm512_add_epi32(xi, one), yn = _mm512_add_epi32(yi, one);
    const __m512 top = mix16(hash16(xi, yi, seed), hash16(xn, yi, seed), u);
    const __m512 bottom = mix16(hash16(xi, yn, seed), hash16(xn, yn, seed), u);
    return mix16(top, bottom, v);
}

// fractal of the lanes from x and y, 16 at a time; the count done.
__attribute__((target("avx512f"))) std::size_t fractal_avx512(std::uint32_t seed,
                                                              std::uint32_t octaves,
                                                              const float* xs, const float* ys,
                                                              float z, float* out, std::size_t n) {
    const std::uint32_t count = std::clamp<std::uint32_t>(octaves, 1, 10);
    const float z0 = std::floor(z);
    const __m512 k = _mm512_set1_ps(smooth(z - z0));
    // A negative slice wraps as unsigned: -1 makes the seed offset -7919 modulo 2^32, so the slice
    // above it has offset 0.
    const auto zi = static_cast<std::uint32_t>(saturate_to<std::int32_t>(z0));
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m512 x = _mm512_loadu_ps(xs + i), y = _mm512_loadu_ps(ys + i);
        __m512 sum = _mm512_setzero_ps();
        float norm = 0, amplitude = 1, frequency = 1;
        for (std::uint32_t o = 0; o < count; ++o) {
            const __m512 f = _mm512_set1_ps(frequency);
            const __m512 fx = _mm512_mul_ps(x, f), fy = _mm512_mul_ps(y, f);
            // The same seed that fractal and evolving build in two steps; unsigned wrapping makes
            // the grouping irrelevant.
            const std::uint32_t s0 = seed + 131u * o + 7919u * zi;
            const __m512 e = mix16(vnoise16(fx, fy, s0), vnoise16(fx, fy, s0 + 7919u), k);
            sum = _mm512_add_ps(sum, _mm512_mul_ps(e, _mm512_set1_ps(amplitude)));
            norm += amplitude;
            amplitude *= 0.5f;
            frequency *= 2.0f;
        }
        _mm512_storeu_ps(out + i, _mm512_div_ps(sum, _mm512_set1_ps(norm)));
    }
    // Up to 15 values may remain for the caller: with n = 20, this returns 16.
    return i;
}

}  // namespace

// Hashes the four corners of the cell holding (x, y), blends each pair along x, then the two
// results along y. At a lattice point both weights are 0 and the result is that corner's hash.
float vnoise(float x, float y, std::uint32_t seed) {
    const float x0 = std::floor(x);
    const float y0 = std::floor(y);
    const float u = smooth(x - x0);
    const float v = smooth(y - y0);
    const std::int32_t xi = saturate_to<std::int32_t>(x0);
    const std::int32_t yi = saturate_to<std::int32_t>(y0);
    const float a = hash01(xi, yi, seed);
    const float b = hash01(next(xi), yi, seed);
    const float c = hash01(xi, next(yi), seed);
    const float d = hash01(next(xi), next(yi), seed);
    const float top = a + (b - a) * u;
    const float bottom = c + (d - c) * u;
    return top + (bottom - top) * v;
}

// Blends two noise slices, at floor(z) and the next. Slice seeds differ by 7919, so the upper
// slice of one interval is the lower slice of the next and the result stays continuous as z passes
// a whole number. At z = 2.25 the seeds are seed + 15838 and seed + 23757, with weight 0.15625 on
// the second.
float evolving(float x, float y, std::uint32_t seed, float z) {
    const float z0 = std::floor(z);
    const float k = smooth(z - z0);
    const auto zi = static_cast<std::uint32_t>(saturate_to<std::int32_t>(z0));
    const std::uint32_t s0 = seed + 7919u * zi;
    const float a = vnoise(x, y, s0);
    const float b = vnoise(x, y, s0 + 7919u);
    return a + (b - a) * k;
}

float fractal(std::uint32_t seed, std::uint32_t octaves, float x, float y, float z) {
    // At least one octave runs, so norm cannot be zero in the division.
    const std::uint32_t n = std::clamp<std::uint32_t>(octaves, 1, 10);
    float sum = 0, norm = 0, amplitude = 1, frequency = 1;
    for (std::uint32_t o = 0; o < n; ++o) {
        sum += evolving(x * frequency, y * frequency, seed + 131u * o, z) * amplitude;
        norm += amplitude;
        amplitude *= 0.5f;
        frequency *= 2.0f;
    }
    // Dividing by the summed amplitudes keeps the range independent of the octave count: octaves
    // of 0.6 and 0.3 give (0.6 + 0.15) / 1.5 = 0.5.
    return sum / norm;
}

void fractal_row(std::uint32_t seed, std::uint32_t octaves, const float* xs, const float* ys,
                 float z, float* out, std::size_t n) {
    // Without AVX-512 the count starts at 0 and the scalar loop does the whole row.
    std::size_t i = lanes::has_avx512() ? fractal_avx512(seed, octaves, xs, ys, z, out, n) : 0;
    for (; i < n; ++i) out[i] = fractal(seed, octaves, xs[i], ys[i], z);
}

}  // namespace raster
