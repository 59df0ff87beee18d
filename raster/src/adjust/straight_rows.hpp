#pragma once
// The frame of the adjustments that work on straight sRGB-encoded colour of any range (colour
// correction, chroma key): a pixel with an alpha above 0 has its colour un-premultiplied, times a
// gain, at least 0, encoded; body(r, g, b, alpha) changes the encoded colours and the alpha
// (which comes in as the pixel's); the colours are decoded and times the alpha again. The curves
// are srgb_lanes.hpp's wide forms; sixteen pixels at a time where the processor has AVX-512,
// eight where it has AVX2 and FMA, else one, with the same bits on each. The body is written for
// any arithmetic type (any_lanes.hpp).

#include <immintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "lanes/avx2.hpp"
#include "lanes/avx512.hpp"
#include "lanes/srgb_lanes.hpp"
#include "raster/vectors.hpp"

namespace raster {

// Sixteen pixels at a time (AVX-512), eight (AVX2 and FMA), or one.
enum class RowForm { sixteen, eight, one };

// The form this processor runs best.
inline RowForm best_row_form() {
    if (lanes::has_avx512()) return RowForm::sixteen;
    if (lanes::has_avx2() && lanes::has_fma()) return RowForm::eight;
    return RowForm::one;
}

namespace detail {

template <class Body>
void straight_one(const Rgb& gain, float* px, Body& body) {
    const float a = px[3];
    if (!(a > 0.0f)) return;
    float c[3];
    for (int k = 0; k < 3; ++k) c[k] = lanes::srgb_encode_wide(std::max(px[k] / a * gain[k], 0.0f));
    float alpha = a;
    body(c[0], c[1], c[2], alpha);
    for (int k = 0; k < 3; ++k) px[k] = lanes::srgb_decode_wide(c[k]) * alpha;
    px[3] = alpha;
}

// straight_one on the eight pixels from px on, with its bits.
template <class Body>
__attribute__((target("avx2,fma"), always_inline)) inline void straight_eight(const Rgb& gain,
                                                                              float* px,
                                                                              Body& body) {
    lanes::Channels c = lanes::take_apart(px);
    const __m256 zero = _mm256_setzero_ps();
    const __m256 visible = _mm256_cmp_ps(c.a, zero, _CMP_GT_OQ);
    __m256* const channel[4] = {&c.r, &c.g, &c.b, &c.a};
    lanes::Floats8 v[4];
    for (int k = 0; k < 3; ++k) {
        __m256 x = _mm256_mul_ps(_mm256_div_ps(*channel[k], c.a), _mm256_set1_ps(gain[k]));
        x = _mm256_and_ps(_mm256_blendv_ps(x, zero, _mm256_cmp_ps(x, zero, _CMP_LT_OQ)), visible);
        v[k] = lanes::srgb_encode_wide(x);
    }
    v[3] = c.a;
    body(v[0], v[1], v[2], v[3]);
    for (int k = 0; k < 4; ++k) {
        const __m256 out = k == 3 ? v[3] : _mm256_mul_ps(lanes::srgb_decode_wide(v[k]), v[3]);
        *channel[k] = _mm256_blendv_ps(*channel[k], out, visible);
    }
    lanes::put_together(px, c);
}

// straight_one on sixteen pixels, with its bits.
template <class Body>
__attribute__((target("avx512f"), always_inline)) inline void straight_sixteen(const Rgb& gain,
                                                                               float* px,
                                                                               Body& body) {
    lanes::WideChannels c = lanes::take_apart_16(px);
    const __m512 zero = _mm512_setzero_ps();
    const __mmask16 visible = _mm512_cmp_ps_mask(c.a, zero, _CMP_GT_OQ);
    __m512* const channel[4] = {&c.r, &c.g, &c.b, &c.a};
    lanes::Floats16 v[4];
    for (int k = 0; k < 3; ++k) {
        __m512 x = _mm512_mul_ps(_mm512_div_ps(*channel[k], c.a), _mm512_set1_ps(gain[k]));
        x = _mm512_maskz_mov_ps(
            visible, _mm512_mask_blend_ps(_mm512_cmp_ps_mask(x, zero, _CMP_LT_OQ), x, zero));
        v[k] = lanes::srgb_encode_wide(x);
    }
    v[3] = c.a;
    body(v[0], v[1], v[2], v[3]);
    for (int k = 0; k < 4; ++k) {
        const __m512 out = k == 3 ? v[3] : _mm512_mul_ps(lanes::srgb_decode_wide(v[k]), v[3]);
        *channel[k] = _mm512_mask_blend_ps(visible, *channel[k], out);
    }
    lanes::put_together_16(px, c);
}

// The n pixels of a row eight at a time; the last ones as a group padded with clear pixels.
template <class Body>
__attribute__((target("avx2,fma"), flatten)) void straight_row_by_eight(const Rgb& gain, float* px,
                                                                        std::size_t n, Body& body) {
    std::size_t x = 0;
    for (; x + 8 <= n; x += 8) straight_eight(gain, px + 4 * x, body);
    if (x == n) return;
    float group[4 * 8] = {};
    std::memcpy(group, px + 4 * x, 4 * (n - x) * sizeof(float));
    straight_eight(gain, group, body);
    std::memcpy(px + 4 * x, group, 4 * (n - x) * sizeof(float));
}

// straight_row_by_eight sixteen pixels at a time, the last ones by eight.
template <class Body>
__attribute__((target("avx512f"), flatten)) void straight_row_by_sixteen(const Rgb& gain, float* px,
                                                                         std::size_t n,
                                                                         Body& body) {
    std::size_t x = 0;
    for (; x + 16 <= n; x += 16) straight_sixteen(gain, px + 4 * x, body);
    straight_row_by_eight(gain, px + 4 * x, n - x, body);
}

}  // namespace detail

// The n four-channel pixels at px through the frame in a form the processor runs.
template <class Body>
void straight_row(const Rgb& gain, float* px, std::size_t n, RowForm form, Body&& body) {
    switch (form) {
        case RowForm::sixteen:
            return detail::straight_row_by_sixteen(gain, px, n, body);
        case RowForm::eight:
            return detail::straight_row_by_eight(gain, px, n, body);
        case RowForm::one:
            for (std::size_t x = 0; x < n; ++x) detail::straight_one(gain, px + 4 * x, body);
    }
}

}  // namespace raster
