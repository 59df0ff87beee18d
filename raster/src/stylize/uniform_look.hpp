#pragma once
// Looks that read only the colour (invert, sepia, black and white), written for any arithmetic
// type: colour_look.hpp's conversion with the sRGB curves without tables (srgb_encode_unit and
// srgb_decode_unit, a few units in the last place from srgb_encode and srgb_decode), each
// pixel's colour in registers from loading to storing, sixteen pixels at a time where the
// processor has AVX-512, eight where it has AVX2 and FMA, else one: the same bits on each.

#include <immintrin.h>

#include <cstring>

#include "lanes/avx2.hpp"
#include "lanes/avx512.hpp"
#include "lanes/srgb_lanes.hpp"
#include "raster/colour_look.hpp"

namespace raster {
namespace detail {

// One pixel through the look: colour_look.hpp's conversion with the curves without tables.
template <class Look>
void uniform_look_one(float* px, Look& look) {
    const float a = px[3];
    if (!(a > look_alpha_floor)) return;
    float c[3];
    for (int k = 0; k < 3; ++k) c[k] = lanes::srgb_encode_unit(clamp_unit(px[k] / a));
    look(c[0], c[1], c[2]);
    const float alpha = rejoined_alpha(a);
    for (int k = 0; k < 3; ++k) px[k] = lanes::srgb_decode_unit(clamp_unit(c[k])) * alpha;
    px[3] = alpha;
}

// uniform_look_one on the eight pixels from px on, with its bits.
template <class Look>
__attribute__((target("avx2,fma"), always_inline)) inline void uniform_look_eight(float* px,
                                                                                  Look& look) {
    lanes::Channels c = lanes::take_apart(px);
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256 opaque = _mm256_cmp_ps(c.a, _mm256_set1_ps(look_alpha_floor), _CMP_GT_OQ);
    __m256 r =
        lanes::srgb_encode_unit(_mm256_and_ps(lanes::clamp_unit(_mm256_div_ps(c.r, c.a)), opaque));
    __m256 g =
        lanes::srgb_encode_unit(_mm256_and_ps(lanes::clamp_unit(_mm256_div_ps(c.g, c.a)), opaque));
    __m256 b =
        lanes::srgb_encode_unit(_mm256_and_ps(lanes::clamp_unit(_mm256_div_ps(c.b, c.a)), opaque));
    look(r, g, b);
    const __m256 alpha = _mm256_blendv_ps(one, c.a, _mm256_cmp_ps(c.a, one, _CMP_LT_OQ));
    const __m256 colour[3] = {r, g, b};
    __m256* out[3] = {&c.r, &c.g, &c.b};
    for (int k = 0; k < 3; ++k) {
        const __m256 v = lanes::srgb_decode_unit(lanes::clamp_unit(colour[k]));
        *out[k] = _mm256_blendv_ps(*out[k], _mm256_mul_ps(v, alpha), opaque);
    }
    c.a = _mm256_blendv_ps(c.a, alpha, opaque);
    lanes::put_together(px, c);
}

// uniform_look_one on sixteen pixels, with its bits.
template <class Look>
__attribute__((target("avx512f"), always_inline)) inline void uniform_look_sixteen(float* px,
                                                                                   Look& look) {
    lanes::WideChannels c = lanes::take_apart_16(px);
    const __m512 one = _mm512_set1_ps(1.0f);
    const __mmask16 opaque = _mm512_cmp_ps_mask(c.a, _mm512_set1_ps(look_alpha_floor), _CMP_GT_OQ);
    __m512 r = lanes::srgb_encode_unit(
        _mm512_maskz_mov_ps(opaque, lanes::clamp_unit(_mm512_div_ps(c.r, c.a))));
    __m512 g = lanes::srgb_encode_unit(
        _mm512_maskz_mov_ps(opaque, lanes::clamp_unit(_mm512_div_ps(c.g, c.a))));
    __m512 b = lanes::srgb_encode_unit(
        _mm512_maskz_mov_ps(opaque, lanes::clamp_unit(_mm512_div_ps(c.b, c.a))));
    look(r, g, b);
    const __m512 alpha = _mm512_mask_blend_ps(_mm512_cmp_ps_mask(c.a, one, _CMP_LT_OQ), one, c.a);
    const __m512 colour[3] = {r, g, b};
    __m512* out[3] = {&c.r, &c.g, &c.b};
    for (int k = 0; k < 3; ++k) {
        const __m512 v = lanes::srgb_decode_unit(lanes::clamp_unit(colour[k]));
        *out[k] = _mm512_mask_blend_ps(opaque, *out[k], _mm512_mul_ps(v, alpha));
    }
    c.a = _mm512_mask_blend_ps(opaque, c.a, alpha);
    lanes::put_together_16(px, c);
}

// The n pixels of a row at px through the look, eight at a time; the last ones as a group padded
// with clear pixels, which a look leaves as they are.
template <class Look>
__attribute__((target("avx2,fma"), flatten)) void uniform_look_row_by_eight(float* px,
                                                                            std::size_t n,
                                                                            Look& look) {
    std::size_t x = 0;
    for (; x + 8 <= n; x += 8) uniform_look_eight(px + 4 * x, look);
    if (x == n) return;
    float group[4 * 8] = {};
    std::memcpy(group, px + 4 * x, 4 * (n - x) * sizeof(float));
    uniform_look_eight(group, look);
    std::memcpy(px + 4 * x, group, 4 * (n - x) * sizeof(float));
}

// uniform_look_row_by_eight sixteen pixels at a time, the last ones by eight.
template <class Look>
__attribute__((target("avx512f"), flatten)) void uniform_look_row_by_sixteen(float* px,
                                                                             std::size_t n,
                                                                             Look& look) {
    std::size_t x = 0;
    for (; x + 16 <= n; x += 16) uniform_look_sixteen(px + 4 * x, look);
    uniform_look_row_by_eight(px + 4 * x, n - x, look);
}

}  // namespace detail

// Runs a look that reads only the colour: look(r, g, b) changes sixteen, eight or one pixel's
// encoded colours at a time (registers or floats, with the same operations, so the same bits).
template <class Look>
void apply_uniform_look(PictureData& picture, Look&& look) {
    if (picture.channels != 4) return;
    const std::size_t width = picture.width;
    for_each_picture_row(picture, [&](std::size_t, std::span<float> row) {
        if (lanes::has_avx512())
            return detail::uniform_look_row_by_sixteen(row.data(), width, look);
        if (lanes::has_avx2() && lanes::has_fma())
            return detail::uniform_look_row_by_eight(row.data(), width, look);
        for (std::size_t x = 0; x < width; ++x) detail::uniform_look_one(row.data() + 4 * x, look);
    });
}

}  // namespace raster
