#pragma once
// Looks that read only the colour (invert, sepia, black and white), written for any arithmetic
// type: colour_look.hpp's conversion with each pixel's colour in registers from loading to
// storing, sixteen pixels at a time where the processor has AVX-512, eight where it has AVX2.

#include <immintrin.h>

#include <cstring>

#include "lanes/avx2.hpp"
#include "lanes/avx512.hpp"
#include "lanes/srgb_lanes.hpp"
#include "raster/colour_look.hpp"

namespace raster {
namespace detail {

// The first n pixels of a row (n a multiple of 8) through the look, with the operations of
// look_row_through_planes on each value (the look's inlined here in eight lanes), so its bits.
template <class Look>
__attribute__((target("avx2"), flatten)) void uniform_look_lanes(float* px, std::size_t n,
                                                                 Look& look) {
    const lanes::OctaveLanes encode = lanes::srgb_encode_octaves();
    const lanes::OctaveLanes decode = lanes::srgb_decode_octaves();
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256 floor = _mm256_set1_ps(look_alpha_floor);
    for (std::size_t x = 0; x < n; x += 8) {
        lanes::Channels c = lanes::take_apart(px + 4 * x);
        const __m256 opaque = _mm256_cmp_ps(c.a, floor, _CMP_GT_OQ);
        __m256 r = lanes::srgb_curve_below_two<false>(
            encode, _mm256_and_ps(lanes::clamp_unit(_mm256_div_ps(c.r, c.a)), opaque));
        __m256 g = lanes::srgb_curve_below_two<false>(
            encode, _mm256_and_ps(lanes::clamp_unit(_mm256_div_ps(c.g, c.a)), opaque));
        __m256 b = lanes::srgb_curve_below_two<false>(
            encode, _mm256_and_ps(lanes::clamp_unit(_mm256_div_ps(c.b, c.a)), opaque));
        look(r, g, b);
        const __m256 alpha = _mm256_blendv_ps(one, c.a, _mm256_cmp_ps(c.a, one, _CMP_LT_OQ));
        const __m256 colour[3] = {r, g, b};
        __m256* out[3] = {&c.r, &c.g, &c.b};
        for (int k = 0; k < 3; ++k) {
            const __m256 v =
                lanes::srgb_curve_below_two<true>(decode, lanes::clamp_unit(colour[k]));
            *out[k] = _mm256_blendv_ps(*out[k], _mm256_mul_ps(v, alpha), opaque);
        }
        c.a = _mm256_blendv_ps(c.a, alpha, opaque);
        lanes::put_together(px + 4 * x, c);
    }
}

// uniform_look_lanes sixteen pixels at a time (n a multiple of 16).
template <class Look>
__attribute__((target("avx512f"), flatten)) void uniform_look_wide_lanes(float* px, std::size_t n,
                                                                         Look& look) {
    const lanes::OctaveLanes encode = lanes::srgb_encode_octaves();
    const lanes::OctaveLanes decode = lanes::srgb_decode_octaves();
    const __m512 one = _mm512_set1_ps(1.0f);
    const __m512 floor = _mm512_set1_ps(look_alpha_floor);
    for (std::size_t x = 0; x < n; x += 16) {
        lanes::WideChannels c = lanes::take_apart_16(px + 4 * x);
        const __mmask16 opaque = _mm512_cmp_ps_mask(c.a, floor, _CMP_GT_OQ);
        __m512 r = lanes::srgb_curve_below_two<false>(
            encode, _mm512_maskz_mov_ps(opaque, lanes::clamp_unit(_mm512_div_ps(c.r, c.a))));
        __m512 g = lanes::srgb_curve_below_two<false>(
            encode, _mm512_maskz_mov_ps(opaque, lanes::clamp_unit(_mm512_div_ps(c.g, c.a))));
        __m512 b = lanes::srgb_curve_below_two<false>(
            encode, _mm512_maskz_mov_ps(opaque, lanes::clamp_unit(_mm512_div_ps(c.b, c.a))));
        look(r, g, b);
        const __m512 alpha =
            _mm512_mask_blend_ps(_mm512_cmp_ps_mask(c.a, one, _CMP_LT_OQ), one, c.a);
        const __m512 colour[3] = {r, g, b};
        __m512* out[3] = {&c.r, &c.g, &c.b};
        for (int k = 0; k < 3; ++k) {
            const __m512 v =
                lanes::srgb_curve_below_two<true>(decode, lanes::clamp_unit(colour[k]));
            *out[k] = _mm512_mask_blend_ps(opaque, *out[k], _mm512_mul_ps(v, alpha));
        }
        c.a = _mm512_mask_blend_ps(opaque, c.a, alpha);
        lanes::put_together_16(px + 4 * x, c);
    }
}

}  // namespace detail

// Runs a look that reads only the colour: look(r, g, b) changes eight pixels' encoded colours
// at a time (registers or GCC vector lanes, element by element with the one-pixel operations, so
// the same bits) and the rest of a row one at a time.
template <class Look>
void apply_uniform_look(PictureData& picture, Look&& look) {
    using Lanes = float __attribute__((vector_size(32)));
    if (picture.channels != 4) return;
    const std::size_t width = picture.width;
    const std::size_t widest = lanes::has_avx512() ? width / 16 * 16 : 0;
    const std::size_t wide = lanes::has_avx2() ? width / 8 * 8 : 0;
    auto rest = [&](std::size_t, float* r, float* g, float* b, std::size_t n) {
        std::size_t x = 0;
        for (; x + 8 <= n; x += 8) {
            Lanes lr, lg, lb;
            std::memcpy(&lr, r + x, sizeof lr);
            std::memcpy(&lg, g + x, sizeof lg);
            std::memcpy(&lb, b + x, sizeof lb);
            look(lr, lg, lb);
            std::memcpy(r + x, &lr, sizeof lr);
            std::memcpy(g + x, &lg, sizeof lg);
            std::memcpy(b + x, &lb, sizeof lb);
        }
        for (; x < n; ++x) look(r[x], g[x], b[x]);
    };
    for_each_picture_row(picture, [&](std::size_t y, std::span<float> row) {
        if (widest > 0) detail::uniform_look_wide_lanes(row.data(), widest, look);
        if (wide > widest) detail::uniform_look_lanes(row.data() + 4 * widest, wide - widest, look);
        if (wide < width) look_row_through_planes(row.data() + 4 * wide, y, width - wide, rest);
    });
}

}  // namespace raster
